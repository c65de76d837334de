/*
 * Turns the values that travel between nodes into named attributes and back: references, interface
 * lists, collections, call headers and host or connection descriptions. Each restore reads the
 * names its store wrote; missing IDs make it fail, while missing texts leave the field as it was.
 * Collections exchange registered objects for references when stored, and ask the
 * RemoteObjectRegistry for the objects when restored. Counts and name lengths that come from a
 * peer are checked against fixed bounds before they are used. Reference also has a compact binary
 * form, which leaves out its TypeInfo.
 */
#include "network/remotevalues.h"

#include "base/cmlinkedlist.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/fcpuinfo.h"
#include "base/fstreamer.h"
#include "files/fattributes.h"
#include "network/remoteobject.h"

#include <cstring>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

MetaClass TypeInfo::metaClassRecord("TypeInfo", createObject<TypeInfo>, nullptr, &CmObject::metaClassRecord);
MetaClass Reference::metaClassRecord("Reference", createObject<Reference>, nullptr, &CmObject::metaClassRecord);
MetaClass Collection::metaClassRecord("Collection", createObject<Collection>, nullptr, &CmArray::metaClassRecord);
MetaClass DispatchMessage::metaClassRecord("DispatchMessage", createObject<DispatchMessage>, nullptr,
                                           &CmObject::metaClassRecord);
MetaClass SystemInfo::metaClassRecord("SystemInfo", createObject<SystemInfo>, nullptr, &CmObject::metaClassRecord);
MetaClass ConnectionDescription::metaClassRecord("ConnectionDescription", createObject<ConnectionDescription>,
                                                 nullptr, &CmObject::metaClassRecord);

namespace
{

// TypeInfo::getInterface() returns a reference, so its answer for a bad index must outlive the
// call.
const FUID kEmptyID;

bool storeID(FAttributes* attributes, const char* name, const FUID& id)
{
    CmUID value;
    value.uid = id;
    return attributes->storeObject(name, &value);
}

// The output changes only on success.
bool restoreID(FAttributes* attributes, const char* name, FUID& id)
{
    CmUID value;
    if (!attributes->restoreObject(name, &value))
        return false;
    id = value.uid;
    return true;
}

// A missing text leaves the old value in place, so a caller that wants it empty has to clear it
// first.
void restoreText(FAttributes* attributes, const char* name, std::string& out)
{
    if (const char* text = attributes->getText8(name))
        out = text;
}

} // namespace

// Names are compared exactly and base classes are not considered, so a subclass of a listed class
// needs an entry of its own. Object is not listed, as objects travel as a Reference.
bool isRemoteValueClass(const char* className)
{
    static const char* const allowed[] = {
        "TypeInfo", "Reference",  "Collection", "DispatchMessage", "SystemInfo", "ConnectionDescription",
        "CmUID",    "CmVariant",  "CmString",   "CmLinkedList",    "CmArray",
    };
    if (!className)
        return false;
    for (const char* name : allowed)
        if (std::strcmp(name, className) == 0)
            return true;
    return false;
}

const FUID& TypeInfo::getInterface(std::int32_t index) const
{
    if (index < 0 || index >= countInterfaces())
        return kEmptyID;
    return interfaces[static_cast<std::size_t>(index)];
}

bool TypeInfo::storeAttributes(FAttributes* attributes)
{
    CmArray ids(0, 10);
    // The array owns the CmUID wrappers, which are therefore freed with it when the method ends.
    ids.setOwnership(CmContainer::kOwning);
    for (const FUID& iid : interfaces)
    {
        auto* value = new CmUID;
        value->uid = iid;
        ids.add(value);
    }
    return attributes->storeObject("iids", &ids);
}

bool TypeInfo::restoreAttributes(FAttributes* attributes)
{
    FAttributes* set = attributes->getAttributes("iids");
    // A value without the list is accepted and keeps the interfaces it has.
    if (!set)
        return true;
    const std::int32_t count = set->countList("obj");
    // Checked before the old list is cleared, so an oversized one changes nothing. A bad item
    // further down also fails, but leaves the items read so far.
    if (count > kMaxInterfaces)
        return false;
    interfaces.clear();
    set->rewindList("obj");
    for (std::int32_t i = 0; i < count; ++i)
    {
        CmObject* item = set->nextObject("obj", "CmUID");
        if (!item)
            return false;
        interfaces.push_back(static_cast<CmUID*>(item)->uid);
        // Only the ID is kept; the reference that came with the item is given back.
        item->release();
    }
    return true;
}

