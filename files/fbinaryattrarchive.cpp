#include "files/fbinaryattrarchive.h"

#include "base/classfactory.h"
#include "base/cmbuffer.h"
#include "base/fobjectarchive.h"
#include "base/fstring.h"
#include "files/blockreader.h"
#include "files/blockwriter.h"
#include "files/bufferpool.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"
#include "files/utf8encode.h"
#include "platform/win32.h"

#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace
{

// Object codes after the type 2.
enum ObjectCode : std::int16_t
{
    kArchivedObjects = 1,
    kIntList = 2,
    kFloatList = 3,
    kStringList = 4,
    kSubList = 5,
    kNestedSet = 6,
    kBlock = 7,
    kArchivedObject = 8,
    kRecord = 20,
    kMention = 21,
    kUtf8StringList = 41,
    kNamedObjects = 101,
    kNamedObject = 108,
    kObjectList = 201,
};

template <class T> bool isExactly(const CmObject* object)
{
    return typeid(*object) == typeid(T);
}

} // namespace

// ---- Writing ----

namespace
{
// The blocks the writing collects its output in, kept for the next tree:
// trees travel often, and most are small.
BufferPool& writerPool()
{
    static BufferPool pool;
    return pool;
}
} // namespace

bool FBinaryAttrArchive::write(FAttributes* set)
{
    if (mode != kWriting || !stream || !set)
        return false;
    written.clear();
    // Values are placed straight into a block, which goes to the stream
    // whole; what was collected before a failure still reaches it.
    BlockWriter block(stream, writerPool());
    TypeMemo<ObjectKind> memo;
    out = &block;
    kinds = &memo;
    const bool done = writeAttributes(set);
    out = nullptr;
    kinds = nullptr;
    return block.finish() && done;
}

bool FBinaryAttrArchive::writeName(const ConstString& name)
{
    // 8-bit names, nearly all of them, are placed without a call; the
    // string binary form writes the others.
    if (name.isWideString())
        return name.write(*out);
    const auto* text = static_cast<const char*>(name.rawData());
    const std::int32_t length = text ? name.length() : 0;
    if (length == 0 || length > BlockWriter::kMaxPiece - 8)
        return name.write(*out);
    // The count includes the terminator that follows the characters.
    char* at = out->room(length + 5);
    FStreamer::storeValue(at, length + 1, out->byteSwap != 0);
    std::memcpy(at + 4, text, static_cast<std::size_t>(length) + 1);
    out->commit(at + length + 5);
    return true;
}

bool FBinaryAttrArchive::writeText8(const char* text)
{
    // Texts that fit a piece, nearly all of them, are copied straight into
    // the block while they are measured; the string binary form writes the
    // others (and the empty text, which it writes as a count of 0).
    constexpr std::int32_t kDirectBytes = BlockWriter::kMaxPiece - 4 - 1;
    if (!text || *text == 0)
        return writeString8(*out, text);
    char* at = out->room(BlockWriter::kMaxPiece);
    std::int32_t length = 0;
    for (; text[length] != 0; ++length)
    {
        if (length == kDirectBytes)
            return writeString8(*out, text);
        at[4 + length] = text[length];
    }
    at[4 + length] = 0;
    // The count includes the terminator.
    FStreamer::storeValue(at, length + 1, out->byteSwap != 0);
    out->commit(at + 4 + length + 1);
    return true;
}

