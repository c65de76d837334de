#pragma once

// Which font file draws a logical font. A face name goes, in this order, to
// a font file the process added (AddFontResourceExW), to the free twin that
// the face table names for the faces programs written for Windows ask for
// (Arial is drawn with Liberation Sans, which has the same widths; a raster
// face such as MS Sans Serif also keeps the sizes it is made in), to a
// family installed on the host (through fontconfig), and else to DejaVu Sans.
// Weight and slant pick the file of the family; where the family has no bold
// or italic file, the glyphs are made bold or slanted when they are drawn.
// A character that the chosen face lacks is drawn from another installed
// face that has it (fallbackFor), as the host's own text does, so that file
// names in other scripts read instead of showing boxes.
//
// Threads: the catalog is one process-wide object with its own lock.

#include "platform/win32/wintypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win32::gdi
{

// One face of a font file, with what must be made up for the asked style.
struct FaceFile
{
    std::string path; // host path
    int index = 0;    // the face's index inside the file
    bool embolden = false;
    bool oblique = false;
    // The em heights in pixels of the raster face that the file stands in
    // for, ascending; empty for faces that scale to any size.
    std::span<const int> rasterEmHeights;
};

// A face as the font enumeration lists it.
struct ListedFace
{
    std::u16string name;
    BYTE pitchAndFamily = 0;
    BYTE charSet = 0;
};

class FontCatalog
{
public:
    [[nodiscard]] static FontCatalog& instance();

    // The file that draws the face in that weight (FW_*) and slant.
    [[nodiscard]] FaceFile resolve(std::u16string_view faceName, LONG weight, bool italic);

    // An installed face that has the character, in that weight and slant as
    // far as the host has them (fontconfig's choice among the faces that
    // have it); an empty path when none has it.
    [[nodiscard]] FaceFile fallbackFor(char32_t character, LONG weight, bool italic);

    // The host family that stands in for a Windows face name, or null when
    // the name is not in the face table.
    [[nodiscard]] static const char* twinOf(std::u16string_view faceName);

    // Adds the faces of a font file for this process; answers how many it
    // added (0 for a file that is no font). Adding a file again counts it
    // once more.
    [[nodiscard]] int addPrivateFile(const std::string& hostPath);
    // Undoes one addition of the file; false when it was not added.
    [[nodiscard]] bool removePrivateFile(const std::string& hostPath);

    // Every face the enumeration offers, sorted by name without regard to
    // case: the host's families, the face table's names whose twin is
    // installed, and the faces added by the process.
    [[nodiscard]] std::vector<ListedFace> listFaces();

    // Changes whenever the faces that names resolve to may change, so that
    // fonts realised before know to resolve again.
    [[nodiscard]] std::uint64_t generation();

private:
    FontCatalog();

    struct PrivateFace
    {
        std::u16string family;
        int index;
        bool bold;
        bool italic;
        bool fixedPitch;
    };
    struct PrivateFile
    {
        std::string path;
        int additions;
        std::vector<PrivateFace> faces;
    };

    bool resolvePrivate(std::u16string_view faceName, LONG weight, bool italic, FaceFile& out);
    bool resolveInstalled(const std::string& family, LONG weight, bool italic, FaceFile& out);

    // Fallback answers kept per character, weight and slant: a text from
    // outside may hold any character, so they start again at this many.
    static constexpr std::size_t kMaxFallbackAnswers = 4096;

    std::mutex lock_;
    std::vector<PrivateFile> privateFiles_; // guarded by lock_
    std::map<std::uint64_t, FaceFile> fallbacks_; // guarded by lock_
    std::uint64_t generation_ = 0;          // guarded by lock_
};

} // namespace win32::gdi
