#include "files/xmlobjectreader.h"

#include "base/fstring.h"
#include "base/textfunctions.h"
#include "files/doubletext.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "files/fxmlattribute.h"
#include "files/fxmlobject.h"
#include "files/xmlentities.h"
#include "platform/win32.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

constexpr std::int32_t kAppend = FAttributeList::kAppend;

// The tag's attribute of that name, null when it has none.
const FXmlAttribute* attributeOf(CmArray& attributes, const char* name)
{
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute->name.equals8(name))
            return attribute;
    }
    return nullptr;
}

// The value of the tag's attribute of that name, null when it has none.
const char* valueOf(CmArray& attributes, const char* name)
{
    const FXmlAttribute* attribute = attributeOf(attributes, name);
    return attribute ? attribute->value.text8() : nullptr;
}

// A value of UTF-8 text as 16-bit text; false when it is no UTF-8. Its
// references stand for characters, not for the bytes the reader made of
// them: "Gr&#xFC;&#xDF;e" is "Grüße".
bool utf8Text(const FXmlAttribute& attribute, String& out)
{
    if (attribute.written.isEmpty())
        return out.fromUtf8(attribute.value.text8());
    return out.fromUtf8(decodeEntitiesToUtf8(attribute.written.text8()).c_str());
}

// Signed decimal; leading characters that are not part of a number are
// skipped; 0 when there is none.
std::int64_t signedValue(const char* text)
{
    std::int64_t value = 0;
    if (text)
        ConstString(text).scanInt64(value, 0, true);
    return value;
}

// "%lf"; 0 when it does not read.
double floatValue(const char* text)
{
    double value = 0;
    if (!text || _snscanf(text, std::strlen(text), "%lf", &value) != 1)
        return 0;
    return value;
}

// Ids are read with "%I64u", which takes a leading minus sign, so every id
// written with "%I64d" comes back as the same 64 bits.
std::int64_t idValue(const char* text)
{
    std::uint64_t value = 0;
    if (!text || _snscanf(text, std::strlen(text), "%I64u", &value) != 1)
        return 0;
    return static_cast<std::int64_t>(value);
}

std::int64_t itemID(const char* text)
{
    std::int64_t value = 0;
    if (!text || _snscanf(text, std::strlen(text), "%I64d", &value) != 1)
        return 0;
    return value;
}

// What the writer writes for an integer or an id ("%I64d"): the number's
// own text, a minus sign and digits without a leading zero, so that a
// number read is written back as the same text.
bool isWrittenInteger(const char* text)
{
    if (!text)
        return false;
    const char* end = text + std::strlen(text);
    std::int64_t value = 0;
    const auto [at, failure] = std::from_chars(text, end, value);
    if (failure != std::errc() || at != end)
        return false;
    char back[24];
    const auto written = std::to_chars(back, back + sizeof back, value).ptr;
    return std::string_view(back, static_cast<std::size_t>(written - back)) == std::string_view(text);
}

// What the writer writes for a double (doubletext.h), and the value it
// stands for: the text the reader's value is written as, or one of the
// writer's words for an infinity or a NaN, which "%lf" does not read.
bool readWrittenDouble(const char* text, double& value)
{
    if (!text)
        return false;
    const auto writes = [text](double candidate)
    {
        char back[kMaxDoubleText];
        const char* end = writeDoubleText(back, candidate);
        return std::string_view(back, static_cast<std::size_t>(end - back)) == std::string_view(text);
    };
    value = floatValue(text);
    if (writes(value))
        return true;
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
    for (const std::uint64_t bits : {kInfinity, kInfinity | kQuiet, kInfinity | kQuiet | 1, kInfinity | 1})
    {
        for (const std::uint64_t sign : {std::uint64_t{0}, kSign})
        {
            const double candidate = std::bit_cast<double>(bits | sign);
            if (writes(candidate))
            {
                value = candidate;
                return true;
            }
        }
    }
    return false;
}