bool FBinaryAttrArchive::writeText16(const char16_t* text)
{
    // Texts that fit a piece, nearly all of them, are encoded straight into
    // the block in one pass; the string binary form writes the others
    // (with the same bytes: UTF-8, its terminator and the UTF-8 marker).
    // A character takes at most 3 bytes per unit, and the last one read may
    // be the second unit of a pair.
    constexpr std::int32_t kMarker = sizeof FStreamer::kUtf8Marker;
    constexpr std::size_t kDirectUnits = (BlockWriter::kMaxPiece - 4 - 2 - kMarker) / 3;
    if (!text || *text == 0)
        return writeString16(*out, text);
    char* at = out->room(BlockWriter::kMaxPiece);
    char* end = at + 4;
    for (std::size_t unit = 0; text[unit] != 0;)
    {
        if (unit >= kDirectUnits)
            return writeString16(*out, text);
        if (text[unit] < 0x80)
            *end++ = static_cast<char>(text[unit++]);
        else
            // The text is terminated: the unit after a high surrogate can
            // always be read.
            end = encodeUtf8(end, text, unit, SIZE_MAX);
    }
    *end++ = 0;
    std::memcpy(end, FStreamer::kUtf8Marker, kMarker);
    end += kMarker;
    FStreamer::storeValue(at, static_cast<std::int32_t>(end - (at + 4)), out->byteSwap != 0);
    out->commit(end);
    return true;
}

bool FBinaryAttrArchive::writeAttributes(FAttributes* set)
{
    const FAttributeList& list = set->getList();
    const std::int32_t total = list.count();
    CmObject* const* values = list.sortedValues();
    out->putValue(total);
    for (std::int32_t i = 0; i < total; ++i)
    {
        // The values lie apart in memory: the next one is fetched while
        // this one is written.
        if (i + 1 < total)
            __builtin_prefetch(values[i + 1]);
        auto* value = static_cast<FStringIDAttribute*>(values[i]);
        const std::uint16_t type = value->getType();
        if (!writeName(value->getName()))
            return false;
        out->putValue(type);
        bool done = true;
        switch (type)
        {
        case FAttributeValue::kInteger:
            out->putValue(value->getInt64());
            break;
        case FAttributeValue::kFloat:
            out->putValue(value->getDouble());
            break;
        case FAttributeValue::kText:
        {
            const FAttributeValue::StoredText text = value->storedText();
            done = text.wide ? writeText16(text.text16()) : writeText8(text.text8());
            break;
        }
        case FAttributeValue::kObject:
            done = writeObjectValue(value->getCmObject());
            break;
        default:
            // Interfaces and raw pointers leave only their name and type.
            break;
        }
        if (!done)
            return false;
    }
    return true;
}

void FBinaryAttrArchive::writeCode(std::int16_t code, std::int32_t count)
{
    out->putValue(code);
    out->putValue(count);
}

FBinaryAttrArchive::ObjectKind FBinaryAttrArchive::classify(const CmObject* object)
{
    if (isExactly<FAttributes>(object))
        return ObjectKind::Set;
    if (isExactly<CmBuffer>(object) || isExactly<FAttrBuffer>(object) || isExactly<FMemoryStream>(object))
        return ObjectKind::Block;
    if (isExactly<FIntList>(object))
        return ObjectKind::Integers;
    if (isExactly<FFloatList>(object))
        return ObjectKind::Doubles;
    if (isExactly<FStringList>(object))
        return ObjectKind::Texts;
    if (isExactly<FSubList>(object))
        return ObjectKind::Sets;
    if (isExactly<FObjectList>(object))
        return ObjectKind::Objects;
    if (dynamic_cast<const FAttrList*>(object))
        return ObjectKind::OtherList;
    if (dynamic_cast<const FXmlReference*>(object))
        return ObjectKind::Mention;
    return ObjectKind::Object;
}

