#pragma once

// The keyword tables of UI descriptions: for each kind of element, the words
// that may stand in its "style" (and a few other) attributes, each with its
// flag value. Skins spell their styles with exactly these words, so the
// tables and their order are part of the description language: a choice
// table is read with parseStyleChoice, where the first word in table order
// wins, not the first word in the text.
//
// A keyword occurs in a text when its first occurrence (case-sensitive) is
// neither preceded nor followed by a letter or "-": only letters and "-"
// bind, so digits, blanks, "|" and "," separate words.

#include <cstdint>
#include <span>

class String;

struct StyleKeyword
{
    const char* keyword;
    std::uint64_t flags;
};

using StyleTable = std::span<const StyleKeyword>;

namespace styletables
{
extern const StyleTable justification;
extern const StyleTable attach;
extern const StyleTable fontStyle;
extern const StyleTable templateButtons;
extern const StyleTable templateViewStyle;
extern const StyleTable templateWindowKind; // choice
extern const StyleTable templateWindowFlags;
extern const StyleTable button;
extern const StyleTable switchMode; // choice
extern const StyleTable switchFlags;
extern const StyleTable radioGroupAlign; // choice
extern const StyleTable radioGroupStyle;
extern const StyleTable checkBoxKind; // choice
extern const StyleTable checkBoxFlags;
extern const StyleTable knobMode; // choice
extern const StyleTable knobStyle;
extern const StyleTable textStyle;
extern const StyleTable editStyle;
extern const StyleTable valueBox;
extern const StyleTable upDownBox;
extern const StyleTable optionMenu;
extern const StyleTable optionToggle;
extern const StyleTable decor; // choice
extern const StyleTable multiPane;
extern const StyleTable image;
extern const StyleTable label;
extern const StyleTable expandable;
extern const StyleTable extensibleFlags;
extern const StyleTable extensibleSide; // choice
extern const StyleTable layout;
extern const StyleTable bitmapDisplay;
extern const StyleTable animationMode;
extern const StyleTable drawnBitmap;
extern const StyleTable align;
extern const StyleTable alternative;
extern const StyleTable hoverPad;
extern const StyleTable scroll;
extern const StyleTable list;
extern const StyleTable progressBar;
extern const StyleTable customSettings;
extern const StyleTable customItem;
extern const StyleTable textEditor;
extern const StyleTable columns;
extern const StyleTable columnKind; // choice
extern const StyleTable columnFlags;
extern const StyleTable loop;
extern const StyleTable rotation; // choice
extern const StyleTable pathSelector;
extern const StyleTable textView;
extern const StyleTable separator;
extern const StyleTable sliderOrientation;
extern const StyleTable bitmapScale;
extern const StyleTable sliderFlags;
extern const StyleTable scrollBar;      // choice
extern const StyleTable frameAlignment; // choice
extern const StyleTable preset;
} // namespace styletables

// True when keyword occurs in text as a word (see above); text may be null.
[[nodiscard]] bool containsStyleWord(const char* text, const char* keyword);

// The OR of the flags of every keyword of the table that occurs in the text;
// 0 for a null text.
[[nodiscard]] std::uint64_t parseStyleFlags(const char* text, StyleTable table);
// The flags of the first keyword in table order that occurs; 0 when none
// does or the text is null.
[[nodiscard]] std::uint64_t parseStyleChoice(const char* text, StyleTable table);
// The keyword whose flags equal value exactly; empty when none.
void styleFlagsToText(String& out, std::uint64_t value, StyleTable table);
// Every keyword whose flags share a bit with value, in table order, joined
// by "|"; empty when none.
void styleFlagsToKeywords(String& out, std::uint64_t value, StyleTable table);

// "just": empty when value equals the default, "center" for 0, else the
// keywords of the justification table.
void justificationToText(String& out, std::int32_t value, std::int32_t defaultValue);
// Null text: the default; exactly "center": 0; else the justification flags,
// the default when they are 0.
[[nodiscard]] std::int32_t parseJustification(const char* text, std::int32_t defaultValue);
// Switch mode choice ORed with the switch flags; 0 for a null text.
[[nodiscard]] std::int32_t parseTextAlignStyle(const char* text);
[[nodiscard]] std::int32_t parseTextStyle(const char* text);
// The text style table ORed with the value box table.
[[nodiscard]] std::int32_t parseTextStyleAll(const char* text);
// "attach": exactly "all" gives all four edges (0xF00), else the attach table.
[[nodiscard]] std::int32_t parseAttach(const char* text);
// The inverse of parseAttach: "all" for all four edges, else the keywords.
void attachToText(String& out, std::int32_t value);
