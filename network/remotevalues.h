#pragma once

// The values that travel between remote-object nodes: TypeInfo (the
// interfaces of a remote object), Reference (the name of a remote object
// across nodes), Collection (an array that carries remote objects by
// reference), DispatchMessage (one method call), SystemInfo (what
// IRemoteSystemInfo reports) and ConnectionDescription (the two stream
// addresses of a direct stream connection). Each is registered by class name,
// so the attribute form can re-create it on the receiving node; a remote
// call's reader accepts only these classes and the few framework values they
// are made of (isRemoteValueClass).
//
// Threads: values are used by one thread at a time.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/fuid.h"

#include <cstdint>
#include <string>
#include <vector>

class CmVariant;
class FStreamer;

// Whether a remote call may name the class: the values above, "Object" and
// "ObjectStub", and the framework's IDs, variants, texts and lists.
bool isRemoteValueClass(const char* className);

class TypeInfo : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(TypeInfo, CmObject)

    TypeInfo() = default;
    TypeInfo(const TypeInfo& other) = default;
    CmObject* clone() const override { return new TypeInfo(*this); }

    void addInterface(const FUID& iid) { interfaces.push_back(iid); }
    std::int32_t countInterfaces() const { return static_cast<std::int32_t>(interfaces.size()); }
    // The ID at the index, the empty ID outside the range.
    const FUID& getInterface(std::int32_t index) const;

    // "iids": the IDs as a list of CmUID sets.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // How many interfaces a stored TypeInfo may list.
    static constexpr std::int32_t kMaxInterfaces = 256;

private:
    std::vector<FUID> interfaces;
};

class Reference : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(Reference, CmObject)

    // The tag of the binary form ("feRR" in native order).
    static constexpr std::uint32_t kBinaryTag = 0x52526566;
    // The longest name the binary form carries.
    static constexpr std::int32_t kMaxBinaryName = 1023;

    Reference() = default;
    // typeInfo gains a reference.
    Reference(const FUID& nodeID, const FUID& objectID, const char* name, TypeInfo* typeInfo);
    Reference(const Reference& other);
    Reference& operator=(const Reference& other)
    {
        assign(other);
        return *this;
    }
    ~Reference() override;
    CmObject* clone() const override { return new Reference(*this); }

    // Both IDs and the name; the type information becomes a copy of the
    // other's (none when it has none).
    void assign(const Reference& other);

    const FUID& getNodeID() const { return nodeID; }
    const FUID& getObjectID() const { return objectID; }
    void setNodeID(const FUID& id) { nodeID = id; }
    void setObjectID(const FUID& id) { objectID = id; }
    const std::string& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    // Borrowed; may be null.
    TypeInfo* getTypeInfo() const { return typeInfo; }
    // Takes over the caller's reference.
    void adoptTypeInfo(TypeInfo* info);

    // "nodeID", "objectID", "name" (when not empty), "typeInfo" (when
    // present). Restoring needs both IDs.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // Tag, node ID and object ID as four 32-bit words each, the name with
    // its terminator; the streamer's byte order. A longer name than
    // kMaxBinaryName is not written (false), so a reader never loses the
    // thread of the stream.
    [[nodiscard]] bool writeBinary(FStreamer& streamer) const;
    // False on another tag, a short read or a name over kMaxBinaryName.
    [[nodiscard]] bool readBinary(FStreamer& streamer);
    using CmObject::readBinary;
    using CmObject::writeBinary;

private:
    FUID nodeID;
    FUID objectID;
    std::string name;
    TypeInfo* typeInfo = nullptr;
};

// An array whose remote objects travel as their References and come back as
// the registered objects or their stubs.
class Collection : public CmArray
{
public:
    DECLARE_CMOBJECT_CLASS(Collection, CmArray)

    // Grows by doubling: a call may carry tens of thousands of elements.
    Collection() : CmArray(0, kDoubling) {}
    Collection(const Collection& other) : CmArray(other) {}
    CmObject* clone() const override { return new Collection(*this); }

    // "obj": each element, an Object as its Reference.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // How many elements a stored collection may hold.
    static constexpr std::int32_t kMaxElements = 65536;
};

class DispatchMessage : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(DispatchMessage, CmObject)

    // flags: the caller waits for the return value.
    static constexpr std::int32_t kWantsReply = 1;
    // How many arguments a call may carry.
    static constexpr std::int32_t kMaxArguments = 64;

    DispatchMessage() = default;
    DispatchMessage(const FUID& iid, std::int32_t dispatchID, std::int32_t flags);
    DispatchMessage(const DispatchMessage& other);
    DispatchMessage& operator=(const DispatchMessage&) = delete;
    ~DispatchMessage() override;
    CmObject* clone() const override { return new DispatchMessage(*this); }

    const FUID& getInterfaceID() const { return iid; }
    std::int32_t getDispatchID() const { return dispatchID; }
    std::int32_t getFlags() const { return flags; }
    bool wantsReply() const { return (flags & kWantsReply) != 0; }
    const FUID& getSender() const { return sender; }
    void setSender(const FUID& id) { sender = id; }

    // Takes over the caller's reference.
    void addArgument(CmVariant* value);
    std::int32_t countArguments() const { return static_cast<std::int32_t>(arguments.size()); }
    // Borrowed; an empty value (never null) outside the range.
    CmVariant* getArgument(std::int32_t index) const;
    // Borrowed; made empty on first use.
    CmVariant* getReturnValue();
    // Takes over the caller's reference; owned marks the value as owning
    // the object it holds.
    void setReturnValue(CmVariant* value, bool owned);
    bool hasReturnValue() const { return returnValue != nullptr; }

    // "iid", "dispatchID", "flags"; restoring needs all three.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

private:
    FUID iid;
    FUID sender;
    std::int32_t dispatchID = -1;
    std::int32_t flags = 0;
    std::vector<CmVariant*> arguments;
    CmVariant* returnValue = nullptr;
};

class SystemInfo : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(SystemInfo, CmObject)

    SystemInfo() = default;
    SystemInfo(const SystemInfo& other) = default;
    CmObject* clone() const override { return new SystemInfo(*this); }

    // This machine: processor count, platform, system, user and computer.
    void fill();

    std::string platform;
    std::string osName;
    std::string computerName;
    std::string userName;
    std::int32_t cpuCount = 0;

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
};

class ConnectionDescription : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(ConnectionDescription, CmObject)

    ConnectionDescription() = default;
    ConnectionDescription(const char* sendAddress, const char* receiveAddress, std::int32_t byteOrder);
    CmObject* clone() const override { return new ConnectionDescription(*this); }

    std::string sendAddress;
    std::string receiveAddress;
    std::int32_t byteOrder = 0;

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
};