bool FBinaryAttrArchive::writeObjectValue(CmObject* object)
{
    const ObjectKind kind = kinds->of(object, classify);
    switch (kind)
    {
    case ObjectKind::Set:
        out->putValue(std::int16_t{kNestedSet});
        return writeAttributes(static_cast<FAttributes*>(object));
    case ObjectKind::Block:
    {
        const void* data = nullptr;
        std::uint32_t size = 0;
        FAttributes::binaryBlockOf(object, data, size);
        if (!data)
            size = 0;
        out->putValue(std::int16_t{kBlock});
        out->putValue(size);
        if (size > 0)
            out->put(data, size);
        return true;
    }
    case ObjectKind::Integers:
    {
        auto* items = static_cast<FIntList*>(object);
        items->rewind();
        writeCode(kIntList, items->count());
        for (std::int32_t i = 0; i < items->count(); ++i)
            out->putValue(items->at(i));
        return true;
    }
    case ObjectKind::Doubles:
    {
        auto* items = static_cast<FFloatList*>(object);
        items->rewind();
        writeCode(kFloatList, items->count());
        for (std::int32_t i = 0; i < items->count(); ++i)
            out->putValue(items->at(i));
        return true;
    }
    case ObjectKind::Texts:
    {
        auto* items = static_cast<FStringList*>(object);
        items->rewind();
        writeCode(kStringList, items->count());
        for (std::int32_t i = 0; i < items->count(); ++i)
            if (!writeString16(*out, items->at(i)))
                return false;
        return true;
    }
    case ObjectKind::Sets:
    {
        auto* sets = static_cast<FSubList*>(object);
        sets->rewind();
        writeCode(kSubList, sets->count());
        for (std::int32_t i = 0; i < sets->count(); ++i)
            if (!writeAttributes(sets->at(i)))
                return false;
        return true;
    }
    case ObjectKind::Objects:
    {
        auto* items = static_cast<FObjectList*>(object);
        items->rewind();
        writeCode(kObjectList, items->count());
        for (std::int32_t i = 0; i < items->count(); ++i)
            if (!writeObjectOrMention(items->at(i)))
                return false;
        return true;
    }
    case ObjectKind::OtherList:
        static_cast<FAttrList*>(object)->rewind();
        break;
    case ObjectKind::Mention:
    case ObjectKind::Object:
        break;
    }
    return writeObjectOrMention(object);
}

void FBinaryAttrArchive::writeMention(std::int64_t id)
{
    out->putValue(std::int16_t{kMention});
    out->putValue(id);
}

bool FBinaryAttrArchive::writeObjectOrMention(CmObject* object)
{
    if (kinds->of(object, classify) == ObjectKind::Mention)
    {
        auto* mention = static_cast<FXmlReference*>(object);
        if (!mention->getTarget())
        {
            writeMention(mention->getID());
            return true;
        }
        object = mention->getTarget();
    }
    if (const auto found = written.find(object); found != written.end())
    {
        writeMention(found->second);
        return true;
    }
    const std::int64_t id = FXmlObject::idOf(object);
    written.emplace(object, id);
    out->putValue(std::int16_t{kRecord});
    return writeRecord(object, id);
}

bool FBinaryAttrArchive::writeRecord(CmObject* object, std::int64_t id)
{
    // A record still holding its stored state is written as stored, so a
    // tree read and written again keeps it unchanged; a resolved record as
    // its live object.
    if (auto* instance = dynamic_cast<FXmlInstance*>(object))
    {
        if (FAttributes* stored = instance->getAttributes())
        {
            const FString& className = instance->getClassName();
            if (!out->writeStr8(className.isEmpty() ? nullptr : className.text8()))
                return false;
            out->putValue(id);
            return writeAttributes(stored);
        }
        object = instance->getObject();
        if (!object)
            return false;
    }
    FAttributes* state = new FAttributes;
    if (!object->storeAttributes(state))
    {
        state->release();
        return false;
    }
    bool done = out->writeStr8(FXmlObject::storedClassNameOf(object));
    if (done)
    {
        out->putValue(id);
        done = writeAttributes(state);
    }
    state->release();
    return done;
}

// ---- Reading ----

FStringIDAttribute* FBinaryAttrArchive::ReadName::makeValue()
{
    return view ? new FStringIDAttribute(view) : new FStringIDAttribute(text);
}

FStringIDAttribute* FBinaryAttrArchive::ReadName::makeValue(std::size_t textBytes)
{
    return view ? FStringIDAttribute::withTextRoom(view, textBytes)
                : FStringIDAttribute::withTextRoom(text, textBytes);
}

FStringIDAttribute* FBinaryAttrArchive::ReadName::makeValueWithObjectRoom(std::size_t objectBytes)
{
    return view ? FStringIDAttribute::withObjectRoom(view, objectBytes)
                : FStringIDAttribute::withObjectRoom(text, objectBytes);
}

