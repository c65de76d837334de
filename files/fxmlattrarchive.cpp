#include "files/fxmlattrarchive.h"

#include "base/buffer.h"
#include "base/cmbuffer.h"
#include "base/ffiletype.h"
#include "base/fstream.h"
#include "files/bufferpool.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"
#include "files/xmlescape.h"
#include "files/xmlobjectreader.h"
#include "platform/win32.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace
{

// The writers' working buffers come from one pool, so that writing many
// documents does not allocate for each.
BufferPool& writerPool()
{
    static BufferPool pool;
    return pool;
}

// Output is collected in blocks of this size before it goes to the stream.
constexpr std::int32_t kOutputBlock = 64 * 1024;
constexpr std::int32_t kHexDigitsPerLine = 64;

template <class T> bool isExactly(const CmObject* object)
{
    return typeid(*object) == typeid(T);
}

// Writes one document: lines go into a block taken from the pool and on to
// the stream whenever the block fills, each write checked. Objects written
// so far are kept with their ids; deep objects wait in a queue.
class DocumentWriter
{
public:
    explicit DocumentWriter(FStream* stream) : stream(stream) { writerPool().acquire(out, kOutputBlock); }
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;
    ~DocumentWriter()
    {
        for (CmObject* object : pending)
            object->release();
        writerPool().release(out);
    }

    void line(std::int32_t level, const char* text);
    void emptyLine() { put("\r\n", 2); }
    // <root name="N" ID="n"/> for a root reference, which queues the object.
    void writeRootReference(const ConstString& name, CmObject* object);
    // <root name="N">, the object's state, </root>.
    bool writeRootObject(const ConstString& name, CmObject* object);
    bool writeAttributes(FAttributes* set, std::int32_t level);
    // Marks the object as written (with its id) and queues it for writing
    // after the document's attributes, unless it was written already.
    void queue(CmObject* object);
    bool drainPending();
    // True when every byte reached the stream.
    bool finish();

private:
    void put(const char* bytes, std::int32_t count);
    void put(const char* text) { put(text, static_cast<std::int32_t>(std::strlen(text))); }
    void indent(std::int32_t level);
    void putInteger(std::int64_t value);
    void putDouble(double value);
    void putEscaped8(const char* text);
    void putEscaped16(const char16_t* text);
    void putNameAttribute(const ConstString& name);
    void flush();

    bool writeValue(FStringIDAttribute* value, std::int32_t level);
    bool writeList(const ConstString& name, FAttrList* items, std::int32_t level);
    void writeBlock(const ConstString& name, CmObject* block, std::int32_t level);
    bool writeObjectValue(const ConstString& name, CmObject* object, std::int32_t level);
    // A further mention of an object: the element's head (name and type)
    // was written; the id closes it.
    void writeMention(const ConstString* name, std::int64_t id, std::int32_t level);
    // The object element, with the name when given.
    bool writeObject(CmObject* object, std::int64_t id, const ConstString* name, std::int32_t level);

    FStream* stream;
    Buffer out;
    bool failed = false;
    std::unordered_map<const CmObject*, std::int64_t> written;
    std::deque<CmObject*> pending;
};

void DocumentWriter::put(const char* bytes, std::int32_t count)
{
    if (failed)
        return;
    if (!out.put(bytes, count))
    {
        failed = true;
        return;
    }
    if (out.getFillSize() >= kOutputBlock)
        flush();
}

void DocumentWriter::flush()
{
    const std::int32_t size = out.getFillSize();
    if (!failed && size > 0 && stream->writeRaw(out.getData(), size) != size)
        failed = true;
    out.setFillSize(0);
}

bool DocumentWriter::finish()
{
    flush();
    return !failed;
}

void DocumentWriter::indent(std::int32_t level)
{
    static constexpr char blanks[] = "                                                ";
    for (std::int32_t left = level * 3; left > 0;)
    {
        const std::int32_t chunk = left < 48 ? left : 48;
        put(blanks, chunk);
        left -= chunk;
    }
}

void DocumentWriter::line(std::int32_t level, const char* text)
{
    indent(level);
    put(text);
    put("\r\n", 2);
}

void DocumentWriter::putInteger(std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    put(digits, static_cast<std::int32_t>(result.ptr - digits));
}

void DocumentWriter::putDouble(double value)
{
    char digits[96];
    const int length = _snprintf(digits, sizeof digits, "%.50g", value);
    if (length > 0)
        put(digits, length);
}

void DocumentWriter::putEscaped8(const char* text)
{
    if (!failed && !escapeText8(out, text ? text : "", false))
        failed = true;
}

void DocumentWriter::putEscaped16(const char16_t* text)
{
    if (!failed && !escapeText16(out, text ? text : u""))
        failed = true;
}

void DocumentWriter::putNameAttribute(const ConstString& name)
{
    put(" name=\"");
    putEscaped8(name.text8());
    put("\"");
}

bool DocumentWriter::writeAttributes(FAttributes* set, std::int32_t level)
{
    const FAttributeList& list = set->getList();
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (!writeValue(list.at(i), level))
            return false;
    return !failed;
}

bool DocumentWriter::writeValue(FStringIDAttribute* value, std::int32_t level)
{
    const ConstString& name = value->getName();
    switch (value->getType())
    {
    case FAttributeValue::kInteger:
        indent(level);
        put("<int");
        putNameAttribute(name);
        put(" value=\"");
        putInteger(value->getInt64());
        put("\"/>\r\n");
        return true;
    case FAttributeValue::kFloat:
        indent(level);
        put("<float");
        putNameAttribute(name);
        put(" value=\"");
        putDouble(value->getDouble());
        put("\"/>\r\n");
        return true;
    case FAttributeValue::kText:
        indent(level);
        put("<string");
        putNameAttribute(name);
        put(" value=\"");
        if (value->isWideString())
        {
            putEscaped16(value->text16());
            put("\" wide=\"true\"/>\r\n");
        }
        else
        {
            putEscaped8(value->text8());
            put("\"/>\r\n");
        }
        return true;
    case FAttributeValue::kObject:
        if (CmObject* object = value->getCmObject())
            return writeObjectValue(name, object, level);
        return true;
    default:
        // Interfaces and raw pointers have no stored form.
        return true;
    }
}

bool DocumentWriter::writeObjectValue(const ConstString& name, CmObject* object, std::int32_t level)
{
    if (isExactly<FAttributes>(object))
    {
        indent(level);
        put("<member");
        putNameAttribute(name);
        put(">\r\n");
        if (!writeAttributes(static_cast<FAttributes*>(object), level + 1))
            return false;
        line(level, "</member>");
        return true;
    }
    if (isExactly<CmBuffer>(object) || isExactly<FAttrBuffer>(object) || isExactly<FMemoryStream>(object))
    {
        writeBlock(name, object, level);
        return true;
    }
    if (auto* items = dynamic_cast<FAttrList*>(object))
        return writeList(name, items, level);
    if (auto* mention = dynamic_cast<FXmlReference*>(object))
    {
        if (!mention->getTarget())
        {
            writeMention(&name, mention->getID(), level);
            return true;
        }
        object = mention->getTarget();
    }
    if (const auto found = written.find(object); found != written.end())
    {
        writeMention(&name, found->second, level);
        return true;
    }
    const std::int64_t id = FXmlObject::idOf(object);
    written.emplace(object, id);
    if (level < FXmlAttrArchive::kMaxInlineDepth)
        return writeObject(object, id, &name, level);
    object->addRef();
    pending.push_back(object);
    writeMention(&name, id, level);
    return true;
}

void DocumentWriter::writeMention(const ConstString* name, std::int64_t id, std::int32_t level)
{
    indent(level);
    if (name)
    {
        put("<obj");
        putNameAttribute(*name);
        put(" ID=\"");
    }
    else
        put("<item value=\"");
    putInteger(id);
    put("\"/>\r\n");
}

bool DocumentWriter::writeList(const ConstString& name, FAttrList* items, std::int32_t level)
{
    items->rewind();
    const std::int32_t count = items->count();
    if (count == 0)
        return true;
    // The list's kind is looked up once, not for every item.
    enum class Kind
    {
        Integers,
        Doubles,
        Texts,
        Sets,
        Objects
    };
    Kind kind;
    const char* type = nullptr;
    if (dynamic_cast<FIntList*>(items))
        kind = Kind::Integers, type = "int";
    else if (dynamic_cast<FFloatList*>(items))
        kind = Kind::Doubles, type = "float";
    else if (dynamic_cast<FStringList*>(items))
        kind = Kind::Texts, type = "string";
    else if (dynamic_cast<FSubList*>(items))
        kind = Kind::Sets, type = "list";
    else if (dynamic_cast<FObjectList*>(items))
        kind = Kind::Objects, type = "obj";
    else
        return true;
    indent(level);
    put("<list");
    putNameAttribute(name);
    put(" type=\"");
    put(type);
    put("\">\r\n");
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (kind == Kind::Integers)
        {
            indent(level + 1);
            put("<item value=\"");
            putInteger(static_cast<FIntList*>(items)->at(i));
            put("\"/>\r\n");
        }
        else if (kind == Kind::Doubles)
        {
            indent(level + 1);
            put("<item value=\"");
            putDouble(static_cast<FFloatList*>(items)->at(i));
            put("\"/>\r\n");
        }
        else if (kind == Kind::Texts)
        {
            indent(level + 1);
            put("<item value=\"");
            putEscaped16(static_cast<FStringList*>(items)->at(i));
            put("\"/>\r\n");
        }
        else if (kind == Kind::Sets)
        {
            line(level + 1, "<item>");
            if (!writeAttributes(static_cast<FSubList*>(items)->at(i), level + 2))
                return false;
            line(level + 1, "</item>");
        }
        else
        {
            CmObject* item = static_cast<FObjectList*>(items)->at(i);
            if (auto* mention = dynamic_cast<FXmlReference*>(item))
            {
                if (!mention->getTarget())
                {
                    writeMention(nullptr, mention->getID(), level + 1);
                    continue;
                }
                item = mention->getTarget();
            }
            if (const auto found = written.find(item); found != written.end())
            {
                writeMention(nullptr, found->second, level + 1);
                continue;
            }
            const std::int64_t id = FXmlObject::idOf(item);
            written.emplace(item, id);
            if (!writeObject(item, id, nullptr, level + 1))
                return false;
        }
    }
    line(level, "</list>");
    return !failed;
}