// Whether a UTF-8 value reads back as the same bytes (a damaged sequence
// reads as U+FFFD). References in it stand for characters, as in any UTF-8
// text.
bool isWholeUtf8(const FXmlAttribute* value)
{
    if (!value || value->value.isEmpty())
        return true;
    const std::string bytes =
        value->written.isEmpty() ? value->value.text8() : decodeEntitiesToUtf8(value->written.text8());
    String text;
    if (!text.fromUtf8(bytes.c_str()))
        return false;
    String back;
    back.assign16(text.text16());
    return back.toMultiByte(CP_UTF8) && bytes == back.text8();
}

// A text's "wide": "true" (as written) or "1" marks UTF-8 text.
bool isWide(const char* wide)
{
    return wide && (std::strcmp(wide, "true") == 0 || std::strcmp(wide, "1") == 0);
}

// Whether a value's tag holds what the writer writes (its numbers aside,
// which the value's reading checks): its name and value, and on a 16-bit
// text a "wide" of "true" or "1" with whole UTF-8. Another attribute is
// passed over, as every reader does; but beside an 8-bit text one whose
// value marks a 16-bit text ("true" or "1") is a "wide" whose name was
// damaged, which would read the 16-bit text as another: there it is damage.
bool isWrittenValueTag(const char* element, CmArray& attributes)
{
    const FXmlAttribute* value = attributeOf(attributes, "value");
    if (!valueOf(attributes, "name") || !value)
        return false;
    if (element[0] != 's')
        return true;
    const char* wide = valueOf(attributes, "wide");
    if (wide)
        return isWide(wide) && isWholeUtf8(value);
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (!attribute->name.equals8("name") && !attribute->name.equals8("value") &&
            (attribute->value.equals8("true") || attribute->value.equals8("1")))
            return false;
    }
    return true;
}

// Whether every reference in the tag's values stands for a character, as
// every one the writer writes does. A reference that does not decode stays
// in the text as written, which the writer would write back escaped. The
// names of references are short: one that runs on does not decode.
bool referencesDecode(CmArray& attributes)
{
    constexpr std::size_t kLongestReference = 16;
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute->written.isEmpty())
            continue;
        const std::string_view text(attribute->written.text8());
        for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        {
            const std::size_t length = text.substr(at, kLongestReference).find_first_of(";&", 1);
            if (length == std::string_view::npos || text[at + length] != ';')
                return false;
            const std::string reference(text.substr(at, length + 1));
            if (decodeEntitiesToUtf8(reference.c_str()) == reference)
                return false;
        }
    }
    return true;
}

// What lies between the lines of a binary block's digits.
bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isAscii(const char* text)
{
    for (; *text; ++text)
        if (static_cast<std::uint8_t>(*text) >= 0x80)
            return false;
    return true;
}

} // namespace

XmlObjectReader::XmlObjectReader(FXmlAttrArchive& archive, const char* rootName, FAttributes* target,
                                 const char* onlyRoot)
    : XmlReader(archive.getStream(), true), archive(archive), rootName(rootName), target(target),
      onlyRoot(onlyRoot), onlyWrittenValues(archive.takesOnlyWrittenValues())
{
}

XmlObjectReader::~XmlObjectReader()
{
    for (FXmlReference* mention : pending)
        mention->release();
    for (const auto& entry : objects)
        entry.second->release();
}

ReadExtent XmlObjectReader::read(bool macEntities)
{
    // The reading ends with the document element: whatever follows it (the
    // zeros a file system can leave at a file's end, other text) is no part
    // of the document. Inside it, a tag that the writer cannot have written
    // is damage.
    setFlags(getFlags() | kStopAfterRoot | kWrittenTagsOnly | (macEntities ? kMacEntities : 0));
    Context document{target ? Context::kDocument : Context::kRootDocument};
    document.set = target;
    // The values or roots the document gave so far.
    const auto countRead = [this]
    {
        return target ? target->getList().count()
                      : archive.rootObjects.count() + archive.rootReferences.count();
    };
    const std::int32_t before = countRead();
    const bool parsed = parse(&document);
    // A parse that failed inside the document element failed on damage (or
    // where the input ended, on the cut), not on what was read before it:
    // that is read in part, as a document cut at the damage is.
    if (documentFailed || !documentFound || rings.holdsItself())
        return ReadExtent::None;
    for (FXmlReference* mention : pending)
        if (const auto found = objects.find(mention->getID()); found != objects.end())
            mention->setTarget(found->second);
    if (parsed && !wasCutShort() && !wasDamaged() && !strayText && !valueDamaged)
        return ReadExtent::Whole;
    // Nothing read before the damage: the document was not read at all.
    return countRead() > before ? ReadExtent::Part : ReadExtent::None;
}