const char* FBinaryAttrArchive::ReadName::key()
{
    return view ? view : text.text8();
}

bool FBinaryAttrArchive::read(FAttributes* target)
{
    if (mode != kReading || !stream || !target)
        return false;
    records.clear();
    pending.clear();
    rings.clear();
    refusedClass = false;
    bool done = false;
    {
        BlockReader reader(*stream);
        in = &reader;
        done = readAttributes(target, 0) && !refusedClass;
        in = nullptr;
    }
    // Records that would hold themselves are left unresolved, so that they
    // are freed with the tree.
    const bool ring = rings.holdsItself();
    // The tables hold references of their own: a set dropped on the way
    // takes its records and mentions with it.
    for (FXmlReference* mention : pending)
    {
        const auto found = ring ? records.end() : records.find(mention->getID());
        if (found == records.end())
            done = false;
        else
            mention->setTarget(found->second);
        mention->release();
    }
    rings.clear();
    pending.clear();
    for (const auto& entry : records)
        entry.second->release();
    records.clear();
    return done;
}

bool FBinaryAttrArchive::readName(ReadName& name)
{
    // Names are kept 8-bit. A plain 8-bit name, nearly every one, goes from
    // the stream's bytes into the value it names without a copy of its own.
    if (BlockReader::TextView seen; in->peekText(seen) && !seen.utf8)
    {
        name.view = seen.content;
        in->take(seen.bytes);
        return true;
    }
    name.view = nullptr;
    if (!in->readString(name.text))
        return false;
    name.text.text8();
    return true;
}

std::int32_t FBinaryAttrArchive::roomToMake(std::int32_t count) const
{
    // As far as the bytes left can hold the values (an attribute takes 6
    // bytes at least) and at most for a few hundred, so that damaged counts
    // in sets nested deep cannot make the reader allocate; larger sets grow
    // as their values arrive.
    constexpr std::int32_t kSmallestAttribute = 6;
    constexpr std::int64_t kRoomAtOnce = 256;
    constexpr std::int64_t kRoomUnseen = 8;
    const std::int64_t left = in->bytesLeft();
    std::int64_t room = left >= 0 ? left / kSmallestAttribute : kRoomUnseen;
    if (room > kRoomAtOnce)
        room = kRoomAtOnce;
    return count <= 0 ? 0 : static_cast<std::int32_t>(count < room ? count : room);
}

bool FBinaryAttrArchive::readAttributes(FAttributes* target, std::int32_t depth)
{
    if (depth > kMaxDepth)
        return false;
    std::int32_t count = 0;
    if (!in->read(count))
        return false;
    if (const std::int32_t room = roomToMake(count); room > 0)
        target->list.reserve(target->list.count() + room);
    return readValues(target, count, depth);
}

