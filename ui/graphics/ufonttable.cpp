/*
 * Lists the faces the display offers and numbers those in use. The first call of instance
 * registers the program's own font files and enumerates the faces into fonts; getFontNumber and
 * addUsedFont then put faces into usedFonts, where a position is the face's number until
 * clearUsedFonts. Both lists hold references of their own, so an entry can outlive its place in
 * either. UFontDesc supplies the entries: unlike a plain UFont it owns its face text, and its face
 * must be set again whenever that text changes.
 */
#include "ui/graphics/ufonttable.h"

#include "base/conststring.h"
#include "base/ffiletype.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "base/onetimeprocedure.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstring>

MetaClass UFontDesc::metaClassRecord("UFontDesc", createObject<UFontDesc>, nullptr, &UFont::metaClassRecord);

namespace
{
UFontTable* tableInstance = nullptr;

// A face that older files name but that is installed under another name.
constexpr char16_t kRenamedFace[] = u"Velmorant Notation";
constexpr char16_t kRenamedFaceNow[] = u"Velmorant Notat Legacy";
// Becomes defaultFont if the display has it; addUsedFont copies that font when it is called with
// null.
constexpr char16_t kDefaultFace[] = u"Arial";

bool destroyAtExit()
{
    UFontTable::destroyInstance();
    return true;
}

OneTimeProcedure destroyProcedure(false, destroyAtExit, "FontTable", 50);

bool equalIgnoringCase(const char16_t* a, const char16_t* b)
{
    const ConstString left(a);
    const ConstString right(b);
    return left.length() == right.length() && left.compare(0, right, -1, true) == 0;
}

// Case counts here, unlike in equalIgnoringCase, and a null text equals nothing, not even another
// null.
bool sameText(const char16_t* a, const char16_t* b)
{
    return a && b && std::u16string_view(a) == std::u16string_view(b);
}

// The type of the fonts the program brings along, made once.
const FFileType& trueTypeFont()
{
    static const FFileType type(u"TrueType Font", nullptr, u"ttf");
    return type;
}

// A file is of a type by its extension (in lower case).
bool isTrueTypeFile(const char16_t* name)
{
    const std::u16string_view text(name);
    const std::size_t dot = text.rfind(u'.');
    // Neither "font" nor "font." has an extension; in "a.b.TTF" the last dot counts and the
    // lower-cased "ttf" is compared.
    if (dot == std::u16string_view::npos || dot + 1 == text.size())
        return false;
    String extension(ConstString(name + dot + 1));
    extension.toLower();
    return trueTypeFont().isEqual(FFileType(nullptr, nullptr, extension.text16()));
}
} // namespace

// ---- UFontDesc ----

UFontDesc::UFontDesc() = default;

// The base gets a null face because name is not constructed yet while the base constructor runs;
// the body sets it once the text exists.
UFontDesc::UFontDesc(std::int16_t faceId, const char16_t* text) : UFont(faceId, nullptr, 12)
{
    setName(text);
    setFace(faceId, name.c_str());
}

UFontDesc::UFontDesc(const UFontDesc& other) : UFont(other), name(other.name)
{
    // The copy points at its own name.
    setFace(other.getFaceId(), name.c_str());
    // setFace has just dropped the object that the base's copy took over, so it is set again
    // afterwards.
    setPlatformFont(other.getPlatformFont());
}

void UFontDesc::setName(const char16_t* text)
{
    // The assignment may move the text and leave the font's face pointing at old memory, so
    // callers follow setName with setFace.
    name = text ? text : u"";
}

bool UFontDesc::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("UFont", true))
        return false;
    // Size and style do not count, and two fonts without a face are not equal.
    return sameText(getFaceName(), static_cast<const UFont*>(other)->getFaceName());
}

