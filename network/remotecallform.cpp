#include "network/remotecallform.h"

#include "base/autodelete.h"
#include "base/cmarray.h"
#include "base/cmiterator.h"
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/conststring.h"
#include "base/fattributevalue.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"
#include "network/idtext.h"
#include "network/recordtable.h"
#include "network/remoteobject.h"
#include "network/remotenode.h"
#include "network/remotevalues.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace
{

// The attribute form's value types and the object code of a nested set.
constexpr std::int16_t kInteger = FAttributeValue::kInteger;
constexpr std::int16_t kFloat = FAttributeValue::kFloat;
constexpr std::int16_t kText = FAttributeValue::kText;
constexpr std::int16_t kObject = FAttributeValue::kObject;
constexpr std::int16_t kNestedSet = 6;
constexpr std::int16_t kRecord = 20;
constexpr std::int16_t kMention = 21;
constexpr std::int16_t kObjectList = 201;

// ---- writing

// Collects what is written in a buffer of the thread's, which goes to the
// stream in one piece: a call is many small values, so they are put in place
// here without the virtual writes of the streamer (which the string forms
// still use). Numbers little-endian, as the stream of a call never swaps.
// One at a time per thread.
class CallBytes final : public FStreamer
{
public:
    CallBytes() : bytes(buffer()), at(bytes.data()), limit(bytes.data() + bytes.size()) {}
    CallBytes(const CallBytes&) = delete;
    CallBytes& operator=(const CallBytes&) = delete;

    std::int64_t readRaw(void*, std::int64_t) override { return 0; }
    std::int64_t writeRaw(const void* data, std::int64_t size) override
    {
        if (size > 0)
            std::memcpy(room(static_cast<std::size_t>(size)), data, static_cast<std::size_t>(size));
        return size;
    }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
    std::int64_t tell() override { return at - bytes.data(); }

    bool writeInt16(std::int16_t value) { return put(value); }
    bool writeInt32(std::int32_t value) { return put(value); }
    bool writeInt32(std::uint32_t value) { return put(value); }
    bool writeInt64(std::int64_t value) { return put(value); }
    bool writeDouble(double value) { return put(value); }

    // An 8-bit text in the string binary form (writeString8's bytes).
    bool writeText8(const char* text)
    {
        const std::size_t length = text ? std::strlen(text) : 0;
        // A text that begins with the UTF-8 marker takes the 16-bit form.
        if (length >= sizeof kUtf8Marker && std::memcmp(text, kUtf8Marker, sizeof kUtf8Marker) == 0)
            return ::writeString8(*this, text);
        if (length >= INT32_MAX)
            return false;
        const auto size = static_cast<std::int32_t>(length > 0 ? length + 1 : 0);
        char* place = room(sizeof size + static_cast<std::size_t>(size));
        std::memcpy(place, &size, sizeof size);
        if (size > 0)
            std::memcpy(place + sizeof size, text, static_cast<std::size_t>(size));
        return true;
    }

    // A name of the call's own (a plain 8-bit literal) in the string binary
    // form, its count known here.
    template <std::size_t N> bool writeName(const char (&name)[N])
    {
        static_assert(N > 1, "an empty name takes no terminator");
        const auto size = static_cast<std::int32_t>(N);
        char* place = room(sizeof size + N);
        std::memcpy(place, &size, sizeof size);
        std::memcpy(place + sizeof size, name, N);
        return true;
    }

    // Hands what was collected to the stream; whether it took all.
    bool flushTo(FStream& stream)
    {
        const std::int64_t size = tell();
        const bool done = size == 0 || stream.writeRaw(bytes.data(), size) == size;
        at = bytes.data();
        return done;
    }

private:
    template <class T> bool put(T value)
    {
        std::memcpy(room(sizeof value), &value, sizeof value);
        return true;
    }
    // The next size bytes of the buffer, which grows as needed. A call is
    // many small values: the common case is a comparison and an addition.
    char* room(std::size_t size)
    {
        if (static_cast<std::size_t>(limit - at) < size)
            grow(size);
        char* place = at;
        at += size;
        return place;
    }
    [[gnu::noinline]] void grow(std::size_t size)
    {
        const std::size_t used = static_cast<std::size_t>(at - bytes.data());
        bytes.resize(std::max(bytes.size() * 2, used + size + 1024));
        at = bytes.data() + used;
        limit = bytes.data() + bytes.size();
    }

    // Kept from call to call: its room is reused.
    static std::string& buffer()
    {
        thread_local std::string kept;
        return kept;
    }

    std::string& bytes;
    // The next byte to write and the end of the buffer.
    char* at;
    char* limit;
};

template <std::size_t N> bool writeEntryHead(CallBytes& stream, const char (&name)[N], std::int16_t type)
{
    return stream.writeName(name) && stream.writeInt16(type);
}

template <std::size_t N> bool writeSetHead(CallBytes& stream, const char (&name)[N], std::int32_t count)
{
    return writeEntryHead(stream, name, kObject) && stream.writeInt16(kNestedSet) && stream.writeInt32(count);
}

// The IDs a thread turned into text or read from text last, with their
// texts. A thread's calls name the same few IDs over and over (its node as
// the sender, its targets, their interfaces), so their texts are found
// among these before FUID converts them again, which takes some hundred
// steps each way.
class RecentIDs
{
public:
    // The 32 digits of the ID and their terminator, into text.
    static void toText(const FUID& id, char* text)
    {
        Recent& recent = ofThread();
        for (const Entry& entry : recent.entries)
            if (entry.used && std::memcmp(entry.id.getData(), id.getData(), kIDBytes) == 0)
            {
                std::memcpy(text, entry.text, sizeof entry.text);
                return;
            }
        id.toString(text);
        recent.remember(id, text);
    }
    // The ID of a terminated text of 32 digits; false for any other text.
    static bool fromText(const char* text, FUID& id)
    {
        Recent& recent = ofThread();
        for (const Entry& entry : recent.entries)
            if (entry.used && std::memcmp(entry.text, text, sizeof entry.text) == 0)
            {
                id = entry.id;
                return true;
            }
        if (!id.fromString(text))
            return false;
        recent.remember(id, text);
        return true;
    }

private:
    static constexpr std::size_t kIDBytes = 16;
    struct Entry
    {
        FUID id;
        // The digits and their terminator.
        char text[FUID::kStringSize];
        bool used = false;
    };
    struct Recent
    {
        void remember(const FUID& id, const char* text)
        {
            Entry& entry = entries[next];
            entry.id = id;
            std::memcpy(entry.text, text, sizeof entry.text);
            entry.used = true;
            next = (next + 1) % kEntries;
        }
        // As many as a call names in its fixed parts.
        static constexpr int kEntries = 4;
        Entry entries[kEntries];
        int next = 0;
    };
    static Recent& ofThread()
    {
        thread_local Recent recent;
        return recent;
    }
};

// An ID's set as this system writes it, up to its 32 digits and their
// terminator: one entry "GUID", a text of 33 bytes; numbers little-endian.
constexpr char kIDSetHead[] = {1, 0, 0, 0, 5, 0, 0, 0, 'G', 'U', 'I', 'D', 0, kText, 0, FUID::kStringSize, 0, 0, 0};

// An ID as its set: one text "GUID".
template <std::size_t N> bool writeID(CallBytes& stream, const char (&name)[N], const FUID& id)
{
    char bytes[4 + sizeof kIDSetHead + FUID::kStringSize] = {kObject, 0, kNestedSet, 0};
    std::memcpy(bytes + 4, kIDSetHead, sizeof kIDSetHead);
    RecentIDs::toText(id, bytes + 4 + sizeof kIDSetHead);
    return stream.writeName(name) &&
           stream.writeRaw(bytes, sizeof bytes) == static_cast<std::int64_t>(sizeof bytes);
}

template <std::size_t N> bool writeInteger(CallBytes& stream, const char (&name)[N], std::int64_t value)
{
    return writeEntryHead(stream, name, kInteger) && stream.writeInt64(value);
}

// ---- the remote values, written as the attribute form writes them

// The remote value classes the call writes itself.
enum class Kind : std::uint8_t
{
    Other,
    Variant,
    Text,
    ID,
    Collection,
    LinkedList,
    Array,
    Reference,
    TypeInfo,
    SystemInfo,
    Connection,
};

// The kind of an object of exactly one of those classes. Its type's record
// is compared by address, which spares the comparison of type names: in
// the rare build where one type has two records, an object is taken for
// Other and the attribute form's writer writes the same bytes.
Kind kindOf(const CmObject* object)
{
    static const struct
    {
        const std::type_info* type;
        Kind kind;
    } kinds[] = {
        {&typeid(CmVariant), Kind::Variant},       {&typeid(CmString), Kind::Text},
        {&typeid(Collection), Kind::Collection},   {&typeid(CmUID), Kind::ID},
        {&typeid(CmLinkedList), Kind::LinkedList}, {&typeid(CmArray), Kind::Array},
        {&typeid(Reference), Kind::Reference},     {&typeid(TypeInfo), Kind::TypeInfo},
        {&typeid(SystemInfo), Kind::SystemInfo},   {&typeid(ConnectionDescription), Kind::Connection},
    };
    const std::type_info* type = &typeid(*object);
    for (const auto& entry : kinds)
        if (entry.type == type)
            return entry.kind;
    return Kind::Other;
}

// The name a record of the kind is stored under (FXmlObject's
// storedClassNameOf, the same for every object of the class), found once.
const char* storedNameOf(Kind kind, const CmObject* object)
{
    static std::atomic<const char*> names[static_cast<int>(Kind::Connection) + 1] = {};
    std::atomic<const char*>& name = names[static_cast<int>(kind)];
    const char* known = name.load(std::memory_order_relaxed);
    if (!known)
    {
        known = FXmlObject::storedClassNameOf(object);
        name.store(known, std::memory_order_relaxed);
    }
    return known;
}

// Writes the objects of the remote value classes with the bytes the
// attribute form gives them (each class's attributes as its storeAttributes
// makes them, in the order of their names), without building their trees.
// What it does not know (knows answers false) goes the attribute form's way.
class ValueWriter
{
public:
    explicit ValueWriter(CallBytes& stream) : stream(stream) {}

    // Whether the writer knows the object and everything it holds.
    static bool knows(const CmObject* object, std::int32_t depth = 0);
    // The payload of an entry of type object that holds it.
    bool value(CmObject* object) { return recordOrMention(object); }
    // The set of attributes of an object it knows.
    bool attributesOf(CmObject* object) { return attributesOf(object, kindOf(object)); }
    // The set of a list of objects it knows, as a container with that
    // ownership stores its elements.
    bool listOf(CmObject* const* elements, std::int32_t count, std::int16_t ownership);

private:
    bool attributesOf(CmObject* object, Kind kind);
    bool recordOrMention(CmObject* object);
    bool recordHead(const char* className, std::int64_t id);
    // Records the call makes up itself (an Object as its Reference, the IDs
    // of a type list) stand for no object of the caller's; their ids are
    // odd, unlike the addresses that are the other records' ids.
    std::int64_t madeID() { return (nextMade++ << 1) | 1; }
    bool variant(const CmVariant& variant);
    bool container(const CmContainer& container);
    // A list's set of count elements, which next gives in order.
    template <class Next> bool elements(std::int32_t count, std::int16_t ownership, Next next);
    bool collection(const Collection& collection);
    // made: the reference is a copy the call makes, type list included.
    bool reference(const Reference& reference, bool made);
    template <std::size_t N> bool text(const char (&name)[N], const ConstString& text);
    bool objectList(std::int32_t count);

    CallBytes& stream;
    // The objects written as records, with their ids.
    RecordTable<const CmObject*, std::int64_t> written;
    std::int64_t nextMade = 1;
};

bool ValueWriter::knows(const CmObject* object, std::int32_t depth)
{
    if (!object || depth > RemoteCallRequest::kMaxDepth * 4)
        return false;
    switch (kindOf(object))
    {
    case Kind::Text:
    case Kind::ID:
    case Kind::SystemInfo:
    case Kind::Connection:
    case Kind::TypeInfo:
        return true;
    case Kind::Reference:
    {
        const TypeInfo* info = static_cast<const Reference*>(object)->getTypeInfo();
        return !info || knows(info, depth + 1);
    }
    case Kind::Variant:
    {
        const auto* variant = static_cast<const CmVariant*>(object);
        return variant->getType() != CmVariant::kObject || knows(variant->getObject(), depth + 1);
    }
    case Kind::Collection:
    {
        // A node's object travels as its reference.
        const auto* list = static_cast<const Collection*>(object);
        CmObject* const* elements = list->elementRun();
        for (std::int32_t i = 0; i < list->count(); ++i)
        {
            const CmObject* element = elements[i];
            if (element && !(kindOf(element) == Kind::Other ? element->isTypeOf("Object", true)
                                                            : knows(element, depth + 1)))
                return false;
        }
        return true;
    }
    case Kind::LinkedList:
    case Kind::Array:
    {
        AutoDelete<CmIterator> iterator(static_cast<const CmContainer*>(object)->newIterator());
        while (!iterator->isDone())
            if (!knows(iterator->next(), depth + 1))
                return false;
        return true;
    }
    case Kind::Other:
        break;
    }
    return false;
}

bool ValueWriter::recordOrMention(CmObject* object)
{
    if (const std::int64_t* seen = written.find(object))
        return stream.writeInt16(kMention) && stream.writeInt64(*seen);
    // An object of the kinds written here is no stored record: its id is
    // its address (FXmlObject::idOf).
    const auto id = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(object));
    (void)written.add(object, id);
    const Kind kind = kindOf(object);
    return recordHead(storedNameOf(kind, object), id) && attributesOf(object, kind);
}