bool FBinaryAttrArchive::readValues(FAttributes* target, std::int32_t count, std::int32_t depth)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        ReadName name;
        std::int16_t type = 0;
        // Valid data never ends early; a damaged count stops here instead
        // of looping over a stream that has nothing left.
        if (!readName(name) || !in->read(type))
            return false;
        // Plain values take the name and text as read: the reader copies
        // neither into the value.
        switch (type)
        {
        case FAttributeValue::kInteger:
        {
            std::int64_t value = 0;
            if (!in->read(value))
                return false;
            FStringIDAttribute* element = name.makeValue();
            element->setInt64(value);
            target->list.add(element);
            break;
        }
        case FAttributeValue::kFloat:
        {
            double value = 0;
            if (!in->read(value))
                return false;
            FStringIDAttribute* element = name.makeValue();
            element->setDouble(value);
            target->list.add(element);
            break;
        }
        case FAttributeValue::kText:
        {
            // An empty text is a value like any other: an object stored with
            // one (an empty CmString) is made again from it.
            if (BlockReader::TextView seen; in->peekText(seen))
            {
                FStringIDAttribute* element = readTextInPlace(name, seen);
                if (!element && *seen.content == 0)
                {
                    element = name.makeValue();
                    if (seen.utf8)
                        element->setWideString(u"", false);
                    else
                        element->setString("", false);
                }
                if (element)
                {
                    in->take(seen.bytes);
                    target->list.add(element);
                    break;
                }
            }
            String text;
            if (!in->readString(text))
                return false;
            FStringIDAttribute* element = name.makeValue();
            element->takeString(text);
            target->list.add(element);
            break;
        }
        case FAttributeValue::kObject:
            if (!readObjectValue(target, name, depth))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

FStringIDAttribute* FBinaryAttrArchive::readTextInPlace(ReadName& name, const BlockReader::TextView& seen)
{
    // The text goes straight from the stream's bytes into the block of its
    // value, as String::read would have read it.
    const std::size_t length = std::strlen(seen.content);
    if (length == 0)
        return nullptr;
    if (!seen.utf8)
    {
        FStringIDAttribute* element = name.makeValue(length + 1);
        std::memcpy(element->textRoom(), seen.content, length + 1);
        element->holdTextRoom(false);
        return element;
    }
    // A byte never gives more than one 16-bit unit; the bytes go with their
    // terminator, whose place is known. Bytes that are not UTF-8 are left to
    // the stream's own reading, which reports them.
    const int room = static_cast<int>(length) + 1;
    FStringIDAttribute* element = name.makeValue(static_cast<std::size_t>(room) * sizeof(char16_t));
    auto* units = reinterpret_cast<char16_t*>(element->textRoom());
    if (MultiByteToWideChar(CP_UTF8, 0, seen.content, room, units, room) <= 0)
    {
        element->release();
        return nullptr;
    }
    if (units[0] == 0)
    {
        element->release();
        return nullptr;
    }
    element->holdTextRoom(true);
    return element;
}

bool FBinaryAttrArchive::appendObject(FAttributes* target, ReadName& name, CmObject* object)
{
    FStringIDAttribute* element = name.makeValue();
    element->setObject(object, FAttributeValue::kOwned);
    return target->list.add(element);
}

FAttributes* FBinaryAttrArchive::readSet(std::int32_t depth)
{
    // The set is made with room for its values' array, once their count is
    // known.
    if (depth + 1 > kMaxDepth)
        return nullptr;
    std::int32_t count = 0;
    if (!in->read(count))
        return nullptr;
    const std::int32_t room = roomToMake(count);
    FAttributes* set = room > 0 ? FAttributes::withListRoom(room) : new FAttributes;
    if (readValues(set, count, depth + 1))
        return set;
    set->release();
    return nullptr;
}

bool FBinaryAttrArchive::readObjectValue(FAttributes* target, ReadName& name, std::int32_t depth)
{
    // Lists of numbers and nested sets go through the tree's setters, which
    // find the value of the name; every other object is appended under the
    // name as read.
    std::int16_t code = 0;
    if (!in->read(code))
        return false;
    std::int32_t count = 0;
    switch (code)
    {
    case kNestedSet:
        // A nested set that fails is dropped; reading goes on.
        if (FAttributes* set = readSet(depth))
            target->setObject(name.key(), set, true);
        return true;
    case kIntList:
    {
        if (!in->read(count))
            return false;
        const char* key = name.key();
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::int64_t value = 0;
            if (!in->read(value))
                return false;
            target->appendInt(key, value);
        }
        return true;
    }
    case kFloatList:
    {
        if (!in->read(count))
            return false;
        const char* key = name.key();
        for (std::int32_t i = 0; i < count; ++i)
        {
            double value = 0;
            if (!in->read(value))
                return false;
            target->appendFloat(key, value);
        }
        return true;
    }
    case kStringList:
    case kUtf8StringList:
        return readStringList(target, name, code == kUtf8StringList);
    case kSubList:
    {
        if (!in->read(count))
            return false;
        auto* sets = new FSubList;
        appendObject(target, name, sets);
        for (std::int32_t i = 0; i < count; ++i)
        {
            FAttributes* set = readSet(depth);
            if (!set)
                return false;
            sets->append(set);
        }
        return true;
    }
    case kBlock:
        return readBlock(target, name);
    case kRecord:
        // A record that fails to read is dropped; reading goes on.
        if (FXmlInstance* record = readRecord(depth))
            appendObject(target, name, record);
        return true;
    case kMention:
        if (FXmlReference* mention = readMention())
            return appendObject(target, name, mention);
        return false;
    case kObjectList:
    {
        if (!in->read(count))
            return false;
        auto* items = new FObjectList(true);
        appendObject(target, name, items);
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::int16_t itemCode = 0;
            if (!in->read(itemCode))
                return false;
            if (itemCode == kRecord)
            {
                FXmlInstance* record = readRecord(depth);
                if (!record)
                    return false;
                items->append(record);
            }
            else if (itemCode == kMention)
            {
                FXmlReference* mention = readMention();
                if (!mention)
                    return false;
                items->append(mention);
            }
        }
        return true;
    }
    case kArchivedObjects:
        return readArchivedObjects(target, name);
    case kArchivedObject:
        return readArchivedObject(target, name.key());
    case kNamedObjects:
        return readNamedObjects(target, name, depth);
    case kNamedObject:
        return readNamedObject(target, name, depth);
    default:
        return true;
    }
}