FXmlReference* XmlObjectReader::newMention(std::int64_t id)
{
    auto* mention = new FXmlReference(id);
    mention->addRef();
    pending.push_back(mention);
    rings.mentioned(id);
    return mention;
}

void XmlObjectReader::documentText(const FXmlAttribute* value, String& out) const
{
    if (!value)
        out.assign8("");
    else if (getCodePage() == CP_UTF8)
        utf8Text(*value, out);
    else
    {
        out.assign8(value->value.text8());
        out.text16();
    }
}

bool XmlObjectReader::takesNumber(const char* text) const
{
    return !onlyWrittenValues || isWrittenInteger(text);
}

bool XmlObjectReader::inNameOrder(Context& context, const char* name) const
{
    // A name of other characters than ASCII may have been a 16-bit one,
    // sorted by its characters and written in the system code page, whose
    // bytes need not sort the same way: such names are left out of the
    // order, which holds among the others.
    if (!onlyWrittenValues || !name || !isAscii(name))
        return true;
    if (context.named && std::strcmp(name, context.lastName.c_str()) < 0)
        return false;
    context.named = true;
    context.lastName.assign(name);
    return true;
}

bool XmlObjectReader::takesDouble(const char* text, double& value) const
{
    if (onlyWrittenValues)
        return readWrittenDouble(text, value);
    value = floatValue(text);
    return true;
}

bool XmlObjectReader::readContent(bool empty, Context& content)
{
    return empty || parse(&content);
}

bool XmlObjectReader::startElement(const char* name, CmArray& attributes, bool empty, void* user)
{
    // The reader reports the start tags inside an element it skips (an
    // unwanted root or object) without a context: they are passed over.
    if (!user)
        return true;
    if (onlyRootRead)
        return empty || skipElement();
    auto& context = *static_cast<Context*>(user);
    if (onlyWrittenValues && !referencesDecode(attributes))
        return false;
    const bool inDocument = context.kind == Context::kDocument || context.kind == Context::kRootDocument;
    bool accepted = false;
    if (std::strcmp(name, "rootObjects") == 0 || std::strcmp(name, "root") == 0)
        accepted = handleRootObjects(name, attributes, empty, context);
    else if (std::strcmp(name, "int") == 0 || std::strcmp(name, "float") == 0 ||
             std::strcmp(name, "string") == 0)
        accepted = handleValue(name, attributes, context);
    else if (std::strcmp(name, "member") == 0)
        accepted = handleMember(attributes, empty, context);
    else if (std::strcmp(name, "list") == 0)
        accepted = handleList(attributes, empty, context);
    else if (std::strcmp(name, "item") == 0)
        accepted = handleItem(attributes, empty, context);
    else if (std::strcmp(name, "obj") == 0)
        accepted = handleObject(attributes, empty, context);
    else if (std::strcmp(name, "bin") == 0)
        accepted = handleBinary(attributes, empty, context);
    else if (inDocument && std::strcmp(name, rootName) == 0)
    {
        // The document element: its children are read in the document's
        // context. Written empty at the top, it is the whole document.
        documentFound = true;
        accepted = true;
        if (empty && currentElementName().isEmpty())
            requestStop();
    }
    // Before the document element, another element is another document;
    // inside it, damage.
    else if (inDocument && !documentFound)
        documentFailed = true;
    return accepted && getError() == 0;
}