bool ValueWriter::recordHead(const char* className, std::int64_t id)
{
    return stream.writeInt16(kRecord) && stream.writeText8(className) && stream.writeInt64(id);
}

template <std::size_t N> bool ValueWriter::text(const char (&name)[N], const ConstString& value)
{
    if (!writeEntryHead(stream, name, kText))
        return false;
    if (value.isWideString())
        return writeString16(stream, value.text16());
    return stream.writeText8(value.text8());
}

bool ValueWriter::objectList(std::int32_t count)
{
    return writeEntryHead(stream, "obj", kObject) && stream.writeInt16(kObjectList) && stream.writeInt32(count);
}

bool ValueWriter::attributesOf(CmObject* object, Kind kind)
{
    switch (kind)
    {
    case Kind::Variant:
        return variant(*static_cast<CmVariant*>(object));
    case Kind::Text:
        return stream.writeInt32(1) && text("s", *static_cast<CmString*>(object));
    case Kind::ID:
        return stream.writeInt32(1) && writeEntryHead(stream, "GUID", kText) &&
               stream.writeText8(idText(static_cast<CmUID*>(object)->uid).c_str());
    case Kind::Collection:
        return collection(*static_cast<Collection*>(object));
    case Kind::LinkedList:
    case Kind::Array:
        return container(*static_cast<CmContainer*>(object));
    case Kind::Reference:
        return reference(*static_cast<Reference*>(object), false);
    case Kind::TypeInfo:
    {
        // "iids": the set of an owning array of the IDs.
        const auto* info = static_cast<TypeInfo*>(object);
        const std::int32_t count = info->countInterfaces();
        if (!stream.writeInt32(1) || !writeSetHead(stream, "iids", count > 0 ? 2 : 1))
            return false;
        if (count > 0 && !objectList(count))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!recordHead("CmUID", madeID()) || !stream.writeInt32(1) ||
                !writeEntryHead(stream, "GUID", kText) ||
                !stream.writeText8(idText(info->getInterface(i)).c_str()))
                return false;
        return writeInteger(stream, "ownership", CmContainer::kOwning);
    }
    case Kind::SystemInfo:
    {
        const auto* info = static_cast<SystemInfo*>(object);
        return stream.writeInt32(5) && text("computerName", ConstString(info->computerName.c_str())) &&
               writeInteger(stream, "cpuCount", info->cpuCount) &&
               text("osName", ConstString(info->osName.c_str())) &&
               text("platform", ConstString(info->platform.c_str())) &&
               text("userName", ConstString(info->userName.c_str()));
    }
    case Kind::Connection:
    {
        const auto* description = static_cast<ConnectionDescription*>(object);
        return stream.writeInt32(3) && writeInteger(stream, "byteOrder", description->byteOrder) &&
               text("receiveAddress", ConstString(description->receiveAddress.c_str())) &&
               text("sendAddress", ConstString(description->sendAddress.c_str()));
    }
    case Kind::Other:
        break;
    }
    return false;
}

