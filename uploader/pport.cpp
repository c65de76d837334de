/*
 * Links ports to each other and carries events, messages and flush requests along the links.
 * connect and disconnect work on both ports, while addConnection and removeConnection each change
 * one port's list and then notify the registry. The send methods walk that list under a
 * PPortGraphLock::Reading and call the partners' receive methods; receiveFlush goes on through the
 * owning device, so a flush can cross several devices. List changes take PPortGraphLock::Changing,
 * which asserts the main thread.
 */
#include "uploader/pport.h"

#include "base/fmessage.h"
#include "base/fnode.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/istring.h"
#include "files/fattributes.h"
#include "platform/win32/wintypes.h"
#include "uploader/pportgraphlock.h"
#include "uploader/pportowner.h"
#include "uploader/pportregistry.h"

#include <atomic>

namespace
{
// Ports are abstract: the record makes a plain object.
FUnknown* createPlainObject()
{
    return static_cast<FObject*>(new CmObject);
}
} // namespace

MetaClass PPort::metaClassRecord("PPort", createPlainObject, nullptr, &CmObject::metaClassRecord);

PPort::PPort() = default;

PPort::PPort(CmObject* owner, const char* name) : owner(owner), name(name) {}

PPort::PPort(CmObject* owner, const char16_t* name) : owner(owner), name(name) {}

// The connection list starts empty and face is built by its own initializer, so the copy's
// interface refers to the copy and not to the port it came from.
PPort::PPort(const PPort& other)
    : CmObject(other), flags(other.flags), owner(other.owner), name(other.name), userName(other.userName),
      index(other.index)
{
}

PPort::~PPort()
{
    // Partners must not keep pointing here; they are not told, since this
    // port can no longer answer anything about itself.
    if (connections.count() > 0)
    {
        // Held over the whole loop, so a walk on another thread sees either all the links or none
        // of them.
        const PPortGraphLock::Changing changing;
        while (auto* partner = static_cast<PPort*>(connections.removeFirst()))
            partner->connections.unlink(this);
    }
    if (hasFlag(kRegistered))
        PPortRegistry::instance().forgetPort(this);
}

std::int32_t PPort::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPort::iid)
    {
        // The reference is counted on the port, because the face is a member of it and lives just
        // as long; Face forwards addRef and release to the same count.
        addRef();
        *obj = static_cast<IPort*>(&face);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t PPort::takeNextIndex()
{
    static std::atomic<std::int32_t> counter{0};
    return ++counter;
}

bool PPort::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !name.write(*stream) || !stream->writeInt32(std::int32_t{0}) ||
        !stream->writeInt32(countConnections()))
        return false;
    const String empty;
    // The number of pairs has to match the count just written, since readBinary skips by that
    // count: two connections give the name, 0, 2 and four empty strings.
    for (std::int32_t i = 0; i < countConnections(); ++i)
    {
        if (!empty.write(*stream) || !empty.write(*stream))
            return false;
    }
    return archive.status() == 0;
}

bool PPort::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t unused = 0;
    std::int32_t count = 0;
    if (!stream || !name.read(*stream) || !stream->readInt32(unused) || !stream->readInt32(count))
        return false;
    String skipped;
    // The texts are dropped, but must be read so that the stream ends up behind this port's data.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!skipped.read(*stream) || !skipped.read(*stream))
            return false;
    }
    return archive.status() == 0;
}

bool PPort::getID(PPortID& id) const
{
    String deviceName;
    getDeviceName(deviceName);
    makePortID(id, deviceName, getName(), isSourcePort());
    return !id.isEmpty();
}

bool PPort::getSystemID(FUID&) const
{
    return false;
}

bool PPort::getDeviceName(String& out) const
{
    auto* node = dynamic_cast<FNode*>(owner);
    if (!node)
        return false;
    out.assign(node->getID());
    return !out.isEmpty();
}

bool PPort::setUserName(const char16_t* text)
{
    if (userName.equals16(text ? text : u""))
        return true;
    userName.assign16(text);
    notifyRegistry(kUserNameChanged);
    return true;
}