void DocumentWriter::writeBlock(const ConstString& name, CmObject* block, std::int32_t level)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const void* data = nullptr;
    std::uint32_t size = 0;
    FAttributes::binaryBlockOf(block, data, size);
    indent(level);
    put("<bin");
    putNameAttribute(name);
    put(">\r\n");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    char hexLine[kHexDigitsPerLine];
    for (std::uint32_t offset = 0; bytes && offset < size;)
    {
        std::int32_t length = 0;
        for (; length < kHexDigitsPerLine && offset < size; ++offset)
        {
            hexLine[length++] = digits[bytes[offset] >> 4];
            hexLine[length++] = digits[bytes[offset] & 0x0F];
        }
        for (std::int32_t tab = 0; tab <= level; ++tab)
            put("\t", 1);
        put(hexLine, length);
        put("\r\n", 2);
    }
    line(level, "</bin>");
}

bool DocumentWriter::writeObject(CmObject* object, std::int64_t id, const ConstString* name,
                                 std::int32_t level)
{
    FAttributes* state = nullptr;
    const char* className = nullptr;
    FString storedClass;
    // A record still holding its stored state is written as stored, so a
    // document read and written again keeps it unchanged.
    if (auto* instance = dynamic_cast<FXmlInstance*>(object))
    {
        if (FAttributes* stored = instance->getAttributes())
        {
            stored->addRef();
            state = stored;
            storedClass.assign(instance->getClassName());
            className = storedClass.text8();
        }
        else if (!(object = instance->getObject()))
            return false;
    }
    if (!state)
    {
        state = new FAttributes;
        if (!object->storeAttributes(state))
        {
            state->release();
            return false;
        }
        className = FXmlObject::storedClassNameOf(object);
    }
    indent(level);
    put("<obj class=\"");
    put(className ? className : "");
    put("\"");
    if (name)
        putNameAttribute(*name);
    put(" ID=\"");
    putInteger(id);
    put("\">\r\n");
    const bool done = writeAttributes(state, level + 1);
    state->release();
    if (!done)
        return false;
    line(level, "</obj>");
    return !failed;
}

