/*
 * Writes attribute sets and objects as an XML document and leaves the reading to XmlObjectReader.
 * Both write methods make a DocumentWriter on the archive's stream, walk the values recursively,
 * and then drain the objects queued on the way before the root element is closed. The map of
 * written objects decides between a full element and a mere id. Most pieces report no failure of
 * their own: failures gather in the block writer and in valueTooLong, and finish gives the final
 * answer. After reading, inPart tells a document read in part from one not read.
 */
#include "files/fxmlattrarchive.h"

#include "base/buffer.h"
#include "base/cmbuffer.h"
#include "base/ffiletype.h"
#include "base/fstream.h"
#include "files/blockwriter.h"
#include "files/bufferpool.h"
#include "files/doubletext.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"
#include "files/typememo.h"
#include "files/xmlescape.h"
#include "files/xmlobjectreader.h"
#include "files/xmlreader.h"
#include "platform/win32.h"

#include <array>
#include <charconv>
#include <cstdint>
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

// Two digits a byte, so a full line holds 32 bytes.
constexpr std::int32_t kHexDigitsPerLine = 64;

// Looks at the exact dynamic type. An object of a derived class does not match, so it is not
// reduced to the plain form of its base.
template <class T> bool isExactly(const CmObject* object)
{
    return typeid(*object) == typeid(T);
}

// Writes one document straight into a BlockWriter's block: every piece is
// formatted in place, and each write of a full block to the stream is
// checked. Objects written so far are kept with their ids; deep objects wait
// in a queue.
class DocumentWriter
{
public:
    explicit DocumentWriter(FStream* stream) : out(stream, writerPool()) {}
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;
    ~DocumentWriter()
    {
        // Gives back the references of objects still queued when the writing stopped early.
        for (CmObject* object : pending)
            object->release();
    }

    void line(std::int32_t level, const char* text);
    void emptyLine() { out.putLiteral("\r\n"); }
    // <root name="N" ID="n"/> for a root reference, which queues the object.
    void writeRootReference(const ConstString& name, CmObject* object);
    // <root name="N">, the object's state, </root>.
    bool writeRootObject(const ConstString& name, CmObject* object);
    bool writeAttributes(FAttributes* set, std::int32_t level);
    // Marks the object as written (with its id) and queues it for writing
    // after the document's attributes, unless it was written already.
    void queue(CmObject* object);
    bool drainPending();
    // True when every byte reached the stream and every value reads back.
    bool finish() { return out.finish() && !valueTooLong; }

private:
    // What an object value is written as.
    enum class Kind : std::uint8_t
    {
        Set,
        Block,
        Integers,
        Doubles,
        Texts,
        Sets,
        Objects,
        // A list of another kind: nothing is written.
        OtherList,
        Mention,
        Object,
    };
    static Kind classify(const CmObject* object);
    // The classification depends on the object's type alone, so an answer can be remembered and
    // the chain of casts is not repeated for each object.
    Kind kindOf(const CmObject* object) { return kinds.of(object, classify); }

    template <std::size_t N> void put(const char (&text)[N]) { out.putLiteral(text); }
    void putText(const char* text) { out.put(text, std::strlen(text)); }
    void indent(std::int32_t level);
    void putInteger(std::int64_t value);
    void putDouble(double value);
    // A terminated text, or at most length bytes of one. Both answer the
    // bytes they wrote.
    std::size_t putEscaped8(const char* text, std::size_t length = SIZE_MAX);
    std::size_t putEscaped16(const char16_t* text);
    // The escaped value of an attribute; one longer than the reader takes
    // fails the writing.
    void putValue8(const char* text, std::size_t length = SIZE_MAX);
    void putValue16(const char16_t* text);
    void putNameAttribute(const ConstString& name);
    // A write failed, or a value was too long to read back.
    bool failed() const { return out.hasFailed() || valueTooLong; }

    bool writeValue(FStringIDAttribute* value, std::int32_t level);
    bool writeList(const ConstString& name, FAttrList* items, Kind kind, std::int32_t level);
    void writeBlock(const ConstString& name, CmObject* block, std::int32_t level);
    bool writeObjectValue(const ConstString& name, CmObject* object, std::int32_t level);
    // A further mention of an object: the element's head (name and type)
    // was written; the id closes it.
    void writeMention(const ConstString* name, std::int64_t id, std::int32_t level);
    // The object element, with the name when given.
    bool writeObject(CmObject* object, std::int64_t id, const ConstString* name, std::int32_t level);