bool XmlObjectReader::handleRootObjects(const char* name, CmArray& attributes, bool empty, Context& context)
{
    if (std::strcmp(name, "rootObjects") == 0)
        return true;
    // A root has no list to go into in a single-root document.
    if (target || context.kind != Context::kRootDocument)
        return false;
    return handleRoot(attributes, empty);
}

bool XmlObjectReader::handleRoot(CmArray& attributes, bool empty)
{
    const char* name = valueOf(attributes, "name");
    if (!name)
        return false;
    const bool wanted = !onlyRoot || std::strcmp(onlyRoot, name) == 0;
    if (empty)
    {
        const char* idText = valueOf(attributes, "ID");
        const std::int64_t id = idValue(idText);
        if (id == 0 || !takesNumber(idText))
            return false;
        if (!wanted)
            return true;
        if (onlyRoot)
            onlyRootID = id;
        FXmlReference* mention = newMention(id);
        archive.rootReferences.setObject(name, mention, FAttributeList::kOwned, kAppend);
        return true;
    }
    if (!wanted)
        return skipElement();
    auto* set = new FAttributes;
    archive.rootObjects.setObject(name, set, FAttributeList::kOwned, kAppend);
    Context content{Context::kSet};
    content.set = set;
    return readContent(false, content);
}

bool XmlObjectReader::handleValue(const char* element, CmArray& attributes, Context& context)
{
    if (!context.isSet())
        return false;
    const char* name = valueOf(attributes, "name");
    const char* value = valueOf(attributes, "value");
    if (onlyWrittenValues && (!isWrittenValueTag(element, attributes) || !inNameOrder(context, name)))
        return false;
    FAttributeList& list = context.set->list;
    if (element[0] == 'i')
    {
        if (!takesNumber(value))
            return false;
        if (name)
            list.setInt(name, signedValue(value), kAppend);
        return true;
    }
    if (element[0] == 'f')
    {
        double number = 0;
        if (!takesDouble(value, number))
            return false;
        if (name)
            list.setFloat(name, number, kAppend);
        return true;
    }
    // An empty value is kept: an object stored with an empty text (an empty
    // CmString) is made again from it.
    if (!name || !value)
        return true;
    String text;
    if (isWide(valueOf(attributes, "wide")))
    {
        if (!utf8Text(*attributeOf(attributes, "value"), text))
            return true;
        list.setWideString(name, text.text16(), 0, kAppend);
    }
    else if (isAscii(value))
        list.setString(name, value, 0, kAppend);
    else
    {
        text.assign8(value);
        if (!text.toWideString(CP_ACP))
            return true;
        list.setWideString(name, text.text16(), 0, kAppend);
    }
    return true;
}

bool XmlObjectReader::handleMember(CmArray& attributes, bool empty, Context& context)
{
    const char* name = valueOf(attributes, "name");
    if (!name || !context.isSet() || !inNameOrder(context, name))
        return false;
    auto* set = new FAttributes;
    context.set->replaceObject(name, set, true);
    Context content{Context::kSet};
    content.set = set;
    return readContent(empty, content);
}

bool XmlObjectReader::handleList(CmArray& attributes, bool empty, Context& context)
{
    const char* name = valueOf(attributes, "name");
    const char* type = valueOf(attributes, "type");
    if (!name || !type || !context.isSet() || !inNameOrder(context, name))
        return false;
    Context content{Context::kSet};
    FAttrList* list = nullptr;
    if (std::strcmp(type, "obj") == 0)
        list = new FObjectList(true), content.kind = Context::kObjectList;
    else if (std::strcmp(type, "list") == 0)
        list = new FSubList, content.kind = Context::kSubList;
    else if (std::strcmp(type, "int") == 0)
        list = new FIntList, content.kind = Context::kIntList;
    else if (std::strcmp(type, "float") == 0)
        list = new FFloatList, content.kind = Context::kFloatList;
    else if (std::strcmp(type, "string") == 0)
        list = new FStringList(true), content.kind = Context::kStringList;
    // A list of another type: its children are read where it stands. No
    // writer of ours writes one: in the files only it writes, it is damage.
    else
        return !onlyWrittenValues;
    context.set->list.setObject(name, list, FAttributeList::kOwned, kAppend);
    content.list = list;
    return readContent(empty, content);
}

