#include "network/remotecallform.h"

#include "base/cmlinkedlist.h"
#include "base/conststring.h"
#include "base/fattributevalue.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fbinaryattrarchive.h"
#include "network/idtext.h"
#include "network/remotenode.h"
#include "network/remotevalues.h"

#include <cstring>

namespace
{

// The attribute form's value types and the object code of a nested set.
constexpr std::int16_t kInteger = FAttributeValue::kInteger;
constexpr std::int16_t kFloat = FAttributeValue::kFloat;
constexpr std::int16_t kText = FAttributeValue::kText;
constexpr std::int16_t kObject = FAttributeValue::kObject;
constexpr std::int16_t kNestedSet = 6;

// ---- writing

bool writeEntryHead(FStream& stream, const char* name, std::int16_t type)
{
    return writeString8(stream, name) && stream.writeInt16(type);
}

bool writeSetHead(FStream& stream, const char* name, std::int32_t count)
{
    return writeEntryHead(stream, name, kObject) && stream.writeInt16(kNestedSet) && stream.writeInt32(count);
}

// An ID as its set: one text "GUID".
bool writeID(FStream& stream, const char* name, const FUID& id)
{
    return writeSetHead(stream, name, 1) && writeEntryHead(stream, "GUID", kText) &&
           writeString8(stream, idText(id).c_str());
}

bool writeInteger(FStream& stream, const char* name, std::int64_t value)
{
    return writeEntryHead(stream, name, kInteger) && stream.writeInt64(value);
}

// ---- reading

// Reads a name or text in the string binary form as 8-bit text.
bool readText(FStream& stream, std::string& out)
{
    String text;
    if (!text.read(stream))
        return false;
    out = text.text8();
    return true;
}

// Passes over a value of the type; only plain values and nested sets of them.
bool skipValue(FStream& stream, std::int16_t type, std::int32_t depth);

bool skipSet(FStream& stream, std::int32_t depth)
{
    std::int32_t count = 0;
    if (depth > RemoteCallRequest::kMaxDepth || !stream.readInt32(count) || count < 0 ||
        count > RemoteCallRequest::kMaxEntries)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string name;
        std::int16_t type = 0;
        if (!readText(stream, name) || !stream.readInt16(type) || !skipValue(stream, type, depth))
            return false;
    }
    return true;
}

bool skipValue(FStream& stream, std::int16_t type, std::int32_t depth)
{
    switch (type)
    {
    case kInteger:
    {
        std::int64_t value = 0;
        return stream.readInt64(value);
    }
    case kFloat:
    {
        double value = 0;
        return stream.readDouble(value);
    }
    case kText:
    {
        std::string text;
        return readText(stream, text);
    }
    case kObject:
    {
        std::int16_t code = 0;
        return stream.readInt16(code) && code == kNestedSet && skipSet(stream, depth + 1);
    }
    default:
        // Interfaces and raw pointers leave only their name and type.
        return true;
    }
}

// Reads a set entry by entry: take(name, type) reads the value of an entry
// it knows and answers whether that went well; it answers -1 for one it does
// not know, which is passed over.
template <class Take> bool readSet(FStream& stream, std::int32_t depth, Take take)
{
    std::int32_t count = 0;
    if (depth > RemoteCallRequest::kMaxDepth || !stream.readInt32(count) || count < 0 ||
        count > RemoteCallRequest::kMaxEntries)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string name;
        std::int16_t type = 0;
        if (!readText(stream, name) || !stream.readInt16(type))
            return false;
        const int taken = take(name, type);
        if (taken == 0 || (taken < 0 && !skipValue(stream, type, depth)))
            return false;
    }
    return true;
}

// The head of a nested set after an entry of type object; false for any
// other object code.
bool readSetHead(FStream& stream, std::int16_t type)
{
    std::int16_t code = 0;
    return type == kObject && stream.readInt16(code) && code == kNestedSet;
}

// An ID's set; found tells whether it held a valid "GUID".
bool readID(FStream& stream, std::int32_t depth, FUID& id, bool& found)
{
    found = false;
    return readSet(stream, depth, [&](const std::string& name, std::int16_t type) {
        if (name != "GUID" || type != kText)
            return -1;
        std::string text;
        if (!readText(stream, text))
            return 0;
        found = id.fromString(text.c_str());
        return 1;
    });
}

// The value of a known entry that is an ID; complete is cleared when it is
// not a valid one.
int takeID(FStream& stream, std::int16_t type, std::int32_t depth, FUID& id, bool& complete)
{
    if (type != kObject)
    {
        complete = false;
        return -1;
    }
    bool found = false;
    if (!readSetHead(stream, type) || !readID(stream, depth + 1, id, found))
        return 0;
    complete = complete && found;
    return 1;
}

