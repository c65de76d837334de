/*
 * Implements a device as a tree node that owns two port lists and, when needed, a child node that
 * holds its channels. A port joins its list inside a Changing scope of the graph lock and is
 * registered after that; on the way out it loses its connections and its registration before the
 * list lets go of it. The channel methods that read or remove go through liveChannels, so a device
 * without channels answers 0, null, -1 or false. Outside objects connect through the connector
 * face, which picks the device's own port and counts its references on the device.
 */
#include "uploader/pdevice.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/componentcategories.h"
#include "uploader/pport.h"
#include "uploader/pportgraphlock.h"
#include "uploader/pportregistry.h"

MetaClass PDevice::metaClassRecord("PDevice", createObject<PDevice>, nullptr, &PDeviceNode::metaClassRecord);

PDevice::PDevice()
{
    inputs.setOwnership(CmContainer::kOwning);
    outputs.setOwnership(CmContainer::kOwning);
}

PDevice::PDevice(const char* name, const char16_t* title) : PDeviceNode(name, title, nullptr)
{
    inputs.setOwnership(CmContainer::kOwning);
    outputs.setOwnership(CmContainer::kOwning);
}

PDevice::~PDevice()
{
    // The lists are still full here: each port is taken out of the connections and the registry
    // while it is alive, and the owning lists release the ports when they are destroyed after this
    // body.
    for (CmArray* list : {&inputs, &outputs})
        for (std::int32_t i = 0; i < list->count(); ++i)
        {
            auto* port = static_cast<PPort*>(list->at(i));
            port->disconnectAll();
            if (port->hasFlag(PPort::kRegistered))
                PPortRegistry::instance().unregisterPort(port);
        }
    // The pointer is cleared first, and FNode's removal is called directly, so no automation
    // client is told about the channels node as it would be through PDeviceNode::removeChild.
    if (PDeviceNode* node = liveChannels())
    {
        channels = nullptr;
        FNode::removeChild(node);
    }
}

std::int32_t PDevice::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IConnector::iid)
    {
        // The face forwards addRef and release to the device, so the reference is taken on the
        // device and releasing the face gives it back.
        addRef();
        *obj = &connectorFace;
        return S_OK;
    }
    return PDeviceNode::queryInterface(iid, obj);
}

PDevice* PDevice::cast(CmObject* object)
{
    return object && object->isTypeOf("PDevice", true) ? static_cast<PDevice*>(object) : nullptr;
}

bool PDevice::activate()
{
    for (std::int32_t i = 0; i < outputs.count(); ++i)
        static_cast<PPort*>(outputs.at(i))->open();
    for (std::int32_t i = 0; i < inputs.count(); ++i)
        static_cast<PPort*>(inputs.at(i))->open();
    return true;
}

bool PDevice::deactivate()
{
    for (std::int32_t i = 0; i < outputs.count(); ++i)
        static_cast<PPort*>(outputs.at(i))->close();
    for (std::int32_t i = 0; i < inputs.count(); ++i)
        static_cast<PPort*>(inputs.at(i))->close();
    return true;
}

bool PDevice::reactivate()
{
    deactivate();
    // The activation hook below is called by reactivate and not by activate, so a plain activate
    // here does not run it.
    activate();
    onActivated();
    return true;
}

PDeviceNode* PDevice::liveChannels() const
{
    // A device without children cannot hold the channels node, so the pointer is then treated as
    // absent even if it is set.
    return channels && countChildren() > 0 ? channels : nullptr;
}

std::int32_t PDevice::countChannels() const
{
    PDeviceNode* node = liveChannels();
    return node ? node->countChildren() : 0;
}

PDeviceNode* PDevice::getChannel(std::int32_t index) const
{
    PDeviceNode* node = liveChannels();
    return node ? PDeviceNode::cast(node->childAt(index)) : nullptr;
}

std::int32_t PDevice::indexOfChannel(const PDeviceNode* node) const
{
    PDeviceNode* holder = liveChannels();
    return holder ? holder->indexOfChild(node) : -1;
}

bool PDevice::addChannel(PDeviceNode* node)
{
    return insertChannel(node, -1);
}

bool PDevice::insertChannel(PDeviceNode* node, std::int32_t index)
{
    // The holder is made before the insertion is tried and stays even when insertChild then
    // refuses the node.
    if (!channels)
    {
        channels = new PDeviceNode("Channels", nullptr, this);
        addChild(channels);
    }
    return channels->insertChild(node, index);
}

bool PDevice::removeChannel(PDeviceNode* node)
{
    PDeviceNode* holder = liveChannels();
    return holder && holder->removeChild(node);
}

bool PDevice::removeChannelAt(std::int32_t index)
{
    // An index outside the channels, or a child that is no device node, gives null here and so
    // false.
    PDeviceNode* node = getChannel(index);
    return node && removeChannel(node);
}

PPort* PDevice::findPort(const char* deviceName, const char* portName, bool input) const
{
    if (deviceName && !getID().equals(ConstString(deviceName)))
        return nullptr;
    if (!portName)
        return nullptr;
    const ConstString wanted(portName);
    const CmArray& list = input ? inputs : outputs;
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        auto* port = static_cast<PPort*>(list.at(i));
        if (port->getName().equals(wanted))
            return port;
    }
    return nullptr;
}

void PDevice::disconnectAllPorts()
{
    for (std::int32_t i = 0; i < inputs.count(); ++i)
        static_cast<PPort*>(inputs.at(i))->disconnectAll();
    for (std::int32_t i = 0; i < outputs.count(); ++i)
        static_cast<PPort*>(outputs.at(i))->disconnectAll();
}