bool FBinaryAttrArchive::readStringList(FAttributes* target, ReadName& name, bool utf8)
{
    std::int32_t count = 0;
    if (!in->read(count))
        return false;
    auto* texts = new FStringList(true);
    appendObject(target, name, texts);
    for (std::int32_t i = 0; i < count; ++i)
    {
        String text;
        if (!in->readString(text))
            return false;
        if (!text.isWideString())
        {
            // 8-bit texts are widened: with the system code page, or as
            // UTF-8 for the lists written that way.
            if (utf8)
            {
                const String narrow(text);
                text.fromUtf8(narrow.text8());
            }
            else
                text.text16();
        }
        texts->append(text.isEmpty() ? u"" : text.text16());
    }
    return true;
}

bool FBinaryAttrArchive::readBlock(FAttributes* target, ReadName& name)
{
    std::int32_t size = 0;
    if (!in->read(size) || size < 0)
        return false;
    if (const std::uint8_t* bytes = in->take(size))
    {
        // All of it at hand: one block for the value, its stream and the
        // stream's bytes.
        FStringIDAttribute* element = name.makeValueWithObjectRoom(FMemoryStream::roomFor(size));
        element->setObject(FMemoryStream::withBytesIn(*element->objectBlock(), bytes, size),
                           FAttributeValue::kOwned);
        return target->list.add(element);
    }
    auto* block = new FMemoryStream;
    // The block grows as bytes arrive, so a damaged size cannot make the
    // reader allocate more than the stream holds. Trees hold many small
    // blocks: one that fits a chunk is allocated once, at its size.
    in->sync();
    std::uint8_t chunk[4096];
    block->reserve(size < static_cast<std::int32_t>(sizeof chunk) ? size : sizeof chunk);
    for (std::int32_t left = size; left > 0;)
    {
        const std::int32_t wanted = left < static_cast<std::int32_t>(sizeof chunk) ? left : sizeof chunk;
        if (stream->readRaw(chunk, wanted) != wanted || block->writeRaw(chunk, wanted) != wanted)
        {
            in->resume();
            block->release();
            return false;
        }
        left -= wanted;
    }
    in->resume();
    // A larger block grew in steps of 4096 bytes and keeps no slack.
    block->shrinkToFit();
    block->rewind();
    return appendObject(target, name, block);
}

FXmlInstance* FBinaryAttrArchive::readRecord(std::int32_t depth)
{
    String className;
    std::int64_t id = 0;
    if (!in->readString(className) || !in->read(id))
        return nullptr;
    if (classFilter && !classFilter(className.text8()))
    {
        refusedClass = true;
        return nullptr;
    }
    const std::size_t inRings = rings.begin();
    FAttributes* set = readSet(depth);
    rings.end();
    if (!set)
        return nullptr;
    auto* record = new FXmlInstance(id, className.text8(), set);
    if (records.emplace(id, record).second)
    {
        record->addRef();
        rings.named(id, inRings);
    }
    // Both callers keep a record read in the set or list it stands in.
    rings.held(inRings);
    return record;
}

