/*
 * Keeps the port nodes of a MIDI device in step with its port lists and turns named messages into
 * thru calls on its input sockets. Adding a port goes to PDevice first and then makes the node;
 * removing one takes the node away first and goes on to PDevice only if that worked. Activation
 * also moves old port settings from the defaults onto the ports. The timestamp choice lives in a
 * value this object observes, so that a change made elsewhere reaches the hook
 * useSystemTimestampChanged.
 */
#include "uploader/pmidiinterface.h"

#include "base/fmessage.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/uintvalue.h"
#include "uploader/pmidiinsocket.h"
#include "uploader/pmidioutsocket.h"
#include "uploader/pmidiparameternode.h"

#include <cstring>

MetaClass PMidiInterface::metaClassRecord("PMidiInterface", createObject<PMidiInterface>, nullptr,
                                          &PDevice::metaClassRecord);

namespace
{
constexpr const char* kUseSystemTimestampName = "useSystemTimestamp";
} // namespace

PMidiInterface::PMidiInterface() : useSystemTimestamp(new UIntValue(0, 1))
{
    useSystemTimestamp->addDependent(this);
}

PMidiInterface::PMidiInterface(const char* name)
    : PDevice(name, nullptr), useSystemTimestamp(new UIntValue(0, 1))
{
    useSystemTimestamp->addDependent(this);
}

PMidiInterface::~PMidiInterface()
{
    // The dependency ends before the release, because another holder may keep the value alive
    // longer than this object.
    useSystemTimestamp->removeDependent(this);
    useSystemTimestamp->release();
}

std::int32_t PMidiInterface::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool connecting = message->isNamed("ConnectMidiThru");
    if (!connecting && !message->isNamed("DisconnectMidiThru"))
        return PDevice::receiveMessage(message);
    // "Input" must be the socket that sends to the system and "Output" the one that receives from
    // it. Swapped or missing sockets fail the casts and the answer is 0.
    auto* output = dynamic_cast<PMidiOutSocket*>(message->getObject("Input"));
    auto* input = dynamic_cast<PMidiInSocket*>(message->getObject("Output"));
    if (!output || !input)
        return 0;
    const auto source = static_cast<std::int32_t>(message->getInt("SourceChannel"));
    const auto destination = static_cast<std::int32_t>(message->getInt("DestinationChannel"));
    const bool done = connecting ? input->connectThru(output, source, destination)
                                 : input->disconnectThru(output, source, destination);
    return done ? 1 : 0;
}

bool PMidiInterface::activate()
{
    PDevice::activate();
    takeOverOldPortSettings();
    return true;
}

void PMidiInterface::takeOverOldPortSettings()
{
    FDefaultPool& pool = FDefaultPool::instance();
    // Held until the method returns, so the group stays locked from the first read to the last
    // removal.
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(getID().text8(), 0, false);
    if (!defaults)
        return;
    // The sockets that take events in were "In " ports, the others "Out ".
    for (const bool inputs : {true, false})
    {
        const char* prefix = inputs ? "In " : "Out ";
        for (std::int32_t i = 0; i < countOwnedPorts(inputs); ++i)
        {
            PPort* port = getOwnedPort(inputs, i);
            String nameKey(prefix);
            nameKey.append(port->getName());
            String flagsKey(prefix);
            // For a port named "A" that takes events in, the two keys are "In A" and "In Flags A".
            flagsKey.append8("Flags ");
            flagsKey.append(port->getName());
            const char16_t* userName = defaults->getWideString(nameKey.text8());
            if (userName && *userName)
                port->setUserName(userName);
            std::int32_t flags = 0;
            // Only bit 0 counts: 1 and 3 hide the port, 0 and 2 show it. Without a stored number
            // the port keeps its visibility.
            if (defaults->getIntValue(flagsKey.text8(), flags))
                port->setVisible((flags & 1) == 0);
            // Both keys go whether or not they held anything usable, so a later activation cannot
            // put an old name over one the user has chosen since.
            defaults->removeValue(nameKey.text8());
            defaults->removeValue(flagsKey.text8());
        }
    }
}

bool PMidiInterface::addInput(PPort* port, bool registerIt)
{
    PDevice::addInput(port, registerIt);
    return addPortNode(port);
}

bool PMidiInterface::addOutput(PPort* port, bool registerIt)
{
    PDevice::addOutput(port, registerIt);
    return addPortNode(port);
}

bool PMidiInterface::addPortNode(PPort* port)
{
    return addChild(new PMidiPortNode(port, this));
}

bool PMidiInterface::removeInput(PPort* port)
{
    return removePortNode(port) && PDevice::removeInput(port);
}

bool PMidiInterface::removeOutput(PPort* port)
{
    return removePortNode(port) && PDevice::removeOutput(port);
}

bool PMidiInterface::removePortNode(PPort* port)
{
    if (!port)
        return false;
    // A node matches by owner, direction and name, not by the port's address. Of several ports
    // alike in all three, the first node found is removed. The loop ends with that removal, so the
    // shifted child indices do no harm.
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        auto* node = dynamic_cast<PMidiPortNode*>(childAt(i));
        PPort* nodePort = node ? node->getPort() : nullptr;
        if (nodePort && nodePort->getOwner() == port->getOwner() &&
            nodePort->hasFlag(PPort::kInput) == port->hasFlag(PPort::kInput) &&
            nodePort->getName().equals(port->getName()))
            return removeChild(node);
    }
    return false;
}

std::intptr_t PMidiInterface::query(std::int32_t kind, std::int32_t indexOrTag, const char* name)
{
    // The pointer is converted to UValue* before it becomes an integer; a caller must turn it back
    // into a UValue*, not into a UIntValue*.
    if (kind == kValueByName && name && std::strcmp(name, kUseSystemTimestampName) == 0)
        return reinterpret_cast<std::intptr_t>(static_cast<UValue*>(useSystemTimestamp));
    return PDevice::query(kind, indexOrTag, name);
}

void PMidiInterface::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == useSystemTimestamp && message == 1)
        useSystemTimestampChanged(usesSystemTimestamp());
    PDevice::updateFrom(changed, message);
}

bool PMidiInterface::usesSystemTimestamp() const
{
    return useSystemTimestamp->getValue() != 0;
}

void PMidiInterface::setUseSystemTimestamp(bool use)
{
    useSystemTimestamp->setValue(use ? 1 : 0);
    // Called directly, so the back-end is told even when the value already held this choice.
    useSystemTimestampChanged(use);
}

void PMidiInterface::readUseSystemTimestamp(const char* group)
{
    std::int32_t stored = 0;
    // stored starts at 0, so the choice is off when the lookup writes nothing.
    FDefaultPool::instance().getInt(group, "Use System Timestamp", stored);
    setUseSystemTimestamp(stored != 0);
}