void PPort::getDisplayName(String& out) const
{
    out.assign(getUserName().isEmpty() ? getSysName() : getUserName());
}

std::int32_t PPort::setEnabled(bool enabled)
{
    setFlag(kDisabled, !enabled);
    const PPortGraphLock::Reading reading;
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < countConnections(); ++i)
        result = getConnection(i)->enabledChanged(this);
    return result;
}

bool PPort::connect(PPort* partner)
{
    // For a port without kMulti, addConnection first drops the old partner on both sides and then
    // lists the new one; the partner's addConnection does the same from its side. If the partner
    // refuses, only the new link is taken back and the old partner stays disconnected.
    if (!partner || !addConnection(partner))
        return false;
    if (partner->addConnection(this))
        return true;
    removeConnection(partner);
    return false;
}

bool PPort::disconnect(PPort* partner)
{
    if (!partner || !isConnectedTo(this, partner))
        return false;
    removeConnection(partner);
    partner->removeConnection(this);
    return true;
}

bool PPort::disconnectAll()
{
    // The first entry is fetched anew each round because removal moves the next one to index 0. An
    // override of removeConnection must really take the partner out, or this loop does not end.
    while (PPort* partner = getConnection(0))
    {
        removeConnection(partner);
        partner->removeConnection(this);
    }
    return true;
}

PPort* PPort::getConnection(std::int32_t index) const
{
    return static_cast<PPort*>(connections.at(index));
}

std::int32_t PPort::sendFlush(CmObject* source)
{
    const PPortGraphLock::Reading reading;
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < countConnections(); ++i)
        result = getConnection(i)->receiveFlush(source);
    return result;
}

std::int32_t PPort::receiveFlush(CmObject* source)
{
    auto* device = dynamic_cast<PPortOwner*>(owner);
    if (hasFlag(kNoPassThrough) || !device)
        return 0;
    // A sink port passes the request on to the device's source ports, and
    // the other way round.
    const bool otherSideInputs = isSourcePort();
    // When a sendFlush on another thread led here, this nests inside its Reading; the depth is
    // counted per thread, so the inner one does not wait behind a pending change.
    const PPortGraphLock::Reading reading;
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < device->countOwnedPorts(otherSideInputs); ++i)
    {
        if (PPort* port = device->getOwnedPort(otherSideInputs, i))
            result = port->sendFlush(source);
    }
    return result;
}

std::int32_t PPort::sendMessage(FMessage* message)
{
    const PPortGraphLock::Reading reading;
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < countConnections(); ++i)
        result = getConnection(i)->receiveMessage(message);
    return result;
}

std::int32_t PPort::sendEvent(PEvent* event)
{
    // Held until the last receiver returned: an unlink waits for it.
    const PPortGraphLock::Reading reading;
    // Only the last answer survives: kTaken followed by kNotTaken returns kNotTaken, while
    // kTakenLast from the second of three partners ends the walk and the third is not asked.
    std::int32_t result = kNotTaken;
    for (std::int32_t i = 0; i < countConnections(); ++i)
    {
        result = getConnection(i)->receiveEvent(event);
        if (result == kTakenLast)
            break;
    }
    return result;
}

bool PPort::storeSettings(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // A user name equal to the port's name is left out; after restoring it is empty and
    // getDisplayName falls back to the system name.
    if (!userName.isEmpty() && !userName.equals(name))
        attributes->setString("UserName", userName, true);
    if (hasFlag(kHidden))
        attributes->setInt64("Hidden", 1);
    return true;
}

bool PPort::restoreSettings(FAttributes* attributes)
{
    if (!attributes)
        return false;
    if (!attributes->getString("UserName", userName))
        userName.assign16(nullptr);
    std::int64_t hidden = 0;
    // The flag is set directly and not through setVisible, so restoring sends no notification. A
    // missing, zero or negative value makes the port visible.
    setFlag(kHidden, attributes->getInt64("Hidden", hidden) && hidden > 0);
    return true;
}