std::int32_t UFontDesc::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("UFont", true))
        return -1;
    const char16_t* otherFace = static_cast<const UFont*>(other)->getFaceName();
    const std::u16string_view mine(getFaceName() ? getFaceName() : u"");
    const std::u16string_view theirs(otherFace ? otherFace : u"");
    // Orders by character code, so "Z" comes before "a"; a missing face sorts as an empty text.
    const int order = mine.compare(theirs);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool UFontDesc::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t id = 0;
    FString text;
    if (!stream || !stream->readInt32(id) || !text.read(*stream))
        return false;
    // Nothing is changed until both reads have succeeded, so a failed read leaves the font as it
    // was. An id of -1 is stored as 32 bits and comes back as -1 from its low 16.
    const char16_t* read = text.text16();
    setName(sameText(read, kRenamedFace) ? kRenamedFaceNow : read);
    setFace(static_cast<std::int16_t>(id & 0xFFFF), name.c_str());
    return true;
}

bool UFontDesc::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt32(static_cast<std::int32_t>(getFaceId())))
        return false;
    return FString(name.c_str()).write(*stream);
}

// ---- UFontTable ----

UFontTable& UFontTable::instance()
{
    if (!tableInstance)
        tableInstance = new UFontTable;
    return *tableInstance;
}

void UFontTable::destroyInstance()
{
    if (tableInstance)
        tableInstance->release();
    tableInstance = nullptr;
}

UFontTable::UFontTable()
{
    fonts.reserve(64);
    // The private fonts must be registered before the enumeration, or it would not list them. The
    // stable sort keeps faces of equal name in the order they were found.
    registerPrivateFonts(true);
    enumerateFonts();
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const UFontDesc* a, const UFontDesc* b) { return a->compare(b) < 0; });
}

UFontTable::~UFontTable()
{
    clearUsedFonts();
    registerPrivateFonts(false);
    clearFonts();
}

void UFontTable::clearFonts()
{
    // This pointer holds no reference of its own, so it must not outlast the list.
    defaultFont = nullptr;
    for (UFontDesc* font : fonts)
        font->release();
    fonts.clear();
}

void UFontTable::enumerateFonts()
{
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return;
    // A lambda without captures can serve as the platform's callback, so the table travels in the
    // LPARAM. Returning 1 continues the enumeration; 0 would end it.
    auto collect = [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) -> int
    {
        auto* table = reinterpret_cast<UFontTable*>(data);
        auto* desc = new UFontDesc(static_cast<std::int16_t>(font->lfCharSet * 256 + font->lfPitchAndFamily),
                                   font->lfFaceName);
        table->fonts.push_back(desc);
        if (sameText(desc->getFaceName(), kDefaultFace))
            table->defaultFont = desc;
        return 1;
    };
    EnumFontsW(display, nullptr, collect, reinterpret_cast<LPARAM>(this));
    DeleteDC(display);
}

void UFontTable::reenumerate()
{
    // The used list may hold entries of the old list: they keep their own
    // references, so their face texts stay valid.
    registerPrivateFonts(false);
    // Removing and adding again picks up files put into the folder since the last time. Pointers
    // from getFont or findFont held without a reference must not be used after this call.
    registerPrivateFonts(true);
    clearFonts();
    enumerateFonts();
}

std::int32_t UFontTable::registerPrivateFonts(bool add)
{
    char16_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut, so no folder can be derived from it.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    std::u16string folder(program, length);
    const std::size_t slash = folder.find_last_of(u"\\/");
    if (slash == std::u16string::npos)
        return 0;
    folder.resize(slash + 1);
    folder += u"Fonts";
    return registerFontFolder(folder, add);
}

std::int32_t UFontTable::registerFontFolder(const std::u16string& folder, bool add)
{
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = folder + u"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    std::int32_t count = 0;
    do
    {
        // In a do loop, continue still evaluates the condition, so the search moves on to the next
        // file.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !isTrueTypeFile(found.cFileName))
            continue;
        const std::u16string path = folder + u"\\" + found.cFileName;
        // FR_PRIVATE limits the font to this process, and removing it needs the same flag. The
        // result counts files, not the fonts inside them.
        if (add ? AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) > 0
                : RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) != 0)
            ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

UFontDesc* UFontTable::getFont(std::int32_t index) const
{
    return index >= 0 && index < countFonts() ? fonts[index] : nullptr;
}