int takeInteger(FStream& stream, std::int16_t type, std::int64_t& value, bool& complete)
{
    if (type != kInteger)
    {
        complete = false;
        return -1;
    }
    return stream.readInt64(value) ? 1 : 0;
}

} // namespace

bool writeRemoteCall(FStream& stream, const FUID& sender, const Reference& target, DispatchMessage& message)
{
    stream.byteSwap = 0;
    if (!stream.writeInt32(kRemoteCallTag) || !stream.writeInt32(4))
        return false;

    // "Arguments": the list of wire values, through the attribute form.
    {
        CmLinkedList arguments;
        arguments.setOwnership(CmContainer::kOwning);
        for (std::int32_t i = 0; i < message.countArguments(); ++i)
            arguments.add(toWireValue(message.getArgument(i)));
        FAttributes set;
        // The set's count is the archive's to write.
        if (!arguments.storeAttributes(&set) || !writeEntryHead(stream, "Arguments", kObject) ||
            !stream.writeInt16(kNestedSet))
            return false;
        FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
        if (!archive.write(&set))
            return false;
    }

    // "Message", "Reference" (without its type information) and "Sender".
    const bool named = !target.getName().empty();
    return writeSetHead(stream, "Message", 3) && writeInteger(stream, "dispatchID", message.getDispatchID()) &&
           writeInteger(stream, "flags", message.getFlags()) && writeID(stream, "iid", message.getInterfaceID()) &&
           writeSetHead(stream, "Reference", named ? 3 : 2) &&
           (!named || (writeEntryHead(stream, "name", kText) && writeString8(stream, target.getName().c_str()))) &&
           writeID(stream, "nodeID", target.getNodeID()) && writeID(stream, "objectID", target.getObjectID()) &&
           writeID(stream, "Sender", sender);
}

RemoteCallRequest::Read RemoteCallRequest::read(FStream& stream)
{
    stream.byteSwap = 0;
    std::uint32_t tag = 0;
    if (!stream.readInt32(tag) || tag != kRemoteCallTag)
        return Read::WrongTag;
    bool seenSender = false;
    bool seenReference = false;
    bool seenMessage = false;
    bool seenArguments = false;
    const bool readable = readSet(stream, 0, [&](const std::string& part, std::int16_t type) -> int {
        // A part given twice would mix two calls.
        if ((part == "Sender" && seenSender) || (part == "Reference" && seenReference) ||
            (part == "Message" && seenMessage) || (part == "Arguments" && seenArguments))
            return 0;
        if (part == "Sender")
        {
            if (type != kObject)
                return -1;
            seenSender = true;
            return readSetHead(stream, type) && readID(stream, 1, sender, hasSender) ? 1 : 0;
        }
        if (part == "Reference")
        {
            if (type != kObject)
                return -1;
            seenReference = true;
            bool hasNode = false;
            bool hasObject = false;
            bool complete = true;
            const bool done = readSetHead(stream, type) && readSet(stream, 1, [&](const std::string& name, std::int16_t entry) {
                if (name == "nodeID")
                {
                    hasNode = true;
                    return takeID(stream, entry, 1, nodeID, complete);
                }
                if (name == "objectID")
                {
                    hasObject = true;
                    return takeID(stream, entry, 1, objectID, complete);
                }
                if (name == "name" && entry == kText)
                    return readText(stream, this->name) ? 1 : 0;
                return -1;
            });
            hasReference = done && complete && hasNode && hasObject;
            return done ? 1 : 0;
        }
        if (part == "Message")
        {
            if (type != kObject)
                return -1;
            seenMessage = true;
            bool hasID = false;
            bool hasDispatch = false;
            bool hasFlags = false;
            bool complete = true;
            const bool done = readSetHead(stream, type) && readSet(stream, 1, [&](const std::string& name, std::int16_t entry) {
                if (name == "iid")
                {
                    hasID = true;
                    return takeID(stream, entry, 1, iid, complete);
                }
                if (name == "dispatchID")
                {
                    hasDispatch = true;
                    return takeInteger(stream, entry, dispatchID, complete);
                }
                if (name == "flags")
                {
                    hasFlags = true;
                    return takeInteger(stream, entry, flags, complete);
                }
                return -1;
            });
            hasMessage = done && complete && hasID && hasDispatch && hasFlags;
            return done ? 1 : 0;
        }
        if (part == "Arguments")
        {
            if (type != kObject)
                return -1;
            seenArguments = true;
            if (!readSetHead(stream, type))
                return 0;
            FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kReading);
            archive.setClassFilter(isRemoteValueClass);
            hasArguments = archive.read(&arguments);
            return hasArguments ? 1 : 0;
        }
        return -1;
    });
    return readable ? Read::Ok : Read::Unreadable;
}