bool ValueWriter::variant(const CmVariant& variant)
{
    if (!stream.writeInt32(2))
        return false;
    bool done = false;
    switch (variant.getType())
    {
    case CmVariant::kObject:
        done = writeEntryHead(stream, "obj", kObject) && value(variant.getObject());
        break;
    case CmVariant::kFloat:
        done = writeEntryHead(stream, "fValue", kFloat) && stream.writeDouble(variant.getFloat());
        break;
    case CmVariant::kString8:
        done = text("str", ConstString(variant.getString8() ? variant.getString8() : ""));
        break;
    case CmVariant::kString16:
        done = text("str", ConstString(variant.getString16() ? variant.getString16() : u""));
        break;
    default:
        done = writeInteger(stream, "lValue", variant.getType() == CmVariant::kInteger ? variant.getInt64() : 0);
        break;
    }
    return done && writeInteger(stream, "type", variant.getTypeWord());
}

// "obj", the list of the elements (records or mentions), when there are
// any, and "ownership" when the list owns them.
template <class Next> bool ValueWriter::elements(std::int32_t count, std::int16_t ownership, Next next)
{
    const bool owning = ownership != CmContainer::kNotOwning;
    if (!stream.writeInt32((count > 0 ? 1 : 0) + (owning ? 1 : 0)) || (count > 0 && !objectList(count)))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (!recordOrMention(next()))
            return false;
    return !owning || writeInteger(stream, "ownership", ownership);
}

bool ValueWriter::container(const CmContainer& list)
{
    AutoDelete<CmIterator> iterator(list.count() > 0 ? list.newIterator() : nullptr);
    return elements(list.count(), list.getOwnership(), [&iterator] { return iterator->next(); });
}

bool ValueWriter::listOf(CmObject* const* items, std::int32_t count, std::int16_t ownership)
{
    std::int32_t next = 0;
    return elements(count, ownership, [items, &next] { return items[next++]; });
}

bool ValueWriter::collection(const Collection& list)
{
    std::int32_t present = 0;
    for (std::int32_t i = 0; i < list.count(); ++i)
        present += list.at(i) ? 1 : 0;
    if (!stream.writeInt32(present > 0 ? 1 : 0) || (present > 0 && !objectList(present)))
        return false;
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        CmObject* element = list.at(i);
        if (!element)
            continue;
        // An object of a node travels as its reference (knows let no
        // other object of another class through).
        const bool done = kindOf(element) == Kind::Other
                              ? recordHead("Reference", madeID()) &&
                                    reference(static_cast<Object*>(element)->getReference(), true)
                              : recordOrMention(element);
        if (!done)
            return false;
    }
    return true;
}

bool ValueWriter::reference(const Reference& reference, bool made)
{
    const bool named = !reference.getName().empty();
    TypeInfo* info = reference.getTypeInfo();
    const std::int32_t count = 2 + (named ? 1 : 0) + (info ? 1 : 0);
    return stream.writeInt32(count) &&
           (!named || text("name", ConstString(reference.getName().c_str()))) &&
           writeID(stream, "nodeID", reference.getNodeID()) && writeID(stream, "objectID", reference.getObjectID()) &&
           (!info || (writeEntryHead(stream, "typeInfo", kObject) &&
                      (made ? recordHead("TypeInfo", madeID()) && attributesOf(info) : value(info))));
}

// A name as read (an entry's, a record's class): its bytes and their count,
// without the terminator.
struct Name
{
    const char* text;
    std::size_t length;
};

// Whether the name is the one wanted. The count of a name read is known, so
// most names are told apart by it, and the others by a comparison of a size
// known here.
template <std::size_t N> bool isNamed(const Name& name, const char (&wanted)[N])
{
    return name.length == N - 1 && std::memcmp(name.text, wanted, N - 1) == 0;
}

// ---- the remote values, read back as this system writes them

// Bytes held in memory, read through a streamer (the string binary form's
// reader takes one). The readers below are templates over their source: for
// held bytes, numbers and plain names are taken where they lie, without the
// virtual reads of the streamer; any other stream goes the streamer's way.
// Numbers little-endian, as the stream of a call never swaps.
class HeldBytes final : public FStreamer
{
public:
    HeldBytes(const std::uint8_t* data, std::int64_t size) : start(data), at(data), end(data + size) {}

