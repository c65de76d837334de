/*
 * Maps between element tags, type ids and new element objects from one constant table. Two indexes
 * are built over it, each on first use: an array by type id, serving creation and the way back
 * from id to tag, and a hash table by tag, serving the lookup of tags. Reading goes from tag to id
 * to object; writing goes from an element's id back to its tag. Both indexes hold pointers into
 * the table, which lives as long as the program.
 */
#include "ui/description/uielementtable.h"

#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{
// One row of the table. The type must equal the kType of the class that create makes, because the
// writer finds an element's tag through getType; with a different id it would write another tag or
// none.
struct ElementKind
{
    // Unique and matched byte for byte, so "View" does not find "view".
    const char* tag;
    std::int32_t type;
    // Null for a kind that has a tag and an id but no element class, such as "brush"; such a tag
    // is recognised, yet nothing can be made from it.
    UIElement* (*create)();
};

// In table order; "hoverpad" and "sizehandle" stand at positions 91 and 92
// with each other's type id, so lookups go by type id, never by position.
const ElementKind kElementKinds[kElementKindCount] = {
    {"unknown", 0, []() -> UIElement* { return new UIElement; }},
    {"comment", 1, []() -> UIElement* { return new UICommentElement; }},
    {"skin", 2, []() -> UIElement* { return new UISkinElement; }},
    {"header", 3, []() -> UIElement* { return new UIHeaderElement; }},
    {"info", 4, []() -> UIElement* { return new UIInfoElement; }},
    {"include", 5, []() -> UIElement* { return new UIIncludeElement; }},
    {"resources", 6, []() -> UIElement* { return new UIResourcesElement; }},
    {"res", 7, []() -> UIElement* { return new UIResElement; }},
    {"bitmap", 8, []() -> UIElement* { return new UIBitmapElement; }},
    {"filmstrip", 9, []() -> UIElement* { return new UIFilmStripElement; }},
    {"dbitmap", 10, []() -> UIElement* { return new UIDBitmapElement; }},
    {"themebitmap", 11, []() -> UIElement* { return new UIThemeBitmapElement; }},
    {"collection", 12, []() -> UIElement* { return new UICollectionElement; }},
    {"section", 13, []() -> UIElement* { return new UISectionElement; }},
    {"cursor", 14, []() -> UIElement* { return new UICursorElement; }},
    {"animation", 15, []() -> UIElement* { return new UIAnimationElement; }},
    {"fontresource", 16, nullptr},
    {"bitmapfont", 17, []() -> UIElement* { return new UIBitmapFontElement; }},
    {"shape", 18, []() -> UIElement* { return new UIShapeElement; }},
    {"area", 19, []() -> UIElement* { return new UIAreaElement; }},
    {"preset", 20, []() -> UIElement* { return new UIPresetElement; }},
    {"scheme", 21, []() -> UIElement* { return new UISchemeElement; }},
    {"color", 22, []() -> UIElement* { return new UIColorElement; }},
    {"size", 23, []() -> UIElement* { return new UISizeElement; }},
    {"brush", 24, nullptr},
    {"pen", 25, nullptr},
    {"translations", 26, []() -> UIElement* { return new UITranslationsElement; }},
    {"scripts", 27, []() -> UIElement* { return new UIScriptsElement; }},
    {"script", 28, []() -> UIElement* { return new UIScriptElement; }},
    {"definitions", 29, []() -> UIElement* { return new UIDefinitionsElement; }},
    {"define", 30, []() -> UIElement* { return new UIDefineElement; }},
    {"customsettings", 31, []() -> UIElement* { return new UICustomSettingsElement; }},
    {"customitem", 32, []() -> UIElement* { return new UICustomItemElement; }},
    {"templates", 33, []() -> UIElement* { return new UITemplatesElement; }},
    {"frame", 34, []() -> UIElement* { return new UIFrameElement; }},
    {"row", 35, []() -> UIElement* { return new UIRowElement; }},
    {"col", 36, []() -> UIElement* { return new UIColElement; }},
    {"font", 37, []() -> UIElement* { return new UIFontElement; }},
    {"variant", 38, []() -> UIElement* { return new UIVariantElement; }},
    {"controller", 39, []() -> UIElement* { return new UIControllerElement; }},
    {"separated", 40, []() -> UIElement* { return new UISeparatedElement; }},
    {"property", 41, []() -> UIElement* { return new UIPropertyElement; }},
    {"for", 42, []() -> UIElement* { return new UIForElement; }},
    {"set", 43, []() -> UIElement* { return new UISetElement; }},
    {"mutable", 44, []() -> UIElement* { return new UIMutableElement; }},
    {"view", 45, []() -> UIElement* { return new UIViewElement; }},
    {"template", 46, []() -> UIElement* { return new UITemplateElement; }},
    {"control", 47, []() -> UIElement* { return new UIControlElement; }},
    {"align", 48, []() -> UIElement* { return new UIAlignElement; }},
    {"alternative", 49, []() -> UIElement* { return new UIAlternativeElement; }},
    {"button", 50, []() -> UIElement* { return new UIButtonElement; }},
    {"helpbutton", 51, []() -> UIElement* { return new UIHelpButtonElement; }},
    {"switch", 52, []() -> UIElement* { return new UISwitchElement; }},
    {"checkbox", 53, []() -> UIElement* { return new UICheckBoxElement; }},
    {"radiobutton", 54, []() -> UIElement* { return new UIRadioButtonElement; }},
    {"radiogroup", 55, []() -> UIElement* { return new UIRadioGroupElement; }},
    {"scrollbar", 56, []() -> UIElement* { return new UIScrollBarElement; }},
    {"slider", 57, []() -> UIElement* { return new UISliderElement; }},
    {"knob", 58, []() -> UIElement* { return new UIKnobElement; }},
    {"text", 59, []() -> UIElement* { return new UITextElement; }},
    {"edit", 60, []() -> UIElement* { return new UIEditElement; }},
    {"valuebox", 61, []() -> UIElement* { return new UIValueBoxElement; }},
    {"rationalbox", 62, []() -> UIElement* { return new UIRationalBoxElement; }},
    {"updownbox", 63, []() -> UIElement* { return new UIUpDownBoxElement; }},
    {"optmenu", 64, []() -> UIElement* { return new UIOptMenuElement; }},
    {"opttoggle", 65, []() -> UIElement* { return new UIOptToggleElement; }},
    {"bitmaptext", 66, []() -> UIElement* { return new UIBitmapTextElement; }},
    {"image", 67, []() -> UIElement* { return new UIImageElement; }},
    {"label", 68, []() -> UIElement* { return new UILabelElement; }},
    {"textview", 69, []() -> UIElement* { return new UITextViewElement; }},
    {"expandable", 70, []() -> UIElement* { return new UIExpandableElement; }},
    {"rowcol", 71, []() -> UIElement* { return new UIRowColElement; }},
    {"rack", 72, []() -> UIElement* { return new UIRackElement; }},
    {"bitmapscale", 73, []() -> UIElement* { return new UIBitmapScaleElement; }},
    {"bitmapdisplay", 74, []() -> UIElement* { return new UIBitmapDisplayElement; }},
    {"decor", 75, []() -> UIElement* { return new UIDecorElement; }},
    {"multipane", 76, []() -> UIElement* { return new UIMultiPaneElement; }},
    {"listbox", 77, []() -> UIElement* { return new UIListBoxElement; }},
    {"progressbar", 78, []() -> UIElement* { return new UIProgressBarElement; }},
    {"bitmapradiobutton", 79, []() -> UIElement* { return new UIBitmapRadioButtonElement; }},
    {"graphics", 80, []() -> UIElement* { return new UIGraphicsElement; }},
    {"a", 81, []() -> UIElement* { return new UIAnchorElement; }},
    {"customview", 82, []() -> UIElement* { return new UICustomViewElement; }},
    {"scrolldisplay", 83, []() -> UIElement* { return new UIScrollDisplayElement; }},
    {"texteditor", 84, []() -> UIElement* { return new UITextEditorElement; }},
    {"pathselector", 85, []() -> UIElement* { return new UIPathSelectorElement; }},
    {"scrollview", 86, []() -> UIElement* { return new UIScrollViewElement; }},
    {"matrix", 87, []() -> UIElement* { return new UIMatrixElement; }},
    {"columns", 88, []() -> UIElement* { return new UIColumnsElement; }},
    {"column", 89, []() -> UIElement* { return new UIColumnElement; }},
    {"extensible", 90, []() -> UIElement* { return new UIExtensibleElement; }},
    {"hoverpad", 92, []() -> UIElement* { return new UIHoverPadElement; }},
    {"sizehandle", 91, []() -> UIElement* { return new UISizeHandleElement; }},
};

