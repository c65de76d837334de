/*
 * Keeps a MIDI device's choice of system ports in the defaults and turns it into connections.
 * storePortChoice writes a device path and a port name for each direction; findStoredPort builds a
 * port ID from the two and asks the registry for it. Activation uses that lookup to connect, so a
 * stored choice takes effect there and not when it is saved.
 */
#include "uploader/pmididevice.h"

#include "base/cmstring.h"
#include "files/fdefaultpool.h"
#include "uploader/pmidisetupview.h"
#include "uploader/pport.h"
#include "uploader/pportregistry.h"

MetaClass PMidiDevice::metaClassRecord("PMidiDevice", createObject<PMidiDevice>, nullptr,
                                       &PDevice::metaClassRecord);

namespace
{
const char* deviceKey(bool input)
{
    return input ? "InputDevice" : "OutputDevice";
}

const char* portKey(bool input)
{
    return input ? "InputPort" : "OutputPort";
}

CmString* storedText(const char* group, const char* key)
{
    // Asking the pool for the class by name is what permits the static cast.
    return static_cast<CmString*>(FDefaultPool::instance().getObjectOfClass(group, key, "CmString", 0));
}
} // namespace

PMidiDevice::PMidiDevice() : PDevice("MIDI Device", nullptr) {}

PMidiDevice::PMidiDevice(const char* name, const char16_t* title) : PDevice(name, title) {}

bool PMidiDevice::activate()
{
    PDevice::activate();
    connectStoredPort(true);
    connectStoredPort(false);
    return true;
}

bool PMidiDevice::deactivate()
{
    PDevice::deactivate();
    if (PPort* input = getInput(0))
        input->disconnectAll();
    if (PPort* output = getOutput(0))
        output->disconnectAll();
    return true;
}

CmObject* PMidiDevice::createView(std::int32_t kind)
{
    return kind == kSetupView ? new PMidiSetupView(this) : nullptr;
}

void PMidiDevice::connectStoredPort(bool input)
{
    PPort* stored = findStoredPort(input, getID());
    PPort* own = input ? getInput(0) : getOutput(0);
    // The lookup comes before the disconnect, so a missing stored port leaves the present
    // connection alone. Disconnecting before connecting keeps repeated activation from piling up
    // connections.
    if (!stored || !own)
        return;
    own->disconnectAll();
    own->connect(stored);
}

PPort* PMidiDevice::findStoredPort(bool input, const ConstString& nodeID)
{
    // The copy has to stay alive while its 8-bit text serves as the group name.
    const FString group(nodeID);
    CmString* device = storedText(group.text8(), deviceKey(input));
    CmString* port = storedText(group.text8(), portKey(input));
    if (!device || !port)
        return nullptr;
    PPortID id;
    PPort::makePortID(id, *device, *port, input);
    return id.isEmpty() ? nullptr : PPortRegistry::instance().findPortByID(id);
}

void PMidiDevice::storePortChoice(PPort* input, PPort* output)
{
    const FString group(getID());
    FDefaultPool& pool = FDefaultPool::instance();
    for (bool isInput : {true, false})
    {
        PPort* port = isInput ? input : output;
        PDevice* owner = port ? PDevice::cast(port->getOwner()) : nullptr;
        // Both texts start as kNotConnected, so a null port overwrites an earlier choice instead
        // of leaving it in the defaults.
        auto* deviceText = new CmString(kNotConnected);
        auto* portText = new CmString(kNotConnected);
        if (owner)
            owner->getPath(*deviceText);
        if (port)
            portText->assign(port->getName());
        pool.setObject(group.text8(), deviceKey(isInput), deviceText, 0);
        pool.setObject(group.text8(), portKey(isInput), portText, 0);
    }
}