// Shares the given TypeInfo and adds a reference, whereas assign() makes a copy of its own.
Reference::Reference(const FUID& nodeID, const FUID& objectID, const char* name, TypeInfo* typeInfo)
    : nodeID(nodeID), objectID(objectID), name(name ? name : ""), typeInfo(typeInfo)
{
    if (typeInfo)
        typeInfo->addRef();
}

Reference::Reference(const Reference& other) : CmObject()
{
    // typeInfo must already be null at this point, because adoptTypeInfo() releases whatever it
    // finds there.
    assign(other);
}

Reference::~Reference()
{
    if (typeInfo)
        typeInfo->release();
}

void Reference::assign(const Reference& other)
{
    if (&other == this)
        return;
    nodeID = other.nodeID;
    objectID = other.objectID;
    name = other.name;
    // A separate TypeInfo, so interfaces added to one reference later do not show up in the other.
    adoptTypeInfo(other.typeInfo ? new TypeInfo(*other.typeInfo) : nullptr);
}

// Takes over the caller's reference without adding one. The old one is released first, so passing
// the pointer already held needs an extra reference.
void Reference::adoptTypeInfo(TypeInfo* info)
{
    if (typeInfo)
        typeInfo->release();
    typeInfo = info;
}

bool Reference::storeAttributes(FAttributes* attributes)
{
    if (!storeID(attributes, "nodeID", nodeID) || !storeID(attributes, "objectID", objectID))
        return false;
    if (!name.empty())
        attributes->setAnsiText("name", name.c_str(), true);
    if (typeInfo)
        attributes->setObject("typeInfo", typeInfo, false);
    return true;
}

bool Reference::restoreAttributes(FAttributes* attributes)
{
    if (!restoreID(attributes, "nodeID", nodeID) || !restoreID(attributes, "objectID", objectID))
        return false;
    // restoreText() keeps the old text when there is none, and storeAttributes() writes no name
    // when it is empty; without the clear an old name would survive.
    name.clear();
    restoreText(attributes, "name", name);
    if (CmObject* info = attributes->getObjectOfClass("typeInfo", "TypeInfo"))
        adoptTypeInfo(static_cast<TypeInfo*>(info));
    return true;
}

bool Reference::writeBinary(FStreamer& streamer) const
{
    // readBinary() ends the name at a line break and refuses longer ones, so such names are turned
    // down before anything is written. The form is a 4-byte tag, two IDs of 16 bytes each, the
    // name and a zero byte: 40 bytes for the name "abc".
    if (name.size() > static_cast<std::size_t>(kMaxBinaryName) || name.find('\n') != std::string::npos)
        return false;
    if (!streamer.writeInt32(kBinaryTag))
        return false;
    for (const FUID* id : {&nodeID, &objectID})
        if (!streamer.writeInt32(id->getLong1()) || !streamer.writeInt32(id->getLong2()) ||
            !streamer.writeInt32(id->getLong3()) || !streamer.writeInt32(id->getLong4()))
            return false;
    // The zero byte is counted too, so a name of 3 characters must report 4 bytes written.
    return streamer.writeString8(name.c_str(), true) == static_cast<std::int64_t>(name.size()) + 1;
}