// The slots of the table of tags: a power of two, well above the kinds.
constexpr std::size_t kTagSlots = 256;

// FNV-1a of the tag, as a slot.
std::size_t tagHash(const char* tag)
{
    // The 32-bit arithmetic wraps around by design. An empty tag keeps the start value, whose low
    // byte is 197, and so goes to slot 197.
    std::uint32_t hash = 2166136261u;
    // The cast to an unsigned byte gives characters above 127 the same hash whether char is signed
    // or not. For the tag "a" (97) the low byte goes from 197 to 164 by the xor and to 44 by the
    // multiplication, so its slot is 44.
    for (; *tag; ++tag)
        hash = (hash ^ static_cast<std::uint8_t>(*tag)) * 16777619u;
    // Keeps the low 8 bits, which equals the remainder by 256 only because the slot count is a
    // power of two.
    return hash & (kTagSlots - 1);
}

// Returns the row of a type id, or null when no row has it. Id 91 gives "sizehandle" although that
// row stands at position 92.
const ElementKind* kindOfType(std::int32_t type)
{
    // Every element read is made by its type id: an index of the table by
    // id spares the walk.
    static constexpr std::int32_t kIdCount = 128;
    // Built once, on the first call; later calls only read it.
    static const auto byType = []
    {
        // The braces set every entry to null, which marks an id without a row.
        std::array<const ElementKind*, kIdCount> index{};
        // Ids from kIdCount upwards are left out of the index: a kind with id 128 would still be
        // found by its tag, but could be neither created nor named, so kIdCount has to grow before
        // ids reach it. If two rows shared an id, the first would win.
        for (const ElementKind& kind : kElementKinds)
            if (kind.type >= 0 && kind.type < kIdCount && !index[static_cast<std::size_t>(kind.type)])
                index[static_cast<std::size_t>(kind.type)] = &kind;
        return index;
    }();
    // The range test comes before the indexing, so a negative or too large id gives null and does
    // not read past the array.
    return type >= 0 && type < kIdCount ? byType[static_cast<std::size_t>(type)] : nullptr;
}
} // namespace

