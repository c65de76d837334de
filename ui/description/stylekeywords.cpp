/*
 * Translates style texts into integer flags and back, driven by keyword tables. Reading goes
 * through parseStyleFlags, which combines the keywords found, or parseStyleChoice, which takes
 * one; both use searchStyle, which asks the thread's memo first, then filters keywords with
 * ByteSet and lets containsStyleWord decide. Writing goes through styleFlagsToText for one exact
 * value or styleFlagsToKeywords for a list joined with "|". The functions at the end bind these to
 * fixed tables and add the words "center" and "all", which no table holds.
 */
#include "ui/description/stylekeywords.h"

#include "base/fstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Defines one table: its entries and the span that names them.
#define STYLE_TABLE(name, ...)                                                                               \
    static constexpr StyleKeyword name##Entries[] = {__VA_ARGS__};                                           \
    const StyleTable styletables::name{name##Entries};

// The order of entries matters: parseStyleChoice takes the first entry that occurs in the text,
// and styleFlagsToText the first whose flags equal the value. In switchFlags, "clickthrough" and
// "edit" share 0x2000, so styleFlagsToText would write "clickthrough". Some tables hold bits to
// combine, others numbers to choose from: in switchMode "onoff" is 1, "on" is 2 and "off" is 3, so
// combining the first two would read as the third. "extLastCol" in list is bit 34, so flags read
// with that table must stay 64 bits wide.
STYLE_TABLE(justification, {"left", 0x1}, {"right", 0x2}, {"top", 0x10}, {"bottom", 0x20}, {"wordwrap", 0x40})
STYLE_TABLE(attach, {"left", 0x100}, {"top", 0x200}, {"right", 0x400}, {"bottom", 0x800})
STYLE_TABLE(fontStyle, {"bold", 0x1}, {"italic", 0x2}, {"underline", 0x4}, {"strikeout", 0x8})
STYLE_TABLE(templateButtons, {"ok", 0x1}, {"cancel", 0x2})
STYLE_TABLE(templateViewStyle, {"focusController", 0x1})
STYLE_TABLE(templateWindowKind, {"windowstyle", 0xFD}, {"panelstyle", 0xD0}, {"dialogstyle", 0x400F0},
            {"skinstyle", 0x8200})
STYLE_TABLE(templateWindowFlags, {"sizable", 0x1}, {"maximize", 0x4}, {"minimize", 0x8},
            {"closebutton", 0x10}, {"title", 0x40}, {"frame", 0x80}, {"sizegrip", 0x800}, {"menu", 0x20},
            {"noerase", 0x200}, {"focusnavigation", 0x400}, {"remembersize", 0x1000}, {"rememberpos", 0x2000},
            {"rememberviews", 0x4000}, {"clientmovable", 0x8000}, {"closewindow", 0x20000},
            {"transparent", 0x40000000})
STYLE_TABLE(button, {"default", 0x1})
STYLE_TABLE(switchMode, {"push", 0x0}, {"onoff", 0x1}, {"on", 0x2}, {"off", 0x3}, {"multiple", 0x8},
            {"menu", 0x5}, {"commandmenu", 0x6}, {"repeat", 0x7}, {"button", 0x4}, {"notify", 0x9},
            {"postmessage", 0xA})
STYLE_TABLE(switchFlags, {"immediate", 0x100}, {"rollover", 0x400}, {"nodraw", 0x800},
            {"modifiedclick", 0x1000}, {"clickthrough", 0x2000}, {"shaped", 0x4000}, {"scheme", 0x8000},
            {"firecommand", 0x10000}, {"toggle", 0x20000}, {"edit", 0x2000}, {"hide-inactive", 0x200},
            {"respectwidth", 0x40000}, {"invert", 0x80000})
STYLE_TABLE(radioGroupAlign, {"vert", 0x1}, {"horiz", 0x2}, {"bySubView", 0x3})
STYLE_TABLE(radioGroupStyle, {"respectValue", 0x1})
STYLE_TABLE(checkBoxKind, {"cross", 0x1})
STYLE_TABLE(checkBoxFlags, {"radio", 0x2}, {"usefont", 0x4}, {"push", 0x8})
STYLE_TABLE(knobMode, {"circular", 0x0}, {"relativ-circular", 0x1}, {"linear", 0x2})
STYLE_TABLE(knobStyle, {"popup-slider", 0x2}, {"rotate-handle", 0x40}, {"alphaDial", 0x4},
            {"showvalue", 0x80}, {"invert", 0x8}, {"linear", 0x10})
STYLE_TABLE(textStyle, {"border", 0x1}, {"no-title", 0x2}, {"title-right", 0x4}, {"hide-inactive", 0x8},
            {"led", 0x20}, {"ledmixmap", 0x40}, {"fit-string", 0x80}, {"size-display", 0x10},
            {"transparent", 0x200}, {"showdefault", 0x400}, {"double-click", 0x800}, {"no-navigation", 0x100},
            {"nodraw", 0x2000}, {"autotooltip", 0x1000})
STYLE_TABLE(editStyle, {"immediate", 0x8000}, {"always-notify", 0x10000}, {"no-focus-rightclick", 0x80000})
STYLE_TABLE(valueBox, {"no-updown", 0x100000}, {"popup-slider", 0x200000}, {"popup-verti-slider", 0x400000},
            {"horiz-valuebar", 0x1000000}, {"bilinear", 0x2000000}, {"no-slider", 0x800000},
            {"close-on-return-escape", 0x20000}, {"close-after-change", 0x4000000})
STYLE_TABLE(upDownBox, {"updown", 0x1}, {"leftright", 0x2}, {"up", 0x4}, {"down", 0x8}, {"left", 0x10},
            {"right", 0x20}, {"transparent", 0x40}, {"repeat", 0x80})
STYLE_TABLE(optionMenu, {"transparent", 0x200}, {"nodropdown", 0x8000}, {"commandmenu", 0x20000},
            {"popdown", 0x10000}, {"menubreak", 0x80000}, {"popupselect", 0x100000}, {"rollover", 0x200000},
            {"invisible", 0x400000}, {"hidefirst", 0x800000})
STYLE_TABLE(decor, {"workarea", 0x0}, {"dialogframe", 0x2}, {"groupframe", 0x3},
            {"solidrect", static_cast<std::uint64_t>(-1)}, {"solidroundrect", static_cast<std::uint64_t>(-2)},
            {"framerect", static_cast<std::uint64_t>(-3)}, {"invisible", static_cast<std::uint64_t>(-4)},
            {"mousedowntrue", static_cast<std::uint64_t>(-5)},
            {"wheelmovetrue", static_cast<std::uint64_t>(-6)}, {"separator", 0x11}, {"toptab-inactive", 0xE})
STYLE_TABLE(multiPane, {"tabsTop", 0x1}, {"tabsBottom", 0x2}, {"hideTabs", 0x4}, {"hideFrame", 0x8},
            {"skipResize", 0x10}, {"respectValue", 0x20})
STYLE_TABLE(image, {"scale", 0x1}, {"hrepeat", 0x2}, {"vrepeat", 0x4}, {"animate", 0x8}, {"custom", 0x10},
            {"tiledmargin", 0x20}, {"tiledborder", 0x40}, {"keepaspect", 0x100})
STYLE_TABLE(label, {"autowidth", 0x1})
STYLE_TABLE(expandable, {"exchange", 0x2}, {"title", 0x1}, {"static-expand", 0x8}, {"title-expand", 0x10},
            {"start-expand", 0x4})
STYLE_TABLE(extensibleFlags, {"separator", 0x1}, {"inv", 0x2}, {"resize", 0x4}, {"full-sep", 0x80},
            {"reset-sep", 0x100}, {"remember-ext", 0x200}, {"no-defsize", 0x400},
            {"no-resize-maximized", 0x800})
STYLE_TABLE(extensibleSide, {"left", 0x20}, {"right", 0x40}, {"top", 0x8}, {"bottom", 0x10})
STYLE_TABLE(layout, {"vertical", 0x2}, {"horizontal", 0x1}, {"wordwrap", 0x10}, {"clip", 0x20},
            {"clipfirst", 0x40}, {"equalsize", 0x100}, {"table", 0x400}, {"wrapkeepsaspect", 0x800},
            {"stretchmargin", 0x1000}, {"stretchspacing", 0x2000}, {"stretchviews", 0x4000},
            {"dontgrow", 0x8000}, {"sizewindow", 0x4}, {"sizesiblings", 0x8})
STYLE_TABLE(bitmapDisplay, {"inactive-dimmed", 0x1}, {"inactive-nodraw", 0x2})
STYLE_TABLE(animationMode, {"once", 0x0}, {"repeat", 0x1}, {"forward", 0x10}, {"backward", 0x20},
            {"interrupt", 0x40}, {"done-draw-nothing", 0x200}, {"done-draw-disable", 0x100})
STYLE_TABLE(drawnBitmap, {"hrepeat", 0x1}, {"vrepeat", 0x2})
STYLE_TABLE(align, {"hcenter", 0x1}, {"vcenter", 0x2}, {"right", 0x4}, {"bottom", 0x8}, {"hideclipped", 0x10},
            {"hadjust", 0x20}, {"vadjust", 0x40}, {"resizeToChild", 0x80})
STYLE_TABLE(alternative, {"resizeToChild", 0x1}, {"resizeParents", 0x2}, {"alwaysActive", 0x4},
            {"limitLast", 0x8})
STYLE_TABLE(hoverPad, {"hesitate", 0x1}, {"modified", 0x2})
STYLE_TABLE(scroll, {"hscroll", 0x1}, {"vscroll", 0x2}, {"title", 0x4}, {"titlegap", 0x8}, {"border", 0x10},
            {"outline", 0x20}, {"movetitle", 0x40}, {"transparent", 0x80}, {"transparentcontent", 0x100},
            {"slavetargetvertical", 0x200}, {"slavetargethorizontal", 0x400}, {"noscreencopy", 0x800},
            {"scrollwheelhorizontal", 0x1000}, {"displaceneighbours", 0x2000}, {"keepeditcontrol", 0x4000},
            {"autohidehorizontal", 0x8000}, {"autohidevertical", 0x10000}, {"adjusttargetwidth", 0x20000},
            {"adjusttargetheight", 0x40000})
STYLE_TABLE(list, {"vlines", 0x80000}, {"hlines", 0x100000}, {"select", 0x200000}, {"exclusive", 0x400000},
            {"selectAlways", 0x800000}, {"close", 0x10000000}, {"extLastCol", 0x400000000},
            {"keyselection", 0x20000000})
STYLE_TABLE(progressBar, {"border", 0x1}, {"nodigits", 0x2}, {"animated", 0x4})
STYLE_TABLE(customSettings, {"grouping", 0x1}, {"reorder", 0x2}, {"sizewindow", 0x4}, {"extended", 0x8},
            {"nomenu", 0x10}, {"vertical", 0x20})
STYLE_TABLE(customItem, {"fixed", 0x1}, {"hidden", 0x2}, {"variant", 0x8}, {"sizable", 0x10},
            {"floating", 0x20})
STYLE_TABLE(textEditor, {"border", 0x1}, {"wordwrap", 0x2}, {"sync-on-detach", 0x4}, {"sync-on-focus", 0x8})
STYLE_TABLE(columns, {"move", 0x1}, {"size", 0x2}, {"translate", 0x4}, {"sort", 0x8}, {"hideable", 0x10})
STYLE_TABLE(columnKind, {"text", 0x1}, {"counter", 0x2}, {"checkbox", 0x4}, {"checkmark", 0x8},
            {"bitmap", 0x10})
STYLE_TABLE(columnFlags, {"edit", 0x10000}, {"doubleclick", 0x20000})
STYLE_TABLE(loop, {"failskip", 0x1}, {"failspace", 0x2})
STYLE_TABLE(rotation, {"rotate-90", 0x8000}, {"rotate-180", 0x10000}, {"rotate-270", 0x20000},
            {"rotate-360", 0x40000})
STYLE_TABLE(pathSelector, {"lable-top", 0x1}, {"allow-open-packages", 0x8}, {"hide-inactive", 0x2},
            {"path-must-exists", 0x4}, {"files-only", 0x10}, {"dirs-only", 0x20})
STYLE_TABLE(textView, {"edit", 0x1000}, {"fit-string", 0x2000}, {"auto-size", 0x4000})
STYLE_TABLE(separator, {"horizontal", 0x0}, {"vertical", 0x1}, {"tl-max", 0x2}, {"br-max", 0x4},
            {"keep-tl", 0x8}, {"keep-br", 0x10}, {"attach-tl", 0x20}, {"update", 0x40}, {"simple", 0x100},
            {"multiple", 0x80}, {"no-touch", 0x400}, {"reset-dclick", 0x800})
STYLE_TABLE(sliderOrientation, {"horizontal", 0x8}, {"vertical", 0x1}, {"vertical-small", 0x2},
            {"horizontal-small", 0x10}, {"vertical-small-reversed", 0x4}, {"horizontal-small-reversed", 0x20})
STYLE_TABLE(bitmapScale, {"horizontal", 0x0}, {"vertical", 0x1}, {"manipulate", 0x2})
STYLE_TABLE(sliderFlags, {"no-reverse", 0x40}, {"jump", 0x80}, {"touch", 0x100}, {"ramp", 0x200},
            {"relative", 0x4000}, {"border", 0x400}, {"popup", 0x800}, {"volume", 0x1000},
            {"mousetransparent", 0x2000}, {"verticalsmallreverse", 0x4}, {"horizontalsmallreverse", 0x20},
            {"lightstriplinear", 0x10000}, {"lightstriplinearmax", 0x20000}, {"lightstripbilinear", 0x40000},
            {"scale", 0x80000}, {"tiled", 0x100000}, {"segments", 0x200000}, {"showvalue", 0x400000},
            {"split", 0x800000}, {"split-centered", 0x1000000}, {"split-reversed", 0x2000000})
STYLE_TABLE(scrollBar, {"horizontal", 0x0}, {"vertical", 0x1})
STYLE_TABLE(frameAlignment, {"vertical", 0x0}, {"horizontal", 0x1})
STYLE_TABLE(preset, {"temporary", 0x1})

#undef STYLE_TABLE

namespace
{
// The hyphen binds because keywords contain it: "title" must not be found in "no-title". Digits,
// "|", spaces and the terminator do not bind, so they end a word.
bool bindsWord(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// The bytes a style text holds, so that a table's keywords with a byte the
// text lacks are passed over without a search: they cannot occur in it.
class ByteSet
{
public:
    // One bit for each of the 256 byte values: the top two bits of a byte pick the word, the low
    // six the bit in it. "l" is 108, so it sets bit 44 of word 1. The cast keeps the index within
    // 0 to 3 for bytes above 127 where char is signed.
    explicit ByteSet(const char* text)
    {
        for (; *text; ++text)
            bits[static_cast<std::uint8_t>(*text) >> 6] |= std::uint64_t{1} << (*text & 63);
    }
    // Only false is certain. True says that the bytes are there, not that they stand in this
    // order, so containsStyleWord must still search.
    bool mayHold(const char* keyword) const
    {
        for (; *keyword; ++keyword)
            if (!(bits[static_cast<std::uint8_t>(*keyword) >> 6] & (std::uint64_t{1} << (*keyword & 63))))
                return false;
        return true;
    }

private:
    std::uint64_t bits[4] = {};
};
} // namespace

// The option toggle kind has a table of its own that holds no keywords.
const StyleTable styletables::optionToggle{};

// Matching is case-sensitive. "title|title-expand" holds both of its keywords, but
// "title-expand|title" holds only "title-expand", because the first "title" is followed by a
// hyphen. An empty keyword is refused, since strstr would find it at the start of any text.
bool containsStyleWord(const char* text, const char* keyword)
{
    if (!text || !keyword || !*keyword)
        return false;
    // Only the first occurrence counts: a keyword first met inside a longer
    // word is not found, even when it stands free later on.
    const char* found = std::strstr(text, keyword);
    if (!found)
        return false;
    // At the start of the text there is no byte before the match to read.
    if (found != text && bindsWord(found[-1]))
        return false;
    // At the end of the text this reads the terminator, which binds no word.
    return !bindsWord(found[std::strlen(keyword)]);
}

namespace
{
// The last answers per table: a description repeats its style texts from
// element to element ("border|immediate" on every edit field), and a lookup
// searches the text once for every keyword of the table. Kept per thread, so
// that no caller shares it; short texts only.
class StyleMemo
{
public:
    static constexpr std::size_t kSlots = 16;
    static constexpr std::size_t kTextRoom = 40;

    // Tables are told apart by address and size, not by their contents, so a table passed here
    // must not change while its thread may ask again. out is left alone on a miss.
    bool find(const char* text, StyleTable table, bool choice, std::uint64_t& out) const
    {
        const Slot& slot = slots[slotOf(table, choice)];
        if (slot.table != table.data() || slot.size != table.size() || slot.choice != choice ||
            std::strcmp(slot.text, text) != 0)
            return false;
        out = slot.flags;
        return true;
    }
    void keep(const char* text, StyleTable table, bool choice, std::uint64_t flags)
    {
        const std::size_t length = std::strlen(text);
        // 39 characters and the terminator just fill the slot. A longer text is not kept and is
        // searched anew each time.
        if (length >= kTextRoom)
            return;
        Slot& slot = slots[slotOf(table, choice)];
        slot.table = table.data();
        slot.size = table.size();
        slot.choice = choice;
        std::memcpy(slot.text, text, length + 1);
        slot.flags = flags;
    }

private:
    struct Slot
    {
        // Null until the first keep, so an unused slot matches no table that has entries.
        const StyleKeyword* table = nullptr;
        std::size_t size = 0;
        bool choice = false;
        char text[kTextRoom] = {};
        std::uint64_t flags = 0;
    };
    // Flags and choice answers of one table lie in neighbouring slots (15 wraps to 0), so they do
    // not displace each other. Two tables may share a slot; the later answer then replaces the
    // earlier one, which costs a new search but cannot give a wrong result, as find compares the
    // whole key.
    static std::size_t slotOf(StyleTable table, bool choice)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(table.data());
        return ((address >> 4) + (address >> 9) + (choice ? 1 : 0)) % kSlots;
    }
    Slot slots[kSlots];
};

thread_local StyleMemo styleMemo;

std::uint64_t searchStyle(const char* text, StyleTable table, bool choice)
{
    std::uint64_t flags = 0;
    if (styleMemo.find(text, table, choice, flags))
        return flags;
    const ByteSet present(text);
    for (const StyleKeyword& entry : table)
        if (present.mayHold(entry.keyword) && containsStyleWord(text, entry.keyword))
        {
            // With choice set, the order of the table decides, not that of the text: "menu|onoff"
            // read with switchMode gives 1, because "onoff" stands before "menu" in the table.
            flags |= entry.flags;
            if (choice)
                break;
        }
    // A result of 0 is kept too, so a text without any keyword of the table is not searched again
    // while its slot lasts.
    styleMemo.keep(text, table, choice, flags);
    return flags;
}
} // namespace

// Combines the flags of the keywords found: "left|bottom" with the attach table gives 0x100 |
// 0x800 = 0x900. Unknown words are ignored, and a null text gives 0.
std::uint64_t parseStyleFlags(const char* text, StyleTable table)
{
    return text ? searchStyle(text, table, false) : 0;
}

// A result of 0 is ambiguous where a table has an entry of value 0: with switchMode, "push" and a
// text without any mode both give 0.
std::uint64_t parseStyleChoice(const char* text, StyleTable table)
{
    return text ? searchStyle(text, table, true) : 0;
}

// Writes a keyword only for an exact match. In fontStyle 0x2 gives "italic", while the combination
// 0x3 matches no entry and leaves out empty.
void styleFlagsToText(String& out, std::uint64_t value, StyleTable table)
{
    out.assign8("");
    for (const StyleKeyword& entry : table)
        if (entry.flags == value)
        {
            out.assign8(entry.keyword);
            return;
        }
}

// Writes keywords in table order, so 0x900 with the attach table gives "left|bottom". One shared
// bit is enough, so an entry of several bits is named even when only part of it is set, and an
// entry of value 0 is never written.
void styleFlagsToKeywords(String& out, std::uint64_t value, StyleTable table)
{
    out.assign8("");
    for (const StyleKeyword& entry : table)
        if (entry.flags & value)
        {
            if (!out.isEmpty())
                out.append8("|");
            out.append8(entry.keyword);
        }
}

// The default is tested first and written as an empty text, which parseJustification turns back
// into the same default. Only a 0 that is not the default needs "center". The cast through
// uint32_t keeps the sign of a negative value out of the upper 32 bits.
void justificationToText(String& out, std::int32_t value, std::int32_t defaultValue)
{
    if (value == defaultValue)
        out.assign8("");
    else if (value == 0)
        out.assign8("center");
    else
        styleFlagsToKeywords(out, static_cast<std::uint32_t>(value), styletables::justification);
}

// "center" counts only as the whole text, because it stands for 0 and has no bit to combine.
// "left|top" gives 0x11; a text without a known keyword gives the default, not 0.
std::int32_t parseJustification(const char* text, std::int32_t defaultValue)
{
    if (!text)
        return defaultValue;
    if (std::strcmp(text, "center") == 0)
        return 0;
    auto flags = static_cast<std::int32_t>(parseStyleFlags(text, styletables::justification));
    return flags ? flags : defaultValue;
}

// Takes one mode from switchMode and adds the flags of switchFlags: "onoff|immediate" gives 0x1 |
// 0x100 = 0x101. The two can share one integer because the modes stay below 0x10 and the flags
// start at 0x100; new entries must keep to that.
std::int32_t parseTextAlignStyle(const char* text)
{
    if (!text)
        return 0;
    return static_cast<std::int32_t>(parseStyleChoice(text, styletables::switchMode) |
                                     parseStyleFlags(text, styletables::switchFlags));
}

std::int32_t parseTextStyle(const char* text)
{
    return static_cast<std::int32_t>(parseStyleFlags(text, styletables::textStyle));
}

// Like parseTextStyle, with the value box keywords added: "border|no-updown" gives 0x100001 here
// and 0x1 there. The bits of the two tables do not overlap.
std::int32_t parseTextStyleAll(const char* text)
{
    return static_cast<std::int32_t>(parseStyleFlags(text, styletables::textStyle) |
                                     parseStyleFlags(text, styletables::valueBox));
}

std::int32_t parseAttach(const char* text)
{
    // 0xF00 is the four attach bits together. "all" must be the whole text; within a list it is
    // ignored like any unknown word.
    if (text && std::strcmp(text, "all") == 0)
        return 0xF00;
    return static_cast<std::int32_t>(parseStyleFlags(text, styletables::attach));
}

void attachToText(String& out, std::int32_t value)
{
    // The mask lets bits outside 0xF00 pass without hiding "all". Fewer sides are listed, so 0x300
    // gives "left|top", and no side gives an empty text.
    if ((value & 0xF00) == 0xF00)
        out.assign8("all");
    else
        styleFlagsToKeywords(out, static_cast<std::uint32_t>(value), styletables::attach);
}