bool PDevice::addInput(PPort* port, bool registerIt)
{
    {
        // The braces end the change before registerPort runs, so the registry is not entered with
        // this scope still open.
        const PPortGraphLock::Changing changing;
        inputs.add(port);
    }
    if (registerIt)
        PPortRegistry::instance().registerPort(port);
    return true;
}

bool PDevice::addOutput(PPort* port, bool registerIt)
{
    {
        const PPortGraphLock::Changing changing;
        outputs.add(port);
    }
    if (registerIt)
        PPortRegistry::instance().registerPort(port);
    return true;
}

void PDevice::dropPort(PPort* port)
{
    // Must run before the port is taken out of its list: that removal drops the device's
    // reference, and the port may not exist afterwards.
    port->disconnectAll();
    if (port->hasFlag(PPort::kRegistered))
        PPortRegistry::instance().unregisterPort(port);
}

bool PDevice::removeInput(PPort* port)
{
    dropPort(port);
    const PPortGraphLock::Changing changing;
    inputs.remove(port);
    return true;
}

bool PDevice::removeOutput(PPort* port)
{
    dropPort(port);
    const PPortGraphLock::Changing changing;
    outputs.remove(port);
    return true;
}

CmObject* PDevice::createView(std::int32_t kind)
{
    ComponentCategories* registry = ComponentCategories::get();
    if (kind != kSetupView || !registry)
        return nullptr;
    FUnknown* made = registry->createInCategory(static_cast<FObject*>(this), nullptr, "Setup", 0);
    if (!made)
        return nullptr;
    CmObject* view = unknownToCmObject(made);
    // unknownToCmObject lends its pointer, so the view needs its own reference before made is
    // released; otherwise that release could destroy it. An object that is no CmObject is simply
    // released and null returned.
    if (view)
        view->addRef();
    made->release();
    return view;
}

bool PDevice::removeChild(FNode* node)
{
    // Forgotten before the base call, which may release the node; liveChannels would otherwise
    // hand out a dead pointer as long as the device has other children.
    if (node && node == channels)
        channels = nullptr;
    return PDeviceNode::removeChild(node);
}

void PDevice::setFreezeLock(bool on)
{
    // The base sets the flag on this node and its children first, so whoever receives the message
    // already finds the device in its new state.
    PDeviceNode::setFreezeLock(on);
    if (countInputs("midi") == 0)
        return;
    // One message object serves all the MIDI inputs; it is not built when there are none.
    SharedRef<FMessage> message(new FMessage("SetFreezeLock"));
    message->setInt("State", on ? 1 : 0);
    message->setObject("Device", this, false);
    for (std::int32_t i = 0; i < inputs.count(); ++i)
    {
        auto* port = static_cast<PPort*>(inputs.at(i));
        if (port->isType("midi"))
            port->sendMessage(message);
    }
}

std::int32_t PDevice::countInputs(const char* type) const
{
    if (!type)
        return inputs.count();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < inputs.count(); ++i)
        if (static_cast<PPort*>(inputs.at(i))->isType(type))
            ++count;
    return count;
}

PPort* PDevice::getInput(std::int32_t index, const char* type) const
{
    if (!type)
        return static_cast<PPort*>(inputs.at(index));
    // seen advances only on ports of the wanted type, because the type test comes first in the
    // condition. With types midi, audio, midi and index 1, the port at position 0 raises seen to
    // 1, position 1 is passed over and position 2 is returned.
    for (std::int32_t i = 0, seen = 0; i < inputs.count(); ++i)
    {
        auto* port = static_cast<PPort*>(inputs.at(i));
        if (port->isType(type) && seen++ == index)
            return port;
    }
    return nullptr;
}

PPort* PDevice::getOutput(std::int32_t index) const
{
    return static_cast<PPort*>(outputs.at(index));
}

std::int32_t PDevice::countOwnedPorts(bool wantInputs) const
{
    return (wantInputs ? inputs : outputs).count();
}

PPort* PDevice::getOwnedPort(bool wantInputs, std::int32_t index) const
{
    return static_cast<PPort*>((wantInputs ? inputs : outputs).at(index));
}

PPort* PDevice::facingPort(const PPort* given) const
{
    // Only the first port on each side is considered, so further inputs or outputs cannot be
    // reached through the connector face.
    return given->isSourcePort() ? getInput(0) : getOutput(0);
}

namespace
{
// The port behind an interface pointer, or null. Borrowed.
PPort* portBehind(FUnknown* unknown)
{
    CmObject* object = unknownToCmObject(unknown);
    return object && object->isTypeOf("PPort", true) ? static_cast<PPort*>(object) : nullptr;
}
} // namespace

std::int32_t PDevice::ConnectorFace::connect(FUnknown* unknown)
{
    if (!unknown)
    {
        device.disconnectAllPorts();
        return S_OK;
    }
    PPort* given = portBehind(unknown);
    if (!given)
        return E_INVALIDARG;
    PPort* own = device.facingPort(given);
    if (!own)
        return E_FAIL;
    // Both refusals come before disconnectAll, so a port of the wrong type leaves the existing
    // connections as they were.
    if (!own->isType(given->getType()))
        return E_INVALIDARG;
    // A connection made here replaces what the port had: all its earlier connections go before the
    // new one is made.
    own->disconnectAll();
    own->connect(given);
    return S_OK;
}

bool PDevice::ConnectorFace::isConnected(FUnknown* unknown)
{
    // Applies the same choice of port as connect, so a connection held by another port of the
    // device is not reported.
    PPort* given = portBehind(unknown);
    PPort* own = given ? device.facingPort(given) : nullptr;
    return own && PPort::isConnectedTo(own, given);
}