    using FStreamer::readDouble;
    using FStreamer::readInt16;
    using FStreamer::readInt32;
    using FStreamer::readInt64;
    bool readInt16(std::int16_t& value) { return take(value); }
    bool readInt32(std::int32_t& value) { return take(value); }
    bool readInt32(std::uint32_t& value) { return take(value); }
    bool readInt64(std::int64_t& value) { return take(value); }
    bool readDouble(double& value) { return take(value); }

    // A plain 8-bit text in the string binary form where it lies: its count,
    // its bytes, their terminator last and no UTF-8 marker first; length
    // gets the count of its bytes before the terminator. Null, with nothing
    // read, for any other text, which String::read then reads.
    const char* viewText8(std::size_t& length)
    {
        std::int32_t size = 0;
        if (end - at < static_cast<std::ptrdiff_t>(sizeof size))
            return nullptr;
        std::memcpy(&size, at, sizeof size);
        const std::uint8_t* text = at + sizeof size;
        if (size < 1 || size > String::kMaxBinaryBytes || size > end - text || text[size - 1] != 0 ||
            (size > static_cast<std::int32_t>(sizeof kUtf8Marker) &&
             std::memcmp(text, kUtf8Marker, sizeof kUtf8Marker) == 0))
            return nullptr;
        at = text + size;
        length = static_cast<std::size_t>(size - 1);
        return reinterpret_cast<const char*>(text);
    }

    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        if (size <= 0 || size > end - at)
            return 0;
        std::memcpy(buffer, at, static_cast<std::size_t>(size));
        at += size;
        return size;
    }
    std::int64_t writeRaw(const void*, std::int64_t) override { return 0; }
    std::int64_t seek(std::int64_t position, std::int32_t mode) override
    {
        const std::int64_t base = mode == 0 ? 0 : mode == 1 ? at - start : end - start;
        if (position < -base || position > (end - start) - base)
            return -1;
        at = start + base + position;
        return at - start;
    }
    std::int64_t tell() override { return at - start; }

private:
    // As the streamer's readers: a value not there whole reads as 0.
    template <class T> bool take(T& value)
    {
        if (end - at < static_cast<std::ptrdiff_t>(sizeof value))
        {
            value = T{};
            return false;
        }
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return true;
    }

    const std::uint8_t* start;
    const std::uint8_t* at;
    const std::uint8_t* end;
};

// A name, class name or ID text as read: a view of the bytes where they lie
// (a plain 8-bit text in held bytes, as this system writes them), or else
// what the string binary form's reader makes of them.
class ReadText
{
public:
    bool read(FStreamer& in)
    {
        view = nullptr;
        return text.read(in);
    }
    bool read(HeldBytes& in)
    {
        view = in.viewText8(viewLength);
        return view || text.read(in);
    }
    const char* text8() { return view ? view : text.text8(); }
    Name name()
    {
        if (view)
            return {view, viewLength};
        const char* read = text.text8();
        return {read, std::strlen(read)};
    }
    // A new text object of the width the text was stored in.
    CmString* newString() { return view ? new CmString(view) : new CmString(text); }

private:
    const char* view = nullptr;
    std::size_t viewLength = 0;
    String text;
};

// Reads the objects of the remote value classes in exactly the form the
// writer above gives them, and makes them as their restoreAttributes would.
// Anything else (another class, another layout, a mention of a record not
// yet read) makes it answer null, and the attribute form's reader reads the
// same bytes instead.
template <class In> class ValueReader
{
public:
    explicit ValueReader(In& in) : in(in) {}
    ValueReader(const ValueReader&) = delete;
    ValueReader& operator=(const ValueReader&) = delete;
    ~ValueReader()
    {
        records.forEach([](std::int64_t, CmObject* object) { object->release(); });
    }

    // The object of an entry of type object (a reference for the caller).
    CmObject* value(std::int32_t depth);
    // A container's set, its elements added to list as its restoreAttributes
    // adds them; false (some may have been added) for any other form.
    bool listAttributes(CmContainer& list, std::int32_t depth);

private:
    bool entry(ReadText& name, std::int16_t& type) { return name.read(in) && in.readInt16(type); }
    bool count(std::int32_t& entries, std::int32_t most)
    {
        return in.readInt32(entries) && entries >= 0 && entries <= most;
    }
    // The head of an object list of at most most elements.
    bool listHead(std::int16_t type, std::int32_t& elements, std::int32_t most)
    {
        std::int16_t code = 0;
        return type == kObject && in.readInt16(code) && code == kObjectList && count(elements, most);
    }
    // A set of at most most entries: field gets each entry's name and type,
    // reads its value and answers whether it takes it. False as soon as an
    // entry cannot be read or field refuses one.
    template <class Field> bool fields(std::int32_t most, Field field)
    {
        std::int32_t entries = 0;
        if (!count(entries, most))
            return false;
        for (std::int32_t i = 0; i < entries; ++i)
        {
            ReadText name;
            std::int16_t type = 0;
            if (!entry(name, type) || !field(name.name(), type))
                return false;
        }
        return true;
    }
    bool id(FUID& out);
    CmObject* record(std::int32_t depth);
    CmObject* variant(std::int32_t depth);
    CmObject* string();
    CmObject* uid();
    CmObject* collection(std::int32_t depth);
    CmObject* container(CmContainer* made, std::int32_t depth);
    CmObject* reference(std::int32_t depth);
    CmObject* typeInfo(std::int32_t depth);
    CmObject* systemInfo();
    CmObject* connection();

    In& in;
    // Every record read, with a reference, for the mentions that follow.
    RecordTable<std::int64_t, CmObject*> records;
};

template <class In> CmObject* ValueReader<In>::value(std::int32_t depth)
{
    std::int16_t code = 0;
    if (depth > RemoteCallRequest::kMaxDepth * 4 || !in.readInt16(code))
        return nullptr;
    if (code == kMention)
    {
        std::int64_t wanted = 0;
        if (!in.readInt64(wanted))
            return nullptr;
        CmObject** object = records.find(wanted);
        if (!object)
            return nullptr;
        (*object)->addRef();
        return *object;
    }
    return code == kRecord ? record(depth) : nullptr;
}