bool XmlObjectReader::handleItem(CmArray& attributes, bool empty, Context& context)
{
    const char* value = valueOf(attributes, "value");
    switch (context.kind)
    {
    case Context::kIntList:
        return empty && takesNumber(value) &&
               static_cast<FIntList*>(context.list)->append(signedValue(value));
    case Context::kFloatList:
    {
        double number = 0;
        return empty && takesDouble(value, number) && static_cast<FFloatList*>(context.list)->append(number);
    }
    case Context::kStringList:
    {
        if (!empty || (onlyWrittenValues && !(value && isWholeUtf8(attributeOf(attributes, "value")))))
            return false;
        String text;
        documentText(attributeOf(attributes, "value"), text);
        return static_cast<FStringList*>(context.list)->append(text.isEmpty() ? u"" : text.text16());
    }
    case Context::kObjectList:
    {
        const std::int64_t id = itemID(value);
        if (!empty || id == 0 || !takesNumber(value))
            return false;
        return static_cast<FObjectList*>(context.list)->append(newMention(id));
    }
    case Context::kSubList:
    {
        if (empty)
            return false;
        auto* set = new FAttributes;
        if (!static_cast<FSubList*>(context.list)->append(set))
            return false;
        Context content{Context::kSet};
        content.set = set;
        return readContent(false, content);
    }
    default:
        // Passed over; the writer writes items only in lists.
        return !onlyWrittenValues;
    }
}

bool XmlObjectReader::handleObject(CmArray& attributes, bool empty, Context& context)
{
    const char* className = valueOf(attributes, "class");
    const char* name = valueOf(attributes, "name");
    auto* objectList =
        context.kind == Context::kObjectList ? static_cast<FObjectList*>(context.list) : nullptr;
    const char* idText = valueOf(attributes, "ID");
    if (!className)
    {
        // A mention is written empty: one with content has lost its class
        // where only this writer writes.
        const std::int64_t id = idValue(idText);
        if (id == 0 || !takesNumber(idText) || (!name && !objectList) || (!context.isSet() && !objectList) ||
            (onlyWrittenValues && !empty) || (context.isSet() && !inNameOrder(context, name)))
            return false;
        FXmlReference* mention = newMention(id);
        if (context.isSet() && name)
            context.set->list.setObject(name, mention, FAttributeList::kOwned, kAppend);
        else
            objectList->append(mention);
        return true;
    }
    const std::int64_t id = idValue(idText);
    if (attributes.count() == 0 || id == 0 || !takesNumber(idText))
        return false;
    // Inside a set the writer names every object; one without its name
    // would be kept in the table only, and lost from its set.
    if (onlyWrittenValues && context.kind == Context::kSet && !name)
        return false;
    if (context.isSet() && !inNameOrder(context, name))
        return false;
    if (onlyRootID != 0 && id != onlyRootID)
        return empty || skipElement();
    auto* set = new FAttributes;
    Context content{Context::kSet};
    content.set = set;
    const std::size_t element = rings.begin();
    const bool read = readContent(empty, content);
    rings.end();
    // Damage inside one of the object's tags drops it, as a cut there does:
    // the rest of its state is lost. Where the input ended in text that
    // stands for elements (a lost "<" made the rest of it text), the object
    // keeps what was read of it, as a cut before that text does.
    if (!read && !(wasCutShort() && strayTextOpen))
    {
        set->release();
        return false;
    }
    auto* record = new FXmlInstance(id, className, set);
    if (objects.emplace(id, record).second)
    {
        record->addRef();
        rings.named(id, element);
    }
    if ((context.isSet() && name) || objectList)
        rings.held(element);
    if (context.isSet() && name)
        context.set->list.setObject(name, record, FAttributeList::kOwned, kAppend);
    else if (objectList)
        objectList->append(record);
    else
        record->release(); // kept in the table only
    if (onlyRootID != 0 && id == onlyRootID && pending.size() == 1)
        onlyRootRead = true;
    return read;
}