void DocumentWriter::queue(CmObject* object)
{
    if (auto* mention = dynamic_cast<FXmlReference*>(object); mention && mention->getTarget())
        object = mention->getTarget();
    if (written.count(object))
        return;
    written.emplace(object, FXmlObject::idOf(object));
    object->addRef();
    pending.push_back(object);
}

bool DocumentWriter::drainPending()
{
    if (pending.empty())
        return true;
    emptyLine();
    while (!pending.empty())
    {
        CmObject* object = pending.front();
        pending.pop_front();
        const bool done = writeObject(object, written[object], nullptr, 1);
        object->release();
        if (!done)
            return false;
        emptyLine();
    }
    return !failed;
}

void DocumentWriter::writeRootReference(const ConstString& name, CmObject* object)
{
    indent(2);
    put("<root");
    putNameAttribute(name);
    put(" ID=\"");
    putInteger(FXmlObject::idOf(object));
    put("\"/>\r\n");
    queue(object);
}

bool DocumentWriter::writeRootObject(const ConstString& name, CmObject* object)
{
    auto* state = new FAttributes;
    if (!object->storeAttributes(state))
    {
        state->release();
        return false;
    }
    indent(2);
    put("<root");
    putNameAttribute(name);
    put(">\r\n");
    const bool done = writeAttributes(state, 3);
    state->release();
    if (!done)
        return false;
    line(2, "</root>");
    return !failed;
}