// Fields are filled while reading, so after a failure the IDs may be new while the name is
// incomplete. The TypeInfo is left as it was.
bool Reference::readBinary(FStreamer& streamer)
{
    std::uint32_t tag = 0;
    if (!streamer.readInt32(tag) || tag != kBinaryTag)
        return false;
    for (FUID* id : {&nodeID, &objectID})
    {
        std::uint32_t words[4];
        for (std::uint32_t& word : words)
            if (!streamer.readInt32(word))
                return false;
        id->fromLongs(words[0], words[1], words[2], words[3]);
    }
    // The name ends at its zero byte; one that runs past the bound is
    // refused rather than cut, so the stream is never read out of step.
    name.clear();
    for (;;)
    {
        std::uint8_t ch = 0;
        if (!streamer.readInt8(ch))
            return false;
        if (ch == 0 || ch == '\n')
            break;
        // Tested before the character is added: a name of exactly kMaxBinaryName characters passes
        // if its end comes next.
        if (name.size() >= static_cast<std::size_t>(kMaxBinaryName))
            return false;
        name.push_back(static_cast<char>(ch));
    }
    // A name ended by a carriage return and line feed stops at the line feed, which leaves the
    // carriage return to drop.
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    return true;
}

bool Collection::storeAttributes(FAttributes* attributes)
{
    for (std::int32_t i = 0; i < count(); ++i)
    {
        CmObject* element = at(i);
        // Null elements are left out, so the receiver may get fewer elements, at shifted
        // positions.
        if (!element)
            continue;
        CmObject* stored = nullptr;
        // Subclasses count as well, so a stub is sent as the reference of the object it stands
        // for, under that object's own node ID.
        if (element->isTypeOf("Object", true))
        {
            stored = new Reference(static_cast<Object*>(element)->getReference());
        }
        else
        {
            // The list takes over one reference. This one is added for it, so that the collection
            // keeps its own; if appending fails it is given back below.
            element->addRef();
            stored = element;
        }
        if (!attributes->appendObject("obj", stored, true))
        {
            stored->release();
            return false;
        }
    }
    return true;
}

bool Collection::restoreAttributes(FAttributes* attributes)
{
    const std::int32_t items = attributes->countList("obj");
    if (items > kMaxElements)
        return false;
    // Each item added below brings a reference, which the array must release in the end.
    setOwnership(kOwning);
    // Room for all at once: the array grows by a few slots at a time.
    if (const std::int32_t room = count() + items; room > size() && !reallocate(room))
        return false;
    attributes->rewindList("obj");
    for (std::int32_t i = 0; i < items; ++i)
    {
        CmObject* item = attributes->nextObject("obj");
        if (!item)
            continue;
        if (item->isTypeOf("Reference", false))
        {
            // A reference to an object entered here gives that object itself; an unknown one gives
            // a new stub. Null comes back while the registry is closing, and the element is then
            // skipped.
            Object* object = RemoteObjectRegistry::instance().getObject(*static_cast<Reference*>(item));
            item->release();
            if (!object)
                continue;
            // getObject() only lends the object, while the array needs a reference of its own.
            object->addRef();
            item = object;
        }
        // An item the array did not take still belongs to this method.
        if (!add(item))
            item->release();
    }
    return true;
}

DispatchMessage::DispatchMessage(const FUID& iid, std::int32_t dispatchID, std::int32_t flags)
    : iid(iid), dispatchID(dispatchID), flags(flags)
{
}

DispatchMessage::DispatchMessage(const DispatchMessage& other)
    : CmObject(), iid(other.iid), sender(other.sender), dispatchID(other.dispatchID), flags(other.flags),
      returnValue(other.returnValue)
{
    // Arguments are copied one by one, but an existing return value is shared: a result written
    // through the copy also appears in the original.
    for (CmVariant* argument : other.arguments)
        arguments.push_back(new CmVariant(*argument));
    if (returnValue)
        returnValue->addRef();
}

DispatchMessage::~DispatchMessage()
{
    for (CmVariant* argument : arguments)
        argument->release();
    if (returnValue)
        returnValue->release();
}

// Takes over the caller's reference, which the destructor releases. A null is dropped and takes up
// no index, so the next argument moves into its place.
void DispatchMessage::addArgument(CmVariant* value)
{
    if (value)
        arguments.push_back(value);
}

CmVariant* DispatchMessage::getArgument(std::int32_t index) const
{
    // One empty value per thread, so a caller that changes it disturbs no
    // other thread.
    thread_local CmVariant empty;
    if (index < 0 || index >= countArguments())
    {
        // Cleared every time, since an earlier caller may have written to it. All bad indexes on a
        // thread give this same object, so the result is not to be kept or released.
        empty.clear();
        return &empty;
    }
    return arguments[static_cast<std::size_t>(index)];
}