    BlockWriter out;
    TypeMemo<Kind> kinds;
    // An object is entered before its element is written, so that an object reached again from its
    // own state finds itself here.
    std::unordered_map<const CmObject*, std::int64_t> written;
    // Each entry holds a reference, given back after writing or by the destructor.
    std::deque<CmObject*> pending;
    // Once set it stays set: the document has failed as a whole.
    bool valueTooLong = false;
};

void DocumentWriter::indent(std::int32_t level)
{
    // Most lines are indented by less than a run of blanks: the whole run is
    // copied (a fixed-size copy) and the cursor moves by what is needed.
    static constexpr char blanks[] = "                                                ";
    constexpr std::int32_t run = sizeof blanks - 1;
    // Three blanks a level: level 2 gives 6. The cursor moves by the chunk only, and the next
    // piece overwrites the blanks copied beyond it.
    for (std::int32_t left = level * 3; left > 0;)
    {
        const std::int32_t chunk = left < run ? left : run;
        // Room for the whole run is needed even for a short indent, because the copy has a fixed
        // size.
        char* at = out.room(run);
        std::memcpy(at, blanks, run);
        out.commit(at + chunk);
        left -= chunk;
    }
}

void DocumentWriter::line(std::int32_t level, const char* text)
{
    indent(level);
    putText(text);
    put("\r\n");
}

void DocumentWriter::putInteger(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char* at = out.room(24);
    out.commit(std::to_chars(at, at + 24, value).ptr);
}

void DocumentWriter::putDouble(double value)
{
    char* at = out.room(kMaxDoubleText);
    out.commit(writeDoubleText(at, value));
}

std::size_t DocumentWriter::putEscaped8(const char* text, std::size_t length)
{
    // In pieces whose escaped form surely fits the block's room, up to the
    // terminator: one pass over the bytes, without measuring them first.
    constexpr std::size_t piece = BlockWriter::kMaxPiece / kMaxEscaped8;
    std::size_t written = 0;
    while (text && length > 0)
    {
        // The count never exceeds a piece, so its worst escaped form stays within what the block
        // can offer at once.
        const std::size_t count = length < piece ? length : piece;
        char* at = out.room(static_cast<std::int32_t>(count * kMaxEscaped8));
        const Escaped8 done = escapeText8To(at, text, count, false);
        written += static_cast<std::size_t>(done.out - at);
        out.commit(done.out);
        // The terminator may come before the length runs out; the text ends at whichever is first.
        if (done.ended)
            break;
        text = done.text;
        length -= count;
    }
    return written;
}

std::size_t DocumentWriter::putEscaped16(const char16_t* text)
{
    // In pieces whose escaped form surely fits the block's room, up to the
    // terminator.
    constexpr std::size_t piece = BlockWriter::kMaxPiece / kMaxEscaped16;
    std::size_t written = 0;
    while (text)
    {
        // The length is not known here, so room for a full piece is asked for each time, even for
        // a short text.
        char* at = out.room(static_cast<std::int32_t>(piece * kMaxEscaped16));
        const Escaped16 done = escapeText16To(at, text, piece);
        written += static_cast<std::size_t>(done.out - at);
        out.commit(done.out);
        if (done.ended)
            break;
        // Goes on from where the escaper says it stopped.
        text = done.text;
    }
    return written;
}

// What the writer writes, the reader reads: a document holding a longer
// value would not read back at all.
void DocumentWriter::putValue8(const char* text, std::size_t length)
{
    // The limit counts escaped bytes, not characters of the text, and a value of exactly the limit
    // still passes. The bytes are already in the block by now, so the writing can only be marked
    // as failed.
    if (putEscaped8(text, length) > static_cast<std::size_t>(XmlReader::kMaxValueLength))
        valueTooLong = true;
}

void DocumentWriter::putValue16(const char16_t* text)
{
    if (putEscaped16(text) > static_cast<std::size_t>(XmlReader::kMaxValueLength))
        valueTooLong = true;
}

void DocumentWriter::putNameAttribute(const ConstString& name)
{
    put(" name=\"");
    // Names are 8-bit nearly always: their stored characters and length
    // serve as they are. A name stops at its first zero byte, wherever its
    // length says it ends.
    if (!name.isWideString())
        putValue8(static_cast<const char*>(name.rawData()), static_cast<std::size_t>(name.length()));
    else
        putValue8(name.text8());
    put("\"");
}

