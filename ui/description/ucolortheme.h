#pragma once

// UColorTheme: a named list of named colours (UColorThemeItem) that
// recolours a skin. An item named "scheme." and a scheme colour's name sets
// that colour of the default scheme; any other name is a tint group of the
// skin's themed bitmaps (UColorThemeBitmap). Channels are floats from 0 to
// 1.
//
// A theme's state is the attribute list "Items" of sets with the text "id"
// and the floats "red", "green" and "blue"; it is kept in the defaults
// (group "UColorTheme\" and the theme's name, value "State") and can be
// written to and read from a theme file (the program's XML attribute
// document). Reading a file checks all of it first: a file that does not
// read whole, an item without a name or a channel, or an item "scheme."
// with a name that is no scheme colour refuses the file and leaves the
// theme as it was.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/graphics/rgbcolor.h"

#include <cstdint>
#include <memory>
#include <vector>

class FAttributes;

// A channel from 0 to 1 as an 8-bit value: below 0 is 0, above 1 is 255,
// else truncated (0.999 gives 254).
[[nodiscard]] std::uint8_t floatToColorByte(float value);

class UColorThemeItem : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColorThemeItem, CmObject)

    explicit UColorThemeItem(const char* id = nullptr);
    CmObject* clone() const override { return new UColorThemeItem(*this); }

    bool storeAttributes(FAttributes* attributes) override;
    // A missing channel stays as it was.
    bool restoreAttributes(FAttributes* attributes) override;

    [[nodiscard]] RgbColor getColor() const;
    void setColor(const RgbColor& color);

    String id;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
};

class UColorTheme : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColorTheme, CmObject)

    explicit UColorTheme(const char* name = nullptr);
    UColorTheme(const UColorTheme& other);
    ~UColorTheme() override;
    UColorTheme& operator=(const UColorTheme&) = delete;
    CmObject* clone() const override { return new UColorTheme(*this); }

    [[nodiscard]] const String& getName() const { return name; }
    [[nodiscard]] std::int32_t countItems() const { return static_cast<std::int32_t>(items.size()); }
    // Borrowed; null out of range.
    [[nodiscard]] UColorThemeItem* itemAt(std::int32_t index) const;
    // The first item of that id (case-sensitive); with create a new black
    // item appended when there is none. Borrowed.
    UColorThemeItem* findItem(const char* id, bool create);
    // Removes and releases the item; false when it is not the theme's.
    bool removeItem(UColorThemeItem* item);

    bool storeAttributes(FAttributes* attributes) override;
    // Finds or creates each named item of "Items" and restores it; items
    // the attributes do not mention stay.
    bool restoreAttributes(FAttributes* attributes) override;

    // The name of the theme's preset list: its name and "ColorTheme".
    [[nodiscard]] String presetListName() const;

    // The state in the defaults.
    void storeState();
    void restoreState();

    // Writes the state as a theme file; false when it cannot be written.
    [[nodiscard]] bool writeFile(const char16_t* path) const;
    // Reads a theme file into the theme; false with the reason in error,
    // the theme unchanged, when the file is refused.
    [[nodiscard]] bool readFile(const char16_t* path, String& error);

private:
    String name;
    std::vector<UColorThemeItem*> items; // counted
};