bool PPort::addConnection(PPort* partner)
{
    if (!partner || isConnectedTo(this, partner))
        return false;
    // Without kMulti a port keeps one partner, and an exclusive partner allows no others beside
    // it. Clearing comes before the insertion, since disconnectAll would otherwise drop the new
    // partner too.
    if (!hasFlag(kMulti) || partner->hasFlag(kExclusive) || hasExclusiveConnection(this))
        disconnectAll();
    {
        const PPortGraphLock::Changing changing;
        if (partner->hasFlag(kFirst))
            connections.prepend(partner);
        else
            connections.append(partner);
    }
    deferChanged(1);
    notifyRegistry(kConnectionsChanged);
    return true;
}

bool PPort::removeConnection(PPort* partner)
{
    if (!unlinkPartner(partner))
        return false;
    deferChanged(1);
    notifyRegistry(kConnectionsChanged);
    return true;
}

bool PPort::unlinkPartner(PPort* partner)
{
    if (!partner)
        return false;
    // The lock ends with this method and not with removeConnection, whose notifications then do
    // not hold up deliveries on other threads.
    const PPortGraphLock::Changing changing;
    return connections.unlink(partner);
}

bool PPort::isType(const char* type) const
{
    const char* own = getType();
    return type && own && ConstString(type).compare(0, ConstString(own), -1, true) == 0;
}

bool PPort::isSubType(const char* subType) const
{
    const char* own = getSubType();
    return subType && own && ConstString(subType).compare(0, ConstString(own), -1, true) == 0;
}

void PPort::setVisible(bool visible)
{
    if (visible == isVisible())
        return;
    setFlag(kHidden, !visible);
    notifyRegistry(kVisibilityChanged);
}

void PPort::notifyRegistry(std::int32_t code)
{
    PPortRegistry::instance().notify(this, code);
}

bool PPort::isConnectedTo(const PPort* port, const PPort* partner)
{
    const PPortGraphLock::Reading reading;
    return port && partner && port->connections.contains(partner);
}

PPort* PPort::getRegisteredConnection(const PPort* port)
{
    if (!port)
        return nullptr;
    const PPortGraphLock::Reading reading;
    for (std::int32_t i = 0; i < port->countConnections(); ++i)
    {
        PPort* partner = port->getConnection(i);
        if (partner->hasFlag(kRegistered))
            return partner;
    }
    return nullptr;
}

bool PPort::hasExclusiveConnection(const PPort* port)
{
    const PPortGraphLock::Reading reading;
    // Looking at the first entry is enough: addConnection clears the list before adding an
    // exclusive partner and before adding anything beside one, so an exclusive partner stands
    // alone.
    PPort* first = port ? port->getConnection(0) : nullptr;
    return first && first->hasFlag(kExclusive);
}

bool PPort::isPortID(const ConstString& text)
{
    return text.length() >= 2 && (text.getChar8(0) == 'I' || text.getChar8(0) == 'O') &&
           text.getChar8(1) == '|';
}

void PPort::makePortID(PPortID& id, const ConstString& deviceName, const ConstString& portName, bool source)
{
    id.assign8(nullptr);
    if (deviceName.isEmpty() || portName.isEmpty())
        return;
    id.assign8(source ? "I|" : "O|");
    id.append(deviceName);
    id.append8("|");
    id.append(portName);
    id.toMultiByte(0);
}

bool PPort::Face::getID(IStringResult* result)
{
    PPortID id;
    if (!result || !port.getID(id))
        return false;
    result->setText(id.text8());
    return true;
}

const char* PPort::Face::getDeviceName()
{
    // Asks the owner directly and not through the port's virtual getDeviceName, so an override
    // there does not change this answer.
    auto* node = dynamic_cast<FNode*>(port.getOwner());
    return node ? node->getID().text8() : nullptr;
}

const char16_t* PPort::Face::getDisplayName()
{
    return port.getUserName().isEmpty() ? port.getSysName().text16() : port.getUserName().text16();
}