bool DocumentWriter::writeAttributes(FAttributes* set, std::int32_t level)
{
    const FAttributeList& list = set->getList();
    const std::int32_t total = list.count();
    // The values go out in the list's sorted order.
    CmObject* const* values = list.sortedValues();
    for (std::int32_t i = 0; i < total; ++i)
    {
        // The values lie apart in memory: the next one is fetched while
        // this one is written.
        if (i + 1 < total)
            __builtin_prefetch(values[i + 1]);
        if (!writeValue(static_cast<FStringIDAttribute*>(values[i]), level))
            return false;
    }
    // The single pieces answer nothing, so a failed write or an overlong value from the loop shows
    // up here.
    return !failed();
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
        // The stored width decides the form: a wide text carries wide="true", a narrow one no mark
        // at all.
        if (const FAttributeValue::StoredText text = value->storedText(); text.wide)
        {
            putValue16(text.text16());
            put("\" wide=\"true\"/>\r\n");
        }
        else
        {
            putValue8(text.text8());
            put("\"/>\r\n");
        }
        return true;
    case FAttributeValue::kObject:
        // An attribute with a null object leaves no trace in the document and does not count as a
        // failure.
        if (CmObject* object = value->getCmObject())
            return writeObjectValue(name, object, level);
        return true;
    default:
        // Interfaces and raw pointers have no stored form.
        return true;
    }
}

DocumentWriter::Kind DocumentWriter::classify(const CmObject* object)
{
    // The exact tests come first. The casts after them also accept derived classes, so a subclass
    // of a known list is written as that list.
    if (isExactly<FAttributes>(object))
        return Kind::Set;
    if (isExactly<CmBuffer>(object) || isExactly<FAttrBuffer>(object) || isExactly<FMemoryStream>(object))
        return Kind::Block;
    if (dynamic_cast<const FAttrList*>(object))
    {
        if (dynamic_cast<const FIntList*>(object))
            return Kind::Integers;
        if (dynamic_cast<const FFloatList*>(object))
            return Kind::Doubles;
        if (dynamic_cast<const FStringList*>(object))
            return Kind::Texts;
        if (dynamic_cast<const FSubList*>(object))
            return Kind::Sets;
        if (dynamic_cast<const FObjectList*>(object))
            return Kind::Objects;
        // A list of another kind stops here, so that it does not end up as a plain object below.
        return Kind::OtherList;
    }
    if (dynamic_cast<const FXmlReference*>(object))
        return Kind::Mention;
    return Kind::Object;
}

// Chooses the form of a named object: sets, blocks and lists are written by value, wherever they
// occur. Other objects have an identity: the first meeting writes or queues the element, each
// later one only its id.
bool DocumentWriter::writeObjectValue(const ConstString& name, CmObject* object, std::int32_t level)
{
    switch (const Kind kind = kindOf(object))
    {
    case Kind::Set:
        indent(level);
        put("<member");
        putNameAttribute(name);
        put(">\r\n");
        if (!writeAttributes(static_cast<FAttributes*>(object), level + 1))
            return false;
        line(level, "</member>");
        return true;
    case Kind::Block:
        writeBlock(name, object, level);
        return true;
    case Kind::Integers:
    case Kind::Doubles:
    case Kind::Texts:
    case Kind::Sets:
    case Kind::Objects:
    case Kind::OtherList:
        return writeList(name, static_cast<FAttrList*>(object), kind, level);
    case Kind::Mention:
    {
        auto* mention = static_cast<FXmlReference*>(object);
        // A reference without a target knows only the id, which is written again as it was. With a
        // target, the target takes the reference's place and goes through the check for written
        // objects below.
        if (!mention->getTarget())
        {
            writeMention(&name, mention->getID(), level);
            return true;
        }
        object = mention->getTarget();
        break;
    }
    case Kind::Object:
        break;
    }
    if (const auto found = written.find(object); found != written.end())
    {
        writeMention(&name, found->second, level);
        return true;
    }
    const std::int64_t id = FXmlObject::idOf(object);
    // Entered before the object is written: if its state leads back to it, the inner occurrence
    // becomes a mention instead of an endless recursion.
    written.emplace(object, id);
    // Bounds the nesting of named objects. A deeper one leaves its id here and gets its full
    // element from drainPending, back at level 1.
    if (level < FXmlAttrArchive::kMaxInlineDepth)
        return writeObject(object, id, &name, level);
    // The set that holds the object may be a temporary one that writeObject releases, so the queue
    // needs a reference of its own.
    object->addRef();
    pending.push_back(object);
    writeMention(&name, id, level);
    return true;
}