void rootLine(DocumentWriter& writer, const char* rootName, bool closing)
{
    std::string text(closing ? "</" : "<");
    text += rootName ? rootName : "";
    text += ">";
    writer.line(0, text.c_str());
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

} // namespace

FXmlAttrArchive::~FXmlAttrArchive()
{
    writerPool().trim(0);
}

void FXmlAttrArchive::addRootObject(const char* name, CmObject* object)
{
    rootObjects.setObject(name, object, 0, FAttributeList::kAppend);
}

bool FXmlAttrArchive::writeDocument(const char* rootName, FAttributes* set)
{
    if (mode != kWriting || !stream || !set)
        return false;
    DocumentWriter writer(stream);
    writer.line(0, kDeclaration);
    rootLine(writer, rootName, false);
    if (!writer.writeAttributes(set, 1) || !writer.drainPending())
        return writer.finish(), false;
    rootLine(writer, rootName, true);
    return writer.finish();
}

bool FXmlAttrArchive::writeRootObjects(const char* rootName)
{
    if (mode != kWriting || !stream)
        return false;
    DocumentWriter writer(stream);
    writer.line(0, kDeclaration);
    rootLine(writer, rootName, false);
    writer.line(1, "<rootObjects>");
    for (std::int32_t i = 0; i < rootReferences.count(); ++i)
    {
        FStringIDAttribute* entry = rootReferences.at(i);
        CmObject* object = entry->getType() == FAttributeValue::kObject ? entry->getCmObject() : nullptr;
        if (!object)
            return writer.finish(), false;
        writer.writeRootReference(entry->getName(), object);
    }
    for (std::int32_t i = 0; i < rootObjects.count(); ++i)
    {
        FStringIDAttribute* entry = rootObjects.at(i);
        CmObject* object = entry->getType() == FAttributeValue::kObject ? entry->getCmObject() : nullptr;
        if (!object || !writer.writeRootObject(entry->getName(), object))
            return writer.finish(), false;
    }
    writer.line(1, "</rootObjects>");
    if (!writer.drainPending())
        return writer.finish(), false;
    rootLine(writer, rootName, true);
    return writer.finish();
}

bool FXmlAttrArchive::readObject(const char* rootName, FAttributes* target)
{
    if (mode != kReading || !stream || !target || !rootName)
        return false;
    XmlObjectReader reader(*this, rootName, target, nullptr);
    return reader.read(false);
}

bool FXmlAttrArchive::readRootObjects(const char* rootName, const char* onlyRoot, bool macEntities)
{
    if (mode != kReading || !stream || !rootName)
        return false;
    XmlObjectReader reader(*this, rootName, nullptr, onlyRoot);
    return reader.read(macEntities);
}

bool FXmlAttrArchive::restoreRootObject(const char* name, CmObject* object)
{
    FStringIDAttribute* entry = rootObjects.find(name);
    auto* set = entry ? dynamic_cast<FAttributes*>(entry->getCmObject()) : nullptr;
    return set && object && object->restoreAttributes(set);
}

const FFileType& FXmlAttrArchive::fileType()
{
    static const FFileType type(u"Velmorant XML File", u"TEXT", u"xml", u"xml", nullptr);
    return type;
}