FXmlReference* FBinaryAttrArchive::readMention()
{
    std::int64_t id = 0;
    if (!in->read(id))
        return nullptr;
    auto* mention = new FXmlReference(id);
    mention->addRef();
    pending.push_back(mention);
    rings.mentioned(id);
    return mention;
}

bool FBinaryAttrArchive::readArchivedObjects(FAttributes* target, ReadName& name)
{
    std::int32_t count = 0;
    if (!objectArchive || classFilter || !in->read(count))
        return false;
    auto* items = new FObjectList(true);
    appendObject(target, name, items);
    // The object archive reads the stream itself.
    in->sync();
    const bool done = readArchivedItems(items, count);
    in->resume();
    return done;
}

bool FBinaryAttrArchive::readArchivedItems(FObjectList* items, std::int32_t count)
{
    for (std::int32_t added = 0; added < count;)
    {
        const std::int64_t before = stream->tell();
        CmObject* object = objectArchive->readContainedObject(nullptr);
        const std::int32_t status = objectArchive->status();
        if (status == FObjectArchive::kObjectUnreadable || status == FObjectArchive::kEntryUnreadable)
        {
            // An object that could not be read is skipped and the next one
            // stands in for it, as long as the stream moves on.
            if (object)
                object->release();
            objectArchive->resetStatus();
            if (stream->tell() <= before)
                return false;
            continue;
        }
        if (status != FObjectArchive::kOk)
        {
            if (object)
                object->release();
            return false;
        }
        if (object)
            items->append(object);
        ++added;
    }
    return true;
}

bool FBinaryAttrArchive::readArchivedObject(FAttributes* target, const char* name)
{
    if (!objectArchive || classFilter)
        return false;
    // The object archive reads the stream itself.
    in->sync();
    CmObject* object = objectArchive->readContainedObject(nullptr);
    in->resume();
    const std::int32_t status = objectArchive->status();
    if (status == FObjectArchive::kObjectUnreadable || status == FObjectArchive::kEntryUnreadable)
        objectArchive->resetStatus();
    if (object && status == FObjectArchive::kOk)
        target->replaceObject(name, object, true);
    else if (object)
        object->release();
    return true;
}

CmObject* FBinaryAttrArchive::readNamedClassObject(std::int32_t depth, bool& classRead)
{
    String className;
    classRead = in->readString(className);
    if (!classRead)
        return nullptr;
    if (classFilter && !classFilter(className.text8()))
    {
        refusedClass = true;
        classRead = false;
        return nullptr;
    }
    FAttributes* set = readSet(depth);
    if (!set)
        return nullptr;
    ClassFactory* factory = ClassFactory::instance();
    FUnknown* created = factory ? factory->createByName(className.text8()) : nullptr;
    CmObject* object = unknownToCmObject(created);
    if (!object && created)
        created->release();
    if (object && !object->restoreAttributes(set))
    {
        object->release();
        object = nullptr;
    }
    set->release();
    return object;
}

bool FBinaryAttrArchive::readNamedObjects(FAttributes* target, ReadName& name, std::int32_t depth)
{
    std::int32_t count = 0;
    if (!in->read(count))
        return false;
    auto* items = new FObjectList(true);
    appendObject(target, name, items);
    for (std::int32_t i = 0; i < count; ++i)
    {
        bool classRead = false;
        if (CmObject* object = readNamedClassObject(depth, classRead))
            items->append(object);
        else if (!classRead)
            return false;
    }
    return true;
}

bool FBinaryAttrArchive::readNamedObject(FAttributes* target, ReadName& name, std::int32_t depth)
{
    bool classRead = false;
    if (CmObject* object = readNamedClassObject(depth, classRead))
        appendObject(target, name, object);
    return true;
}
