#pragma once

// UColorSet: a named, ordered list of named colours (a palette, such as the
// colours offered for tracks), with a second list of default entries the
// user can go back to (resetToDefaults). A skin may replace an entry's
// colour: when an entry is added at index i, the default scheme's named
// colour "ColorSet.<set>.<i>.<entry>" (untranslated names) takes its place.
//
// Changes are told to the dependents (changed 1) at once, or, while held
// (holdChanges), once when the hold ends. Holding is one level: a second
// hold does not stack.
//
// Stored in binary as the set's name, the count and (name, 0xRRGGBB) of
// each entry, the same for the defaults, and the fixed-size flag as a
// 16-bit 0 or 1; as attributes "SetName", "Set" and "DefSet" (lists of
// "Name" and "Color") and "FixedSize" (1, only when set). Counts read from
// a stream are not trusted: reading stops at the stream's end.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/graphics/ucolor.h"

#include <cstdint>
#include <vector>

class UColorSet : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColorSet, CmObject)

    enum Flag : std::uint16_t
    {
        kFixedSize = 0x01,
        kColorsChanged = 0x02,
        kEntriesChanged = 0x04,
        kNameChanged = 0x08,
        kHeld = 0x10,
    };

    UColorSet() = default;
    explicit UColorSet(const char16_t* setName) : name(setName ? setName : u"") {}
    UColorSet(const UColorSet& other);
    UColorSet& operator=(const UColorSet&) = delete;
    CmObject* clone() const override { return new UColorSet(*this); }

    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(entries.size()); }
    // White for an index outside the set or a name it does not hold.
    [[nodiscard]] UColor getColor(std::int32_t index) const;
    [[nodiscard]] UColor getColor(const char16_t* entryName) const;
    // "Index out of range!" for an index outside the set.
    [[nodiscard]] const FString& getName(std::int32_t index) const;
    // The first entry of exactly this colour (16-bit channels), or -1.
    [[nodiscard]] std::int32_t indexOfColor(const RgbColor& color) const;
    // The last entry of this name (case-sensitive); -1 and false for none.
    [[nodiscard]] bool indexOfName(const char16_t* entryName, std::int32_t& index) const;

    // Ignored for an index outside the set or a name it does not hold.
    void setColor(std::int32_t index, const RgbColor& color);
    void setColor(const char16_t* entryName, const RgbColor& color);
    // The name is stored only for a valid index; the change is told anyway.
    void setName(std::int32_t index, const char16_t* text);
    const FString& getSetName() const { return name; }
    void setSetName(const char16_t* text);
    // At index, or appended when index lies outside the set; a skin's
    // colour for the entry replaces the given one.
    void insertColor(const char16_t* entryName, const RgbColor& color, std::int32_t index);
    void removeAt(std::int32_t index);
    // One change for the whole removal (none when already empty).
    void removeAll();

    bool isFixedSize() const { return (flags & kFixedSize) != 0; }
    void setFixedSize(bool on);

    void holdChanges(bool hold);
    // Unless held, tells the dependents once of what changed since.
    void endChange();

    // The current entries become the defaults (nothing told).
    void storeAsDefaults();
    // Back to the default entries; the count changes only when it differs
    // from the defaults' (then skin colours apply again).
    void resetToDefaults();
    [[nodiscard]] std::int32_t defaultCount() const { return static_cast<std::int32_t>(defaults.size()); }

    // Each entry's HSL saturation or lightness moved by delta, within 0..255.
    void saturate(std::int32_t delta);
    void desaturate(std::int32_t delta);
    void brighten(std::int32_t delta);
    void darken(std::int32_t delta);

    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

private:
    struct Entry
    {
        FString name;
        std::uint32_t color = 0; // 0xRRGGBB
    };
    using Entries = std::vector<Entry>;

    [[nodiscard]] bool isValid(std::int32_t index) const { return index >= 0 && index < count(); }
    void mark(std::uint16_t bits) { flags |= bits; }
    void adjustHSL(std::int32_t saturationDelta, std::int32_t lightnessDelta);
    // The skin's colour for an entry at an index, if it has one.
    [[nodiscard]] bool findSkinColor(const FString& entryName, std::int32_t index, UColor& out) const;

    Entries entries;
    Entries defaults;
    FString name;
    std::uint16_t flags = 0;
};