template <class In> CmObject* ValueReader<In>::record(std::int32_t depth)
{
    ReadText className;
    std::int64_t recordID = 0;
    if (!className.read(in) || !in.readInt64(recordID))
        return nullptr;
    if (records.find(recordID))
        return nullptr;
    static const struct
    {
        std::string_view name;
        Kind kind;
    } classes[] = {
        {"CmVariant", Kind::Variant},
        {"CmString", Kind::Text},
        {"CmUID", Kind::ID},
        {"Collection", Kind::Collection},
        {"CmLinkedList", Kind::LinkedList},
        {"CmArray", Kind::Array},
        {"Reference", Kind::Reference},
        {"TypeInfo", Kind::TypeInfo},
        {"SystemInfo", Kind::SystemInfo},
        {"ConnectionDescription", Kind::Connection},
    };
    const Name name = className.name();
    Kind kind = Kind::Other;
    // Most names are told apart by their lengths.
    for (const auto& known : classes)
        if (name.length == known.name.size() && std::memcmp(name.text, known.name.data(), name.length) == 0)
        {
            kind = known.kind;
            break;
        }
    CmObject* made = nullptr;
    switch (kind)
    {
    case Kind::Variant:
        made = variant(depth);
        break;
    case Kind::Text:
        made = string();
        break;
    case Kind::ID:
        made = uid();
        break;
    case Kind::Collection:
        made = collection(depth);
        break;
    case Kind::LinkedList:
        made = container(new CmLinkedList, depth);
        break;
    case Kind::Array:
        made = container(new CmArray, depth);
        break;
    case Kind::Reference:
        made = reference(depth);
        break;
    case Kind::TypeInfo:
        made = typeInfo(depth);
        break;
    case Kind::SystemInfo:
        made = systemInfo();
        break;
    case Kind::Connection:
        made = connection();
        break;
    case Kind::Other:
        break;
    }
    if (!made)
        return nullptr;
    // One of the record's own values may have taken the id since: as in
    // the attribute form, the first record of an id keeps it.
    if (records.add(recordID, made))
        made->addRef();
    return made;
}

template <class In> bool ValueReader<In>::id(FUID& out)
{
    std::int16_t code = 0;
    std::int32_t entries = 0;
    ReadText name;
    std::int16_t type = 0;
    ReadText text;
    return in.readInt16(code) && code == kNestedSet && count(entries, 1) && entries == 1 && entry(name, type) &&
           isNamed(name.name(), "GUID") && type == kText && text.read(in) && out.fromString(text.text8());
}

template <class In> CmObject* ValueReader<In>::variant(std::int32_t depth)
{
    // Two entries: "type", and the value it names. With fewer the kind or
    // the value is missing, and nothing is made below.
    std::int64_t word = -1;
    std::int64_t integer = 0;
    double number = 0;
    String text;
    CmObject* held = nullptr;
    // Which value came: "obj", "fValue", "lValue" or "str".
    enum class Kind : std::uint8_t
    {
        None,
        Object,
        Float,
        Integer,
        Text,
    } found = Kind::None;
    const bool done = fields(2, [&](const Name& key, std::int16_t type) {
        if (isNamed(key, "type") && type == kInteger)
            return in.readInt64(word);
        if (found != Kind::None)
            return false;
        if (isNamed(key, "obj") && type == kObject)
        {
            found = Kind::Object;
            held = value(depth + 1);
            return held != nullptr;
        }
        if (isNamed(key, "fValue") && type == kFloat)
        {
            found = Kind::Float;
            return in.readDouble(number);
        }
        if (isNamed(key, "lValue") && type == kInteger)
        {
            found = Kind::Integer;
            return in.readInt64(integer);
        }
        if (isNamed(key, "str") && type == kText)
        {
            found = Kind::Text;
            return text.read(in);
        }
        return false;
    });
    const std::int64_t kind = word & ~std::int64_t{CmVariant::kOwned};
    CmVariant* made = nullptr;
    if (done && kind == CmVariant::kObject && found == Kind::Object)
    {
        made = new CmVariant;
        made->adoptObject(held);
        held = nullptr;
    }
    else if (done && kind == CmVariant::kFloat && found == Kind::Float)
    {
        made = new CmVariant;
        made->setFloat(number);
    }
    else if (done && (kind == CmVariant::kString8 || kind == CmVariant::kString16) && found == Kind::Text)
    {
        made = new CmVariant;
        if (kind == CmVariant::kString8)
            made->setString8(text.text8(), true);
        else
            made->setString16(text.text16(), true);
    }
    else if (done && kind == CmVariant::kInteger && found == Kind::Integer)
    {
        made = new CmVariant;
        made->setInt64(integer);
    }
    else if (done && kind == CmVariant::kEmpty && found == Kind::Integer && integer == 0)
    {
        made = new CmVariant;
    }
    if (held)
        held->release();
    return made;
}

template <class In> CmObject* ValueReader<In>::string()
{
    std::int32_t entries = 0;
    ReadText name;
    std::int16_t type = 0;
    ReadText text;
    if (!count(entries, 1) || entries != 1 || !entry(name, type) || !isNamed(name.name(), "s") ||
        type != kText || !text.read(in))
        return nullptr;
    return text.newString();
}

template <class In> CmObject* ValueReader<In>::uid()
{
    std::int32_t entries = 0;
    ReadText name;
    std::int16_t type = 0;
    ReadText text;
    auto* made = new CmUID;
    if (count(entries, 1) && entries == 1 && entry(name, type) && isNamed(name.name(), "GUID") &&
        type == kText && text.read(in) && made->uid.fromString(text.text8()))
        return made;
    made->release();
    return nullptr;
}

template <class In> CmObject* ValueReader<In>::collection(std::int32_t depth)
{
    std::int32_t entries = 0;
    ReadText name;
    std::int16_t type = 0;
    std::int32_t elements = 0;
    if (!count(entries, 1) ||
        (entries == 1 && (!entry(name, type) || !isNamed(name.name(), "obj") ||
                          !listHead(type, elements, Collection::kMaxElements))))
        return nullptr;
    auto* made = new Collection;
    made->setOwnership(CmContainer::kOwning);
    // Room for all at once: the array grows by a few slots at a time.
    if (!made->reallocate(elements))
    {
        made->release();
        return nullptr;
    }
    for (std::int32_t i = 0; i < elements; ++i)
    {
        CmObject* item = value(depth + 1);
        if (!item)
        {
            made->release();
            return nullptr;
        }
        // A node's object comes as its reference: the object this node has
        // for it (made as a stub when new).
        if (kindOf(item) == Kind::Reference)
        {
            Object* object = RemoteObjectRegistry::instance().getObject(*static_cast<Reference*>(item));
            item->release();
            if (!object)
                continue;
            object->addRef();
            item = object;
        }
        if (!made->add(item))
            item->release();
    }
    return made;
}

template <class In> CmObject* ValueReader<In>::container(CmContainer* made, std::int32_t depth)
{
    if (listAttributes(*made, depth))
        return made;
    made->release();
    return nullptr;
}

template <class In> bool ValueReader<In>::listAttributes(CmContainer& list, std::int32_t depth)
{
    std::int64_t mode = CmContainer::kNotOwning;
    bool holdsReferences = false;
    // While not owning, add keeps the reference each element comes with.
    list.setOwnership(CmContainer::kNotOwning);
    const bool done = fields(2, [&](const Name& key, std::int16_t type) {
        if (isNamed(key, "ownership") && type == kInteger)
            return in.readInt64(mode);
        std::int32_t elements = 0;
        if (!isNamed(key, "obj") || !listHead(type, elements, Collection::kMaxElements))
            return false;
        for (std::int32_t k = 0; k < elements; ++k)
        {
            CmObject* item = value(depth + 1);
            if (!item)
                return false;
            if (list.add(item))
                holdsReferences = true;
            else
                item->release();
        }
        return true;
    });
    list.setOwnership(static_cast<std::int16_t>(mode));
    // As the container's own restore: one that holds the references of
    // elements read under a mode that counts none shares them.
    if (holdsReferences && list.getOwnership() != CmContainer::kOwning &&
        list.getOwnership() != CmContainer::kSharing)
        list.setOwnership(CmContainer::kSharing);
    return done;
}