CmVariant* DispatchMessage::getReturnValue()
{
    // Made on demand, so a callee can write its result without checking for null.
    if (!returnValue)
        returnValue = new CmVariant;
    return returnValue;
}

// Takes over the reference to the value. Null removes the present one, and the next
// getReturnValue() starts with an empty variant.
void DispatchMessage::setReturnValue(CmVariant* value, bool owned)
{
    if (returnValue)
        returnValue->release();
    returnValue = value;
    if (owned && value)
        value->setOwned(true);
}

// Covers only the interface ID, the method number and the flags; the sender, arguments and return
// value are not written here.
bool DispatchMessage::storeAttributes(FAttributes* attributes)
{
    return storeID(attributes, "iid", iid) && attributes->setInt64("dispatchID", dispatchID) &&
           attributes->setInt64("flags", flags);
}

bool DispatchMessage::restoreAttributes(FAttributes* attributes)
{
    std::int64_t id = 0;
    std::int64_t bits = 0;
    if (!restoreID(attributes, "iid", iid) || !attributes->getInt64("dispatchID", id) ||
        !attributes->getInt64("flags", bits))
        return false;
    // Attributes hold 64-bit numbers, of which the low 32 bits are kept.
    dispatchID = static_cast<std::int32_t>(id);
    flags = static_cast<std::int32_t>(bits);
    return true;
}

// Each part is asked for separately, so one that fails leaves its field unchanged and the others
// are still filled.
void SystemInfo::fill()
{
    cpuCount = FCpuInfo().getProcessorCount();
    utsname names{};
    if (::uname(&names) == 0)
    {
        platform = names.machine;
        osName = std::string(names.sysname) + " " + names.release;
    }
    // gethostname() need not end a name it cuts short. The buffer starts as zeros and one byte is
    // held back, so the text always ends.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        computerName = host;
    // Null for a user ID without an entry, as can happen in containers. The result lies in storage
    // the C library reuses, so the name is copied at once.
    if (const passwd* user = ::getpwuid(::getuid()))
        userName = user->pw_name;
}

bool SystemInfo::storeAttributes(FAttributes* attributes)
{
    attributes->setAnsiText("platform", platform.c_str(), true);
    attributes->setAnsiText("osName", osName.c_str(), true);
    attributes->setAnsiText("computerName", computerName.c_str(), true);
    attributes->setAnsiText("userName", userName.c_str(), true);
    return attributes->setInt64("cpuCount", cpuCount);
}

// Nothing here is required: whatever the sender left out keeps its present value, and the restore
// still succeeds.
bool SystemInfo::restoreAttributes(FAttributes* attributes)
{
    restoreText(attributes, "platform", platform);
    restoreText(attributes, "osName", osName);
    restoreText(attributes, "computerName", computerName);
    restoreText(attributes, "userName", userName);
    std::int64_t count = 0;
    if (attributes->getInt64("cpuCount", count))
        cpuCount = static_cast<std::int32_t>(count);
    return true;
}

// Null addresses become empty texts, because a std::string must not be built from a null pointer.
ConnectionDescription::ConnectionDescription(const char* sendAddress, const char* receiveAddress,
                                             std::int32_t byteOrder)
    : sendAddress(sendAddress ? sendAddress : ""), receiveAddress(receiveAddress ? receiveAddress : ""),
      byteOrder(byteOrder)
{
}

bool ConnectionDescription::storeAttributes(FAttributes* attributes)
{
    attributes->setAnsiText("sendAddress", sendAddress.c_str(), true);
    attributes->setAnsiText("receiveAddress", receiveAddress.c_str(), true);
    return attributes->setInt64("byteOrder", byteOrder);
}

// Like SystemInfo, accepts missing fields; a description without a byte order keeps the one it was
// made with.
bool ConnectionDescription::restoreAttributes(FAttributes* attributes)
{
    restoreText(attributes, "sendAddress", sendAddress);
    restoreText(attributes, "receiveAddress", receiveAddress);
    std::int64_t order = 0;
    if (attributes->getInt64("byteOrder", order))
        byteOrder = static_cast<std::int32_t>(order);
    return true;
}