// The caller owns the new element, which has no parent yet. Null comes back both for an id without
// a row and for a row without a create function, so callers have to test for it.
UIElement* createElementByType(std::int32_t type)
{
    // Type ids also come from cache files: one outside the table makes nothing.
    const ElementKind* kind = kindOfType(type);
    return kind && kind->create ? kind->create() : nullptr;
}

// Returns the type id, or -1 for null and for a tag that no row has. The -1 differs from 0, which
// is the id of the "unknown" tag itself.
std::int32_t findElementType(const char* tag)
{
    if (!tag)
        return -1;
    // Every tag the reader meets is looked up: in an open table hashed
    // while the tag is scanned, not by walking the kinds. Tags are unique,
    // so the first in table order is the only one.
    static const auto slots = []
    {
        std::array<const ElementKind*, kTagSlots> table{};
        // Each row must have a tag, since tagHash reads through the pointer. kElementKindCount
        // therefore has to equal the number of rows: a larger count would leave zeroed rows with a
        // null tag at the end.
        for (const ElementKind& kind : kElementKinds)
        {
            std::size_t at = tagHash(kind.tag);
            // When a slot is taken by another tag, the next one is tried, and after slot 255 comes
            // slot 0. The loop ends because the rows are fewer than the slots.
            while (table[at] && std::strcmp(table[at]->tag, kind.tag) != 0)
                at = (at + 1) & (kTagSlots - 1);
            // A slot still filled here holds the same tag from an earlier row, which then stays.
            if (!table[at])
                table[at] = &kind;
        }
        return table;
    }();
    // Follows the same path as the insertion, so a tag in the table is met before the first empty
    // slot; reaching an empty slot proves that it is absent. This also needs at least one slot to
    // stay empty, or an unknown tag would go round for ever.
    for (std::size_t at = tagHash(tag); slots[at]; at = (at + 1) & (kTagSlots - 1))
        if (std::strcmp(slots[at]->tag, tag) == 0)
            return slots[at]->type;
    return -1;
}

// The inverse of findElementType for ids below kIdCount: 41 gives "property". Kinds without a
// create function have a name here too. The text is a literal of the table, so the caller must not
// free it, and an id without a row gives null.
const char* elementTagName(std::int32_t type)
{
    const ElementKind* kind = kindOfType(type);
    return kind ? kind->tag : nullptr;
}