template <class In> CmObject* ValueReader<In>::reference(std::int32_t depth)
{
    FUID nodeID;
    FUID objectID;
    bool hasNode = false;
    bool hasObject = false;
    String text;
    CmObject* info = nullptr;
    const bool done = fields(4, [&](const Name& key, std::int16_t type) {
        if (isNamed(key, "nodeID") && type == kObject && !hasNode)
            return hasNode = id(nodeID);
        if (isNamed(key, "objectID") && type == kObject && !hasObject)
            return hasObject = id(objectID);
        if (isNamed(key, "name") && type == kText)
            return text.read(in);
        if (isNamed(key, "typeInfo") && type == kObject && !info)
        {
            info = value(depth + 1);
            return info && kindOf(info) == Kind::TypeInfo;
        }
        return false;
    });
    Reference* made = nullptr;
    if (done && hasNode && hasObject)
        made = new Reference(nodeID, objectID, text.text8(), static_cast<TypeInfo*>(info));
    if (info)
        info->release();
    return made;
}

template <class In> CmObject* ValueReader<In>::typeInfo(std::int32_t depth)
{
    std::int32_t entries = 0;
    ReadText name;
    std::int16_t setType = 0;
    std::int16_t code = 0;
    if (!count(entries, 1) || entries != 1 || !entry(name, setType) || !isNamed(name.name(), "iids") ||
        setType != kObject || !in.readInt16(code) || code != kNestedSet)
        return nullptr;
    auto* made = new TypeInfo;
    // The interfaces as a container's set; its mode is read and dropped.
    const bool done = fields(2, [&](const Name& key, std::int16_t type) {
        std::int64_t mode = 0;
        if (isNamed(key, "ownership") && type == kInteger)
            return in.readInt64(mode);
        std::int32_t elements = 0;
        if (!isNamed(key, "obj") || !listHead(type, elements, TypeInfo::kMaxInterfaces))
            return false;
        for (std::int32_t k = 0; k < elements; ++k)
        {
            CmObject* item = value(depth + 1);
            const bool interface = item && kindOf(item) == Kind::ID;
            if (interface)
                made->addInterface(static_cast<CmUID*>(item)->uid);
            if (item)
                item->release();
            if (!interface)
                return false;
        }
        return true;
    });
    if (done)
        return made;
    made->release();
    return nullptr;
}

template <class In> CmObject* ValueReader<In>::systemInfo()
{
    auto* made = new SystemInfo;
    const bool done = fields(5, [&](const Name& key, std::int16_t type) {
        std::int64_t number = 0;
        if (type == kInteger)
        {
            if (!isNamed(key, "cpuCount") || !in.readInt64(number))
                return false;
            made->cpuCount = static_cast<std::int32_t>(number);
            return true;
        }
        String text;
        std::string* field = isNamed(key, "platform")       ? &made->platform
                             : isNamed(key, "osName")       ? &made->osName
                             : isNamed(key, "computerName") ? &made->computerName
                             : isNamed(key, "userName")     ? &made->userName
                                                            : nullptr;
        if (type != kText || !field || !text.read(in))
            return false;
        *field = text.text8();
        return true;
    });
    if (done)
        return made;
    made->release();
    return nullptr;
}

template <class In> CmObject* ValueReader<In>::connection()
{
    auto* made = new ConnectionDescription;
    const bool done = fields(3, [&](const Name& key, std::int16_t type) {
        std::int64_t number = 0;
        if (type == kInteger)
        {
            if (!isNamed(key, "byteOrder") || !in.readInt64(number))
                return false;
            made->byteOrder = static_cast<std::int32_t>(number);
            return true;
        }
        String text;
        std::string* field = isNamed(key, "sendAddress")      ? &made->sendAddress
                             : isNamed(key, "receiveAddress") ? &made->receiveAddress
                                                              : nullptr;
        if (type != kText || !field || !text.read(in))
            return false;
        *field = text.text8();
        return true;
    });
    if (done)
        return made;
    made->release();
    return nullptr;
}

// ---- reading

// Reads a name or text in the string binary form as 8-bit text.
template <class In> bool readText(In& stream, std::string& out)
{
    String text;
    if (!text.read(stream))
        return false;
    out = text.text8();
    return true;
}

// Passes over a name or text in the string binary form (its count, then that
// many bytes); reading past the end fails later.
template <class In> bool skipText(In& stream)
{
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0)
        return false;
    const std::int64_t at = stream.tell();
    return at >= 0 && stream.seek(count, 1) == at + count;
}

template <class In> bool skipObject(In& stream, std::int32_t depth);

// Passes over a value of the type (an object in the forms skipObject takes).
template <class In> bool skipValue(In& stream, std::int16_t type, std::int32_t depth)
{
    std::int64_t number = 0;
    switch (type)
    {
    case kInteger:
    case kFloat:
        return stream.readInt64(number);
    case kText:
        return skipText(stream);
    case kObject:
        return skipObject(stream, depth + 1);
    default:
        // Interfaces and raw pointers leave only their name and type.
        return true;
    }
}

// Passes over a set: its count and entries.
template <class In> bool skipSet(In& stream, std::int32_t depth)
{
    std::int32_t count = 0;
    if (depth > RemoteCallRequest::kMaxDepth * 4 || !stream.readInt32(count) || count < 0 ||
        count > RemoteCallRequest::kMaxEntries)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::int16_t type = 0;
        if (!skipText(stream) || !stream.readInt16(type) || !skipValue(stream, type, depth))
            return false;
    }
    return true;
}

// Passes over the object value of an entry in the forms this system writes
// (nested sets, records, further mentions, object lists) with whatever their
// sets hold; false for any other form.
template <class In> bool skipObject(In& stream, std::int32_t depth)
{
    std::int16_t code = 0;
    std::int64_t id = 0;
    if (!stream.readInt16(code))
        return false;
    switch (code)
    {
    case kNestedSet:
        return skipSet(stream, depth);
    case kMention:
        return stream.readInt64(id);
    case kRecord:
        return skipText(stream) && stream.readInt64(id) && skipSet(stream, depth);
    case kObjectList:
    {
        std::int32_t count = 0;
        if (!stream.readInt32(count) || count < 0 || count > Collection::kMaxElements)
            return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!skipObject(stream, depth + 1))
                return false;
        return true;
    }
    default:
        return false;
    }
}

// Reads a set entry by entry: take(name, type) reads the value of an entry
// it knows and answers whether that went well; it answers -1 for one it does
// not know, which is passed over.
template <class In, class Take> bool readSet(In& stream, std::int32_t depth, Take take)
{
    std::int32_t count = 0;
    if (depth > RemoteCallRequest::kMaxDepth || !stream.readInt32(count) || count < 0 ||
        count > RemoteCallRequest::kMaxEntries)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ReadText name;
        std::int16_t type = 0;
        if (!name.read(stream) || !stream.readInt16(type))
            return false;
        const int taken = take(name.name(), type);
        if (taken == 0 || (taken < 0 && !skipValue(stream, type, depth)))
            return false;
    }
    return true;
}