// With a name this gives <obj name="a" ID="7"/>; with null, inside a list, <item value="7"/>.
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

bool DocumentWriter::writeList(const ConstString& name, FAttrList* items, Kind kind, std::int32_t level)
{
    items->rewind();
    const std::int32_t count = items->count();
    // An empty list writes no element, so in the document it looks the same as a missing
    // attribute.
    if (count == 0)
        return true;
    const char* type = nullptr;
    switch (kind)
    {
    case Kind::Integers:
        type = "int";
        break;
    case Kind::Doubles:
        type = "float";
        break;
    case Kind::Texts:
        type = "string";
        break;
    case Kind::Sets:
        type = "list";
        break;
    case Kind::Objects:
        type = "obj";
        break;
    // Returns before the opening tag, so a list without a stored form leaves no empty element
    // behind.
    default:
        return true;
    }
    indent(level);
    put("<list");
    putNameAttribute(name);
    put(" type=\"");
    putText(type);
    put("\">\r\n");
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The static casts in these branches rest on classify, which found the kind by a dynamic
        // cast to the same class.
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
            putValue16(static_cast<FStringList*>(items)->at(i));
            put("\"/>\r\n");
        }
        else if (kind == Kind::Sets)
        {
            // A set has no name here: its attributes stand two levels in, between the tags of the
            // item.
            line(level + 1, "<item>");
            if (!writeAttributes(static_cast<FSubList*>(items)->at(i), level + 2))
                return false;
            line(level + 1, "</item>");
        }
        else
        {
            CmObject* item = static_cast<FObjectList*>(items)->at(i);
            // The same steps as for a named object: a bare reference gives its id, one with a
            // target is replaced by it, and an object already written is only mentioned.
            if (kindOf(item) == Kind::Mention)
            {
                auto* mention = static_cast<FXmlReference*>(item);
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
            // Entered first, so that a list inside this item's state can mention the item.
            written.emplace(item, id);
            if (!writeObject(item, id, nullptr, level + 1))
                return false;
        }
    }
    line(level, "</list>");
    return !failed();
}

void DocumentWriter::writeBlock(const ConstString& name, CmObject* block, std::int32_t level)
{
    // The two digits of every byte, so that a byte costs one look-up.
    static constexpr auto pairs = []
    {
        constexpr char digits[] = "0123456789ABCDEF";
        std::array<char, 512> table{};
        for (int byte = 0; byte < 256; ++byte)
        {
            // Byte 0xA7 is 167, so its digits "A" and "7" stand at 334 and 335.
            table[2 * byte] = digits[byte >> 4];
            table[2 * byte + 1] = digits[byte & 0x0F];
        }
        return table;
    }();
    const void* data = nullptr;
    std::uint32_t size = 0;
    FAttributes::binaryBlockOf(block, data, size);
    indent(level);
    put("<bin");
    putNameAttribute(name);
    put(">\r\n");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A block without data or of size 0 still gets its opening and closing tags, with no line
    // between them.
    for (std::uint32_t offset = 0; bytes && offset < size;)
    {
        // The data lines are indented by tabs, one more than the level, unlike the blanks used
        // elsewhere.
        for (std::int32_t tab = 0; tab <= level; ++tab)
            put("\t");
        // Room for a full line and its line end, also when the last line is shorter.
        char* at = out.room(kHexDigitsPerLine + 2);
        // A block of 40 bytes gives a line of 64 digits for the first 32 bytes and one of 16
        // digits for the other 8.
        for (std::int32_t length = 0; length < kHexDigitsPerLine && offset < size; length += 2, ++offset)
        {
            std::memcpy(at, &pairs[2 * bytes[offset]], 2);
            at += 2;
        }
        *at++ = '\r';
        *at++ = '\n';
        out.commit(at);
    }
    line(level, "</bin>");
}

// Fetches the state before the first character is written, so an object that cannot store itself
// leaves no half element. The state comes either from a record that still holds it or from the
// object, and a null name leaves the name attribute out.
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
            // The extra reference makes this state equal to a newly made one, so the single
            // release further down is right for both.
            stored->addRef();
            state = stored;
            // Declared outside this branch because className points into its characters until the
            // tag is written.
            storedClass.assign(instance->getClassName());
            className = storedClass.text8();
        }
        else if (!(object = instance->getObject()))
            return false;
    }
    // A record without stored state has by now been replaced by its real object, which stores
    // itself as others do; a record with neither has failed above.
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
    // Escaped as every value is: a class name read whole from another
    // writer's document ("A&lt;B") reads whole again.
    putValue8(className ? className : "");
    put("\"");
    if (name)
        putNameAttribute(*name);
    put(" ID=\"");
    putInteger(id);
    put("\">\r\n");
    const bool done = writeAttributes(state, level + 1);
    // Released before the result is looked at, so that a failure does not keep the set.
    state->release();
    if (!done)
        return false;
    line(level, "</obj>");
    return !failed();
}

