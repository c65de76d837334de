#include "platform/win32/fontcatalog.h"

#include "platform/sanitizers.h"
#include "platform/win32/freetypelibrary.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/utf16.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace win32::gdi
{

namespace
{

// The faces that programs written for Windows ask for, and the free family
// that stands in for each: metric-compatible twins where one exists, so that
// texts keep the widths they were laid out for, else DejaVu Sans.
struct Twin
{
    const char16_t* face;
    const char* family;
    // Read by listFaces alone, like charSet; resolving a name uses neither.
    BYTE pitchAndFamily;
    BYTE charSet;
    // The em heights a raster face is made in; none for outline faces.
    std::span<const int> rasterEms = {};
};

// MS Sans Serif is a raster face: a request for a 12-pixel em gets its
// 8-point face (11-pixel em, at 96 dots per inch), the size dialogs were laid
// out with. Its outline successor has the widths of Arial.
constexpr int kMsSansSerifEms[] = {11, 13, 16};

// The pitch sits in the low bits and the family in the high four, so both fit in one byte.
constexpr BYTE kSwiss = VARIABLE_PITCH | FF_SWISS;
constexpr BYTE kRoman = VARIABLE_PITCH | FF_ROMAN;
constexpr BYTE kModern = FIXED_PITCH | FF_MODERN;

// Names must differ even when case is ignored, since findTwin stops at the first match. A row
// without rasterEms gets an empty span.
constexpr Twin kTwins[] = {
    {u"Arial", "Liberation Sans", kSwiss, ANSI_CHARSET},
    {u"Helvetica", "Liberation Sans", kSwiss, ANSI_CHARSET},
    {u"Helv", "Liberation Sans", kSwiss, ANSI_CHARSET},
    {u"Times New Roman", "Liberation Serif", kRoman, ANSI_CHARSET},
    {u"Times", "Liberation Serif", kRoman, ANSI_CHARSET},
    {u"Courier New", "Liberation Mono", kModern, ANSI_CHARSET},
    {u"Courier", "Liberation Mono", kModern, ANSI_CHARSET},
    {u"System", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"MS Sans Serif", "Liberation Sans", kSwiss, ANSI_CHARSET, kMsSansSerifEms},
    {u"MS Shell Dlg", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"MS Shell Dlg 2", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"Tahoma", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"Segoe UI", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"Verdana", "DejaVu Sans", kSwiss, ANSI_CHARSET},
    {u"Wingdings", "DejaVu Sans", VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET},
    {u"Symbol", "DejaVu Sans", VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET},
};

// What every name that nothing else knows is drawn with.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// The whole name must match, so "Arial Black" does not find the row of "Arial". The result points
// into the constant table and stays valid; null means no row.
const Twin* findTwin(std::u16string_view faceName)
{
    const std::u16string name(faceName);
    for (const Twin& twin : kTwins)
        if (sameNameIgnoringCase(name, twin.face))
            return &twin;
    return nullptr;
}

// Text that cannot be converted gives an empty string, which resolveInstalled refuses. The copy
// supplies the terminator that a view may lack.
std::string toUtf8(std::u16string_view text)
{
    std::string out;
    return utf16ToUtf8(std::u16string(text).c_str(), out) ? out : std::string();
}

// Reduces every weight to two: 600 and 700 count as bold, 500 as regular.
bool isBold(LONG weight)
{
    return weight >= FW_SEMIBOLD;
}

// Null when fontconfig cannot load, so callers check it. The static's initialization runs once
// even when threads race, which matters because listFaces calls this without the lock.
FcConfig* fontConfig()
{
    // Loaded once: the host's fonts do not change while the program runs.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

} // namespace

#if QF_ADDRESS_SANITIZER
// fontconfig loses a few blocks while it parses its configuration files, once
// per process, out of our reach; leak checks of our programs skip them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

FontCatalog& FontCatalog::instance()
{
    // Never deleted, so the catalog can still be used while static objects are destroyed at exit.
    static FontCatalog* catalog = new FontCatalog;
    return *catalog;
}

FontCatalog::FontCatalog() = default;

const char* FontCatalog::twinOf(std::u16string_view faceName)
{
    const Twin* twin = findTwin(faceName);
    return twin ? twin->family : nullptr;
}

// A caller that kept answers of resolve can compare this number with the one it saw then: a change
// means that private files came or went.
std::uint64_t FontCatalog::generation()
{
    std::lock_guard guard(lock_);
    return generation_;
}

FaceFile FontCatalog::resolve(std::u16string_view faceName, LONG weight, bool italic)
{
    std::lock_guard guard(lock_);
    FaceFile file;
    if (resolvePrivate(faceName, weight, italic, file))
        return file;
    if (const Twin* twin = findTwin(faceName))
    {
        if (resolveInstalled(twin->family, weight, italic, file))
        {
            file.rasterEmHeights = twin->rasterEms;
            return file;
        }
    }
    else if (!faceName.empty() && resolveInstalled(toUtf8(faceName), weight, italic, file))
        return file;
    if (resolveInstalled(kFallbackFamily, weight, italic, file))
        return file;
    return FaceFile{};
}

// The caller holds the lock, as the pointers kept here point into privateFiles_.
bool FontCatalog::resolvePrivate(std::u16string_view faceName, LONG weight, bool italic, FaceFile& out)
{
    const std::u16string name(faceName);
    const PrivateFile* bestFile = nullptr;
    const PrivateFace* best = nullptr;
    int bestScore = -1;
    for (const PrivateFile& file : privateFiles_)
        for (const PrivateFace& face : file.faces)
        {
            if (!sameNameIgnoringCase(face.family, name))
                continue;
            // Weight counts more than slant: for bold italic, a bold upright face scores 2 and a
            // regular italic one 1, so the bold face wins and is slanted by drawing. On a tie the
            // face added first stays.
            const int score = (face.bold == isBold(weight) ? 2 : 0) + (face.italic == italic ? 1 : 0);
            if (score > bestScore)
            {
                bestScore = score;
                best = &face;
                bestFile = &file;
            }
        }
    if (!best)
        return false;
    out.path = bestFile->path;
    out.index = best->index;
    // Works one way only: a regular request answered by a bold face keeps it bold.
    out.embolden = isBold(weight) && !best->bold;
    out.oblique = italic && !best->italic;
    return true;
}

namespace
{
// Asks fontconfig for its best face for the pattern in the wanted weight and
// slant; takes the pattern over. Null when it answers none.
FcPattern* bestMatch(FcConfig* config, FcPattern* pattern, LONG weight, bool italic)
{
    FcPatternAddInteger(pattern, FC_WEIGHT, isBold(weight) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Weight and slant are added before this, because the default substitution fills in only what
    // the pattern lacks. FcFontMatch expects both substitutions to have been made.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The matched face's file and index, made bold or slanted by drawing where
// the face itself is not.
void takeMatchedFace(FcPattern* match, const FcChar8* path, LONG weight, bool italic, FaceFile& out)
{
    // These values stand when the match lacks a property, since a failed get leaves its variable
    // alone.
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out.path = reinterpret_cast<const char*>(path);
    out.index = index;
    // Demibold is bold enough, in line with isBold; a medium face would be emboldened.
    out.embolden = isBold(weight) && matchedWeight < FC_WEIGHT_DEMIBOLD;
    // Compared with roman, so that an oblique face is not slanted a second time.
    out.oblique = italic && slant == FC_SLANT_ROMAN;
}
} // namespace

bool FontCatalog::resolveInstalled(const std::string& family, LONG weight, bool italic, FaceFile& out)
{
    FcConfig* config = fontConfig();
    if (!config || family.empty())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPattern* match = bestMatch(config, pattern, weight, italic);
    if (!match)
        return false;
    // fontconfig always answers with some font; only the asked family counts.
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    const bool found = FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                 FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family.c_str())) == 0 &&
                 FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    // The path belongs to match, so it must be taken before match is destroyed.
    if (found)
        takeMatchedFace(match, path, weight, italic, out);
    FcPatternDestroy(match);
    return found;
}

FaceFile FontCatalog::fallbackFor(char32_t character, LONG weight, bool italic)
{
    // The two low bits hold bold and italic, the rest the character: a bold upright "A" (0x41)
    // gives 0x104 | 2 = 0x106. Weights 600 and 700 share an entry, as they get the same answer.
    const std::uint64_t key =
        static_cast<std::uint64_t>(character) << 2 | (isBold(weight) ? 2 : 0) | (italic ? 1 : 0);
    std::lock_guard guard(lock_);
    if (auto known = fallbacks_.find(key); known != fallbacks_.end())
        return known->second;
    // Keeps the memory bounded; forgotten answers are simply searched again. It must come before
    // the reference below is taken, which clearing would leave dangling.
    if (fallbacks_.size() >= kMaxFallbackAnswers)
        fallbacks_.clear();
    // The entry exists before the search, so a failure is remembered too, as an empty FaceFile.
    // Private files are not consulted, so these answers outlive changes to them.
    FaceFile& file = fallbacks_[key];
    FcConfig* config = fontConfig();
    if (!config)
        return file;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set.
    FcCharSetDestroy(wanted);
    // Only a wish to the matcher, hence the check of the match's own value below.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPattern* match = bestMatch(config, pattern, weight, italic);
    if (!match)
        return file;
    // fontconfig answers with its best face even when none has the character.
    FcCharSet* has = nullptr;
    FcChar8* path = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, character) &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        takeMatchedFace(match, path, weight, italic, file);
    FcPatternDestroy(match);
    return file;
}

// Returns the number of usable faces, 0 when there are none. Adding a known file again only counts
// the addition, without reading it or moving the generation.
int FontCatalog::addPrivateFile(const std::string& hostPath)
{
    std::lock_guard guard(lock_);
    for (PrivateFile& file : privateFiles_)
        if (file.path == hostPath)
        {
            ++file.additions;
            return static_cast<int>(file.faces.size());
        }
    PrivateFile file{hostPath, 1, {}};
    for (int index = 0;; ++index)
    {
        FT_Face face = openFace(hostPath, index);
        if (!face)
            break;
        // The number of faces is known only once one is open, and must be read before closeFace.
        // With three faces, the loop ends after index 2.
        const long faces = face->num_faces;
        // Skipped faces leave gaps, so each entry stores its index in the file, not its place in
        // the list.
        if (face->family_name && FT_IS_SCALABLE(face))
            file.faces.push_back(PrivateFace{
                utf8ToUtf16(face->family_name), index, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, FT_IS_FIXED_WIDTH(face) != 0});
        closeFace(face);
        if (index + 1 >= faces)
            break;
    }
    if (file.faces.empty())
        return 0;
    privateFiles_.push_back(std::move(file));
    ++generation_;
    // Counted through the list, because file has been moved from.
    return static_cast<int>(privateFiles_.back().faces.size());
}

// A file added twice must be removed twice; only the last removal drops its faces and moves the
// generation. False when the file is not in the list.
bool FontCatalog::removePrivateFile(const std::string& hostPath)
{
    std::lock_guard guard(lock_);
    auto it = std::find_if(privateFiles_.begin(), privateFiles_.end(),
                           [&](const PrivateFile& file) { return file.path == hostPath; });
    if (it == privateFiles_.end())
        return false;
    if (--it->additions == 0)
    {
        privateFiles_.erase(it);
        ++generation_;
    }
    return true;
}

std::vector<ListedFace> FontCatalog::listFaces()
{
    std::vector<ListedFace> faces;
    const auto add = [&](ListedFace face)
    {
        for (const ListedFace& listed : faces)
            if (sameNameIgnoringCase(listed.name, face.name))
                return;
        faces.push_back(std::move(face));
    };
    {
        std::lock_guard guard(lock_);
        for (const PrivateFile& file : privateFiles_)
            for (const PrivateFace& face : file.faces)
                add(ListedFace{face.family, static_cast<BYTE>(face.fixedPitch ? kModern : VARIABLE_PITCH),
                               ANSI_CHARSET});
    }
    std::vector<std::string> installed;
    if (FcConfig* config = fontConfig())
    {
        // An empty pattern matches every font; the object set limits what is returned to family
        // and spacing.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
        FcFontSet* set = FcFontList(config, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i)
        {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            // Stays when the font states no spacing.
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
            installed.push_back(reinterpret_cast<const char*>(family));
            add(ListedFace{utf8ToUtf16(installed.back()),
                           static_cast<BYTE>(spacing == FC_MONO ? kModern : VARIABLE_PITCH), ANSI_CHARSET});
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    for (const Twin& twin : kTwins)
        if (std::find(installed.begin(), installed.end(), twin.family) != installed.end())
            add(ListedFace{twin.face, twin.pitchAndFamily, twin.charSet});
    std::sort(faces.begin(), faces.end(),
              [](const ListedFace& a, const ListedFace& b)
              {
                  const std::size_t n = std::min(a.name.size(), b.name.size());
                  for (std::size_t i = 0; i < n; ++i)
                  {
                      const char16_t x = upperCaseName(a.name[i]), y = upperCaseName(b.name[i]);
                      if (x != y)
                          return x < y;
                  }
                  // When one name begins the other, the shorter goes first: "Courier" before
                  // "Courier New".
                  return a.name.size() < b.name.size();
              });
    return faces;
}

} // namespace win32::gdi