// The head of a nested set after an entry of type object; false for any
// other object code.
template <class In> bool readSetHead(In& stream, std::int16_t type)
{
    std::int16_t code = 0;
    return type == kObject && stream.readInt16(code) && code == kNestedSet;
}

// An ID's set; found tells whether it held a valid "GUID".
template <class In> bool readID(In& stream, std::int32_t depth, FUID& id, bool& found)
{
    found = false;
    // The form this system writes, in one read; any other entry by entry.
    const std::int64_t at = stream.tell();
    char bytes[sizeof kIDSetHead + FUID::kStringSize];
    if (stream.readRaw(bytes, sizeof bytes) == static_cast<std::int64_t>(sizeof bytes) &&
        std::memcmp(bytes, kIDSetHead, sizeof kIDSetHead) == 0 && bytes[sizeof bytes - 1] == 0)
    {
        found = RecentIDs::fromText(bytes + sizeof kIDSetHead, id);
        return true;
    }
    if (at < 0 || stream.seek(at, 0) != at)
        return false;
    return readSet(stream, depth, [&](const Name& name, std::int16_t type) {
        if (!isNamed(name, "GUID") || type != kText)
            return -1;
        ReadText text;
        if (!text.read(stream))
            return 0;
        found = id.fromString(text.text8());
        return 1;
    });
}

// The value of a known entry that is an ID; complete is cleared when it is
// not a valid one.
template <class In> int takeID(In& stream, std::int16_t type, std::int32_t depth, FUID& id, bool& complete)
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

template <class In> int takeInteger(In& stream, std::int16_t type, std::int64_t& value, bool& complete)
{
    if (type != kInteger)
    {
        complete = false;
        return -1;
    }
    return stream.readInt64(value) ? 1 : 0;
}

// The wire values of a message's arguments (toWireValue), held until the
// call is written: the addresses of those made for it are the ids of their
// records. A call of a few arguments holds them in place.
class WireValues
{
public:
    explicit WireValues(DispatchMessage& message) : size(message.countArguments())
    {
        if (size > static_cast<std::int32_t>(std::size(held)))
            more = std::make_unique<CmObject*[]>(static_cast<std::size_t>(size));
        values = more ? more.get() : held;
        for (std::int32_t i = 0; i < size; ++i)
            values[i] = toWireValue(message.getArgument(i));
    }
    WireValues(const WireValues&) = delete;
    WireValues& operator=(const WireValues&) = delete;
    ~WireValues()
    {
        for (std::int32_t i = 0; i < size; ++i)
            values[i]->release();
    }

    std::int32_t count() const { return size; }
    CmObject* at(std::int32_t index) const { return values[index]; }
    CmObject* const* all() const { return values; }

private:
    std::int32_t size;
    CmObject* held[8];
    std::unique_ptr<CmObject*[]> more;
    CmObject** values;
};

} // namespace

bool writeRemoteCall(FStream& stream, const FUID& sender, const Reference& target, DispatchMessage& message)
{
    stream.byteSwap = 0;
    CallBytes bytes;
    if (!bytes.writeInt32(kRemoteCallTag) || !bytes.writeInt32(4))
        return false;

    // "Arguments": the attributes of an owning list of the wire values.
    {
        const WireValues wires(message);
        bool known = true;
        for (std::int32_t i = 0; i < wires.count() && known; ++i)
            known = ValueWriter::knows(wires.at(i), 1);
        if (!writeEntryHead(bytes, "Arguments", kObject) || !bytes.writeInt16(kNestedSet))
            return false;
        if (known)
        {
            ValueWriter values(bytes);
            if (!values.listOf(wires.all(), wires.count(), CmContainer::kOwning))
                return false;
        }
        else
        {
            CmLinkedList arguments;
            arguments.setOwnership(CmContainer::kOwning);
            for (std::int32_t i = 0; i < wires.count(); ++i)
            {
                wires.at(i)->addRef();
                arguments.add(wires.at(i));
            }
            // The set's count is the archive's to write.
            FAttributes set;
            FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
            if (!arguments.storeAttributes(&set) || !bytes.flushTo(stream) || !archive.write(&set))
                return false;
        }
    }

    // "Message", "Reference" (without its type information) and "Sender".
    const bool named = !target.getName().empty();
    return writeSetHead(bytes, "Message", 3) && writeInteger(bytes, "dispatchID", message.getDispatchID()) &&
           writeInteger(bytes, "flags", message.getFlags()) &&
           writeID(bytes, "iid", message.getInterfaceID()) &&
           writeSetHead(bytes, "Reference", named ? 3 : 2) &&
           (!named || (writeEntryHead(bytes, "name", kText) && bytes.writeText8(target.getName().c_str()))) &&
           writeID(bytes, "nodeID", target.getNodeID()) && writeID(bytes, "objectID", target.getObjectID()) &&
           writeID(bytes, "Sender", sender) && bytes.flushTo(stream);
}

bool writeRemoteReply(FStream& stream, CmVariant* returnValue)
{
    stream.byteSwap = 0;
    CmObject* wire = toWireValue(returnValue);
    bool done = false;
    if (ValueWriter::knows(wire))
    {
        CallBytes bytes;
        ValueWriter values(bytes);
        done = bytes.writeInt32(kRemoteCallTag) && bytes.writeInt32(1) &&
               writeEntryHead(bytes, "returnValue", kObject) && values.value(wire) && bytes.flushTo(stream);
        wire->release();
    }
    else
    {
        FAttributes answer;
        answer.setObject("returnValue", wire, true);
        FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
        done = stream.writeInt32(kRemoteCallTag) && archive.write(&answer);
    }
    return done;
}

bool isCallValue(const CmObject* object)
{
    return object && kindOf(object) != Kind::Other;
}

CmObject* readRemoteValue(FStreamer& in)
{
    return ValueReader<FStreamer>(in).value(0);
}

std::int32_t readRemoteReply(FStream& stream, CmObject*& returned)
{
    returned = nullptr;
    stream.byteSwap = 0;
    const std::int64_t start = stream.tell();
    // The reply as this system writes it, read from the memory it lies in.
    if (FMemoryStream* memory = memoryStreamOf(&stream); memory && start >= 0 && start <= memory->getSize())
    {
        HeldBytes in(memory->getData() + start, memory->getSize() - start);
        std::uint32_t tag = 0;
        std::int32_t entries = 0;
        ReadText name;
        std::int16_t type = 0;
        if (!in.readInt32(tag) || tag != kRemoteCallTag)
            return 1;
        if (in.readInt32(entries) && entries == 1 && name.read(in) && isNamed(name.name(), "returnValue") &&
            in.readInt16(type) && type == kObject)
            returned = ValueReader<HeldBytes>(in).value(0);
        if (returned)
        {
            (void)stream.seek(start + in.tell(), 0);
            return 0;
        }
        (void)stream.seek(start, 0);
    }
    // Any other form: the attribute form's reader.
    std::uint32_t tag = 0;
    if (!stream.readInt32(tag) || tag != kRemoteCallTag)
        return 1;
    FAttributes answer;
    FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kReading);
    archive.setClassFilter(isRemoteValueClass);
    if (!archive.read(&answer))
        return 2;
    returned = answer.getObjectOfClass("returnValue");
    return 0;
}