void DocumentWriter::queue(CmObject* object)
{
    // The target is queued rather than the reference, so the element written later is that of the
    // object itself.
    if (auto* mention = dynamic_cast<FXmlReference*>(object); mention && mention->getTarget())
        object = mention->getTarget();
    if (written.count(object))
        return;
    // Marked already when queued: values written before its turn then mention it by id, and it is
    // not queued twice.
    written.emplace(object, FXmlObject::idOf(object));
    object->addRef();
    pending.push_back(object);
}

bool DocumentWriter::drainPending()
{
    if (pending.empty())
        return true;
    emptyLine();
    // Writing an object can queue further ones, so the loop runs until the queue is empty and not
    // over a count taken beforehand.
    while (!pending.empty())
    {
        CmObject* object = pending.front();
        pending.pop_front();
        // The id is in the map already, because both places that fill the queue enter the object
        // there first.
        const bool done = writeObject(object, written[object], nullptr, 1);
        // The queue's reference is kept until here, as the object must live while its element is
        // written.
        object->release();
        if (!done)
            return false;
        emptyLine();
    }
    return !failed();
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

// The element carries neither class nor id, and the object is not entered as written. It is meant
// to be restored into an object the caller already has; if a value mentions the same object, that
// value gets a full element of its own.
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
    return !failed();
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
    // The pool is static and shared by the archives, so without this its buffers could stay
    // allocated after the last archive is gone.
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
    // The set's attributes come first, then the queued objects as siblings after them, all inside
    // the root element. When either fails, finish still runs, but its answer is dropped and the
    // result is false.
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
    // References come first and only queue their objects; the root objects after them are written
    // in place with their state.
    for (std::int32_t i = 0; i < rootReferences.count(); ++i)
    {
        FStringIDAttribute* entry = rootReferences.at(i);
        // An entry that holds no object, or a null one, fails the whole document instead of being
        // skipped.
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
    // Drained after the closing tag above, so the full elements stand beside the rootObjects
    // element and not inside it.
    if (!writer.drainPending())
        return writer.finish(), false;
    rootLine(writer, rootName, true);
    return writer.finish();
}

bool FXmlAttrArchive::readObject(const char* rootName, FAttributes* target)
{
    // Cleared before the checks, so that a refused call does not leave the answer of an earlier
    // one.
    inPart = false;
    if (mode != kReading || !stream || !target || !rootName)
        return false;
    XmlObjectReader reader(*this, rootName, target, nullptr);
    const ReadExtent extent = reader.read(false);
    // A document read in part answers false like one not read at all; this flag is what tells the
    // two apart.
    inPart = extent == ReadExtent::Part;
    return extent == ReadExtent::Whole;
}

bool FXmlAttrArchive::readRootObjects(const char* rootName, const char* onlyRoot, bool macEntities)
{
    inPart = false;
    if (mode != kReading || !stream || !rootName)
        return false;
    XmlObjectReader reader(*this, rootName, nullptr, onlyRoot);
    const ReadExtent extent = reader.read(macEntities);
    inPart = extent == ReadExtent::Part;
    return extent == ReadExtent::Whole;
}

FAttributes* FXmlAttrArchive::rootObjectState(const char* name)
{
    FStringIDAttribute* entry = rootObjects.find(name);
    // Null for an unknown name and also for an entry that is not an attribute set, such as an
    // object added for writing. The set stays owned by its entry.
    return entry ? dynamic_cast<FAttributes*>(entry->getCmObject()) : nullptr;
}

bool FXmlAttrArchive::restoreRootObject(const char* name, CmObject* object)
{
    FAttributes* set = rootObjectState(name);
    // The object is left untouched when there is no state under the name; otherwise its own answer
    // is passed on.
    return set && object && object->restoreAttributes(set);
}

const FFileType& FXmlAttrArchive::fileType()
{
    // Made on the first call and kept, so every caller gets a reference to the same object.
    static const FFileType type(u"Velmorant XML File", u"TEXT", u"xml", u"xml", nullptr);
    return type;
}
