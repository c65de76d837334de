#pragma once

// UColumn: one column of a column list (UColumnList): its number (the
// stable identifier the list's user gives meaning to), name, shown title
// (the name's translation unless kLiteralTitle), tool tip, width, smallest
// width and flags. Free attributes may be attached to it.
//
// Threads: main thread only, like the views that show columns.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <memory>

class FAttributes;

class UColumn : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColumn, CmObject)

    // Column flags.
    static constexpr std::uint32_t kMovable = 0x1;
    static constexpr std::uint32_t kVisible = 0x2;
    static constexpr std::uint32_t kSortable = 0x4;
    static constexpr std::uint32_t kHideable = 0x8;
    static constexpr std::uint32_t kLiteralTitle = 0x10;
    static constexpr std::uint32_t kFixedWidth = 0x20;
    static constexpr std::uint32_t kBitmapTitle = 0x40;

    // Stored columns hold their widths to 0..kMaxWidth; a stored number
    // outside 0..kMaxNumber is refused (numbers index the lists' sets).
    static constexpr std::int32_t kMaxWidth = 0x7FFF;
    static constexpr std::int32_t kMaxNumber = 0xFFFF;

    // minWidth -1 is the width. Movable and visible; the title is the
    // name's translation when translate is set, else the name itself
    // (kLiteralTitle).
    UColumn(std::int32_t width = 0, const char16_t* name = nullptr, std::int32_t minWidth = -1,
            bool translate = false, const char16_t* tip = nullptr);
    UColumn(const UColumn& other);
    UColumn& operator=(const UColumn&) = delete;
    ~UColumn() override;
    CmObject* clone() const override { return new UColumn(*this); }

    std::int32_t getWidth() const { return width; }
    void setWidth(std::int32_t value) { width = value; }
    std::int32_t getMinWidth() const { return minWidth; }
    void setMinWidth(std::int32_t value) { minWidth = value; }
    std::int32_t getNumber() const { return number; }
    void setNumber(std::int32_t value) { number = value; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    void setFlag(std::uint32_t flag, bool on);
    bool isVisible() const { return hasFlag(kVisible); }
    const String& getName() const { return name; }
    const String& getTitle() const { return title; }
    void setTitle(const char16_t* text) { title.assign16(text ? text : u""); }
    const String& getTip() const { return tip; }
    void setTip(const char16_t* text) { tip.assign16(text ? text : u""); }
    // Made on first use.
    FAttributes& getAttributes();
    bool hasAttributes() const;

    // "Width", "MinWidth", "Number", "Flags", "Name", "Tip" and, when not
    // empty, "attributes".
    bool storeAttributes(FAttributes* attributes) override;
    // Missing widths become 100 and 50; the title is made again from the
    // name. False for a number out of range.
    bool restoreAttributes(FAttributes* attributes) override;
    // Width, smallest width, the name, the number and the flags, then the
    // free attributes. Reads the forms of every class version: version 0
    // has a 16-bit movable flag in place of the flags, versions 0 and 1 no
    // attributes.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

private:
    // The name when literal or empty, else its translation (the name again
    // when that is empty).
    void rebuildTitle();
    // Holds the widths to their range; false for a number outside it.
    bool holdStoredRange();

    std::unique_ptr<FAttributes> attributes;
    std::int32_t width;
    std::int32_t minWidth;
    String name;
    String title;
    String tip;
    std::int32_t number = 0;
    std::uint32_t flags;
};