template <class In>
RemoteCallRequest::Read RemoteCallRequest::readParts(In& stream, FStream& source, std::int64_t offset)
{
    std::uint32_t tag = 0;
    if (!stream.readInt32(tag) || tag != kRemoteCallTag)
        return Read::WrongTag;
    bool seenSender = false;
    bool seenReference = false;
    bool seenMessage = false;
    bool seenArguments = false;
    const bool readable =
        readSet(stream, 0,
                [&](const Name& name, std::int16_t type) -> int
                {
                    enum class Part : std::uint8_t
                    {
                        Sender,
                        Reference,
                        Message,
                        Arguments,
                        Other,
                    };
                    const Part part = isNamed(name, "Arguments")   ? Part::Arguments
                                      : isNamed(name, "Message")   ? Part::Message
                                      : isNamed(name, "Reference") ? Part::Reference
                                      : isNamed(name, "Sender")    ? Part::Sender
                                                                   : Part::Other;
                    // A part given twice would mix two calls.
                    if ((part == Part::Sender && seenSender) || (part == Part::Reference && seenReference) ||
                        (part == Part::Message && seenMessage) || (part == Part::Arguments && seenArguments))
                        return 0;
                    if (part == Part::Sender)
                    {
                        if (type != kObject)
                            return -1;
                        seenSender = true;
                        return readSetHead(stream, type) && readID(stream, 1, sender, hasSender) ? 1 : 0;
                    }
                    if (part == Part::Reference)
                    {
                        if (type != kObject)
                            return -1;
                        seenReference = true;
                        bool hasNode = false;
                        bool hasObject = false;
                        bool complete = true;
                        const bool done = readSetHead(stream, type) &&
                                          readSet(stream, 1,
                                                  [&](const Name& name, std::int16_t entry)
                                                  {
                                                      if (isNamed(name, "nodeID"))
                                                      {
                                                          hasNode = true;
                                                          return takeID(stream, entry, 1, nodeID, complete);
                                                      }
                                                      if (isNamed(name, "objectID"))
                                                      {
                                                          hasObject = true;
                                                          return takeID(stream, entry, 1, objectID, complete);
                                                      }
                                                      if (isNamed(name, "name") && entry == kText)
                                                          return readText(stream, this->name) ? 1 : 0;
                                                      return -1;
                                                  });
                        hasReference = done && complete && hasNode && hasObject;
                        return done ? 1 : 0;
                    }
                    if (part == Part::Message)
                    {
                        if (type != kObject)
                            return -1;
                        seenMessage = true;
                        bool hasID = false;
                        bool hasDispatch = false;
                        bool hasFlags = false;
                        bool complete = true;
                        const bool done =
                            readSetHead(stream, type) &&
                            readSet(stream, 1,
                                    [&](const Name& name, std::int16_t entry)
                                    {
                                        if (isNamed(name, "iid"))
                                        {
                                            hasID = true;
                                            return takeID(stream, entry, 1, iid, complete);
                                        }
                                        if (isNamed(name, "dispatchID"))
                                        {
                                            hasDispatch = true;
                                            return takeInteger(stream, entry, dispatchID, complete);
                                        }
                                        if (isNamed(name, "flags"))
                                        {
                                            hasFlags = true;
                                            return takeInteger(stream, entry, flags, complete);
                                        }
                                        return -1;
                                    });
                        hasMessage = done && complete && hasID && hasDispatch && hasFlags;
                        return done ? 1 : 0;
                    }
                    if (part == Part::Arguments)
                    {
                        if (type != kObject)
                            return -1;
                        seenArguments = true;
                        if (!readSetHead(stream, type))
                            return 0;
                        // Passed over for now: the arguments are made once the call's
                        // sender and target are known. What cannot be passed over is
                        // read by the attribute form's reader at once.
                        const std::int64_t at = stream.tell();
                        if (at >= 0 && skipSet(stream, 1))
                        {
                            argumentsAt = offset + at;
                            hasArguments = true;
                            return 1;
                        }
                        if (at < 0 || source.seek(offset + at, 0) != offset + at)
                            return 0;
                        FBinaryAttrArchive archive(&source, FBinaryAttrArchive::kReading);
                        archive.setClassFilter(isRemoteValueClass);
                        hasArguments = archive.read(&arguments);
                        // Reading goes on after what the archive read.
                        return hasArguments && stream.seek(source.tell() - offset, 0) >= 0 ? 1 : 0;
                    }
                    return -1;
                });
    return readable ? Read::Ok : Read::Unreadable;
}

RemoteCallRequest::Read RemoteCallRequest::read(FStream& source)
{
    source.byteSwap = 0;
    // A memory stream's bytes are read where they lie.
    const std::int64_t base = source.tell();
    FMemoryStream* memory = memoryStreamOf(&source);
    if (!memory || base < 0 || base > memory->getSize())
        return readParts(static_cast<FStreamer&>(source), source, 0);
    HeldBytes held(memory->getData() + base, memory->getSize() - base);
    const Read read = readParts(held, source, base);
    if (read != Read::WrongTag)
        (void)source.seek(base + held.tell(), 0);
    return read;
}

RemoteCallRequest::Restore RemoteCallRequest::restoreArguments(FStream& stream, CmLinkedList& list)
{
    if (!hasArguments)
        return Restore::Invalid;
    if (argumentsAt >= 0)
    {
        if (stream.seek(argumentsAt, 0) != argumentsAt)
            return Restore::Unreadable;
        FMemoryStream* memory = memoryStreamOf(&stream);
        std::optional<HeldBytes> held;
        if (memory && argumentsAt <= memory->getSize())
            held.emplace(memory->getData() + argumentsAt, memory->getSize() - argumentsAt);
        const bool done = held ? ValueReader<HeldBytes>(*held).listAttributes(list, 1)
                               : ValueReader<FStreamer>(stream).listAttributes(list, 1);
        if (done)
            return Restore::Ok;
        // Another form: what was added goes, the attribute form reads it.
        list.setOwnership(CmContainer::kOwning);
        list.removeAll();
        list.setOwnership(CmContainer::kNotOwning);
        if (stream.seek(argumentsAt, 0) != argumentsAt)
            return Restore::Unreadable;
        FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kReading);
        archive.setClassFilter(isRemoteValueClass);
        if (!archive.read(&arguments))
            return Restore::Unreadable;
        argumentsAt = -1;
    }
    return list.restoreAttributes(&arguments) ? Restore::Ok : Restore::Invalid;
}