UFontDesc* UFontTable::findFont(const char16_t* name) const
{
    if (!name)
        return nullptr;
    // Whole names go first: "Arial Black" must not stop at "Arial". The second pass takes the
    // first face whose name occurs inside the text, so "Arial Bold" can find "Arial".
    for (UFontDesc* font : fonts)
        if (equalIgnoringCase(font->getFaceName(), name))
            return font;
    const ConstString text(name);
    for (UFontDesc* font : fonts)
        if (text.findFirst(0, ConstString(font->getFaceName()), -1, true) >= 0)
            return font;
    return nullptr;
}

std::int32_t UFontTable::indexOfFont(const char16_t* name) const
{
    if (!name || !*name)
        return -1;
    for (std::int32_t i = 0; i < countFonts(); ++i)
        if (sameText(fonts[i]->getFaceName(), name))
            return i;
    return -1;
}

UFontDesc* UFontTable::findTextFont(const char* category, const char16_t* name) const
{
    if (!category || std::strcmp(category, "Text Font") != 0)
        return nullptr;
    const std::int32_t index = indexOfFont(name);
    return index >= 0 ? fonts[index] : nullptr;
}

std::int32_t UFontTable::getFontNumber(const UFont& font)
{
    return getFontNumber(font.getFaceName());
}

std::int32_t UFontTable::getFontNumber(const char16_t* faceName)
{
    // An empty name gives 0 without adding an entry.
    if (!faceName || !*faceName)
        return 0;
    const std::int32_t installed = indexOfFont(faceName);
    if (installed >= 0)
        return addUsedFont(fonts[installed]);
    for (std::int32_t i = 0; i < countUsedFonts(); ++i)
        if (sameText(usedFonts[i]->getFaceName(), faceName))
            return i;
    // A face the display does not have keeps its number all the same.
    auto* desc = new UFontDesc(0, faceName);
    usedFonts.push_back(desc);
    return countUsedFonts() - 1;
}

std::int32_t UFontTable::addUsedFont(UFont* font)
{
    UFont* added = font;
    if (!added)
    {
        if (!defaultFont)
            return -1;
        // From here the function holds one reference in either case, a new copy's or an added one.
        added = new UFontDesc(*defaultFont);
    }
    else
        added->addRef();
    // UFontDesc compares face texts, but a plain UFont in the list need not, so both sides are
    // asked.
    for (std::int32_t i = 0; i < countUsedFonts(); ++i)
        if (added->isEqual(usedFonts[i]) || usedFonts[i]->isEqual(added))
        {
            // Gives that reference back, which destroys an unneeded copy and leaves a caller's
            // font as it was.
            added->release();
            return i;
        }
    usedFonts.push_back(added);
    changed(1);
    return countUsedFonts() - 1;
}

UFont* UFontTable::getUsedFont(std::int32_t number) const
{
    return number >= 0 && number < countUsedFonts() ? usedFonts[number] : nullptr;
}

bool UFontTable::clearUsedFonts()
{
    // Numbers handed out earlier lose their meaning here, as the next face added gets 0 again.
    for (UFont* font : usedFonts)
        font->release();
    usedFonts.clear();
    return true;
}

bool UFontTable::isUsedFontNamed(std::int32_t number, const char16_t* name) const
{
    const UFont* font = getUsedFont(number);
    return font && sameText(font->getFaceName(), name);
}

void UFontTable::fillFontList(std::vector<std::u16string>& list, bool (*accept)(const UFont&)) const
{
    bool anyUsed = false;
    // Used faces that are installed come first and appear again in the full list below. A font
    // without a face is skipped, since indexOfFont returns -1 for null. The separator is added
    // only if this part listed something.
    for (const UFont* font : usedFonts)
        if (indexOfFont(font->getFaceName()) >= 0 && (!accept || accept(*font)))
        {
            list.emplace_back(font->getFaceName());
            anyUsed = true;
        }
    if (anyUsed)
        list.emplace_back(u"~-~");
    for (const UFontDesc* font : fonts)
        if (!accept || accept(*font))
            list.emplace_back(font->getFaceName());
}