bool XmlObjectReader::handleBinary(CmArray& attributes, bool empty, Context& context)
{
    const char* name = valueOf(attributes, "name");
    if (!name || !context.isSet() || !inNameOrder(context, name))
        return false;
    auto* block = new FMemoryStream;
    Context content{Context::kBinary};
    content.block = block;
    const bool read = readContent(empty, content);
    // Where only this writer writes, a block not read to its end tag is
    // lost whole, as an object broken by damage is: its bytes are cut
    // short, or shifted from a place no one knows (a digit lost).
    if (onlyWrittenValues && (!read || wasCutShort() || valueDamaged || strayText))
    {
        block->release();
        return read;
    }
    context.set->list.setObject(name, block, FAttributeList::kOwned, kAppend);
    return read;
}

bool XmlObjectReader::endElement(const char*, void*)
{
    return true;
}

bool XmlObjectReader::takeBinary(FMemoryStream* block, const std::uint8_t* bytes, std::int32_t count)
{
    if (block->writeRaw(bytes, count) == count)
        return true;
    // A block that cannot grow would keep a cut copy of the data: the
    // document fails instead (there is no closer error text than this one).
    documentFailed = true;
    setError(kErrorMalformed);
    requestStop();
    return false;
}

void XmlObjectReader::characterData(const char* text, std::int32_t length, void* user)
{
    auto& context = *static_cast<Context*>(user);
    // Only a binary block holds text; anywhere else inside an element the
    // text stands for elements lost. A "<" in a block's text is markup its
    // damaged end tag let in. (Text before the document element takes
    // nothing with it.)
    if (length > 0 && !currentElementName().isEmpty() &&
        (context.kind != Context::kBinary || std::memchr(text, '<', static_cast<std::size_t>(length))))
    {
        strayText = true;
        // The elements after it are text up to the end tag of the element
        // around them, and what follows that end tag would go into that
        // element's set (the next preset's flag into this one): where only
        // this writer writes, the reading stops at the text, as a cut
        // before it does.
        if (onlyWrittenValues)
            requestStop();
    }
    // A run of text ends with a part of length 0, unless the input ends.
    strayTextOpen = length > 0 && context.kind != Context::kBinary;
    if (context.kind != Context::kBinary || (onlyWrittenValues && strayText))
        return;
    FMemoryStream* block = context.block;
    if (length == 0)
    {
        // The end of a run of text: a digit without its pair is dropped
        // (where only this writer writes, a digit was lost: damage). The
        // block keeps only its bytes, not the rest of its growth step:
        // trees hold many small blocks.
        if (onlyWrittenValues && context.pendingDigit >= 0)
            stopAtDamage();
        context.pendingDigit = -1;
        block->shrinkToFit();
        block->rewind();
        return;
    }
    std::uint8_t bytes[2048];
    std::int32_t count = 0;
    block->seek(0, 2);
    for (std::int32_t i = 0; i < length; ++i)
    {
        const int digit = hexDigitValue(text[i]);
        // The writer writes digits in lines: any other character is damage
        // where only it writes, which the bytes after it would shift.
        if (digit < 0 && onlyWrittenValues && !isLineSpace(text[i]))
        {
            stopAtDamage();
            break;
        }
        if (digit < 0)
            continue;
        if (context.pendingDigit < 0)
        {
            context.pendingDigit = digit;
            continue;
        }
        bytes[count++] = static_cast<std::uint8_t>(context.pendingDigit * 16 + digit);
        context.pendingDigit = -1;
        if (count == static_cast<std::int32_t>(sizeof bytes))
        {
            if (!takeBinary(block, bytes, count))
                return;
            count = 0;
        }
    }
    if (count > 0 && !takeBinary(block, bytes, count))
        return;
    block->rewind();
}

void XmlObjectReader::stopAtDamage()
{
    valueDamaged = true;
    requestStop();
}
