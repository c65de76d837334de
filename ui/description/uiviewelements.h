#pragma once

// The view kinds of UI descriptions, one class per kind of view the template
// builder can make. Each adds its own attributes to those every view shares
// (UIViewElement): read from a start tag with their defaults, written back
// so that they read the same, and stored in the kind's binary record. The
// binary record holds only what the compiled form keeps; fields it leaves
// out come back with their initial values.

#include "ui/description/stylekeywords.h"
#include "ui/description/uiviewelement.h"

#include <memory>
#include <optional>
#include <vector>

#define UI_VIEW_KIND(Class, Base, typeId)                                                                    \
    class Class : public Base                                                                                \
    {                                                                                                        \
        DECLARE_UI_ELEMENT_KIND(Class, Base, typeId)                                                         \
    };

// The four operations every kind with attributes of its own overrides.
#define UI_VIEW_RECORD                                                                                       \
    void readAttributes(const UIAttributeList& attributes) override;                                         \
    void writeAttributes(UIAttributeList& attributes) const override;                                        \
    bool readBinary(FStreamer& streamer) override;                                                           \
    bool writeBinary(FStreamer& streamer) const override;

UI_VIEW_KIND(UIRadioButtonElement, UIViewElement, 54)
UI_VIEW_KIND(UIBitmapRadioButtonElement, UIViewElement, 79)
UI_VIEW_KIND(UISizeHandleElement, UIViewElement, 91)

class UISeparatedElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UISeparatedElement, UIViewElement, 40)
    UI_VIEW_RECORD
    std::uint32_t style = 0;
    String bitmap;
    std::int32_t minTopLeft = 35;
    std::int32_t minBottomRight = 35;
};

class UITemplateElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UITemplateElement, UIViewElement, 46)
    UI_VIEW_RECORD
    String background, shape, scheme, help;
    std::uint8_t buttons = 0;
    // The window kind alone, and the kind ORed with the window flags.
    std::uint32_t windowKind = 0;
    std::uint32_t style = 0;
    std::uint32_t backgroundStyle = 0;
    std::uint32_t viewStyle = 0;
    // Minimum width and height, maximum width and height.
    Rect sizeLimit;
};

// A view made by the control class that "class" names; the element keeps
// every attribute for it and answers them through the accessors below.
class UIControlElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIControlElement, UIViewElement, 47)
    UIControlElement();
    ~UIControlElement() override;
    UI_VIEW_RECORD

    // Each answers as for an empty attribute when no list is kept.
    // A copy of the value (empty when missing); true when not empty.
    bool getAttribute(const char* attribute, String& out) const;
    [[nodiscard]] const char* getAttributeText(const char* attribute) const;
    // False when missing or empty; else the first decimal integer.
    bool getIntAttribute(const char* attribute, std::int32_t& out) const;
    bool getClassName(String& out) const { return getAttribute("class", out); }
    // "just": false when missing or empty; "center" gives 0.
    bool getJustification(std::int32_t& out) const;
    // "style" with the text style table; false and 0 when empty.
    bool getStyle(std::int32_t& out) const;
    // "style" with the text and edit style tables.
    bool getViewStyle(std::int32_t& out) const;
    // "style": switch mode choice ORed with the switch flags.
    bool getSwitchStyle(std::int32_t& out) const;
    bool getStyleWith(StyleTable table, std::int32_t& out) const;
    bool getStyleChoiceWith(StyleTable table, std::int32_t& out) const;
    [[nodiscard]] bool hasDefaultStyle() const;

    std::unique_ptr<UIAttributeList> kept;
};

class UIAlignElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIAlignElement, UIViewElement, 48)
    UI_VIEW_RECORD
    String group;
    std::uint32_t style = 3; // hcenter and vcenter
};

// The kinds whose only own attribute is a "style" of flags.
class UIStyledViewElement : public UIViewElement
{
public:
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    [[nodiscard]] virtual StyleTable styleTable() const = 0;
    std::uint32_t style = 0;
};

#define UI_STYLED_VIEW_KIND(Class, typeId, table)                                                            \
    class Class : public UIStyledViewElement                                                                 \
    {                                                                                                        \
        DECLARE_UI_ELEMENT_KIND(Class, UIViewElement, typeId)                                                \
        StyleTable styleTable() const override { return styletables::table; }                                \
    };
UI_STYLED_VIEW_KIND(UIAlternativeElement, 49, alternative)
UI_STYLED_VIEW_KIND(UIUpDownBoxElement, 63, upDownBox)
UI_STYLED_VIEW_KIND(UIHoverPadElement, 92, hoverPad)
#undef UI_STYLED_VIEW_KIND

// Its record holds no style: "default" is a property of the view itself.
class UIButtonElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIButtonElement, UIViewElement, 50)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    std::uint8_t isDefault = 0;
};

class UIHelpButtonElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIHelpButtonElement, UIViewElement, 51)
    UI_VIEW_RECORD
    String locator;
};

class UISwitchElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UISwitchElement, UIViewElement, 52)
    UI_VIEW_RECORD
    // The event names in event order: pointer over, out, down, up; switched
    // on, off.
    static constexpr std::int32_t kEventCount = 6;
    static const char* const kEventNames[kEventCount];
    [[nodiscard]] bool hasEventHandlers() const;

    std::uint32_t style = 1; // "onoff"
    std::uint32_t just = 0;
    String bitmap, icon, blink;
    String events[kEventCount];
    Point offset;
    std::uint16_t opacity = 0xFFFF; // 0xFFFF: not given
};

class UICheckBoxElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UICheckBoxElement, UIViewElement, 53)
    UI_VIEW_RECORD
    std::uint32_t style = 0;
    String bitmap;
};

class UIRadioGroupElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIRadioGroupElement, UIViewElement, 55)
    UI_VIEW_RECORD
    std::uint32_t align = 0;
    std::uint32_t style = 0;
    String bitmaps;
    std::int32_t spacing = 0;
};

class UIScrollBarElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIScrollBarElement, UIViewElement, 56)
    UI_VIEW_RECORD
    std::uint32_t style = 0; // 0 horizontal, 1 vertical
    String bitmaps;
};

class UISliderElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UISliderElement, UIViewElement, 57)
    UI_VIEW_RECORD
    std::uint32_t style = 0x8; // "horizontal" until read
    String handle, background, bitmap;
    std::int32_t rotaryMultiplier = 0;
    Point offset;
    DescriptionColor stripColor;
};

class UIKnobElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIKnobElement, UIViewElement, 58)
    UI_VIEW_RECORD
    // "knobmode" as written; the knob control applies it when it is built,
    // so reading a description changes nothing outside the element.
    std::optional<std::int32_t> knobMode;
    String bitmap, handle, background;
    Point offset;
    std::uint32_t style = 0;
};

// The text kind and its descendants: style, justification, background
// colour text, display width and units; each descendant reads its style
// with more keyword tables.
class UITextElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UITextElement, UIViewElement, 59)
    UI_VIEW_RECORD
    // The justification used when "just" is absent.
    [[nodiscard]] virtual std::int32_t defaultJustification() const { return 0; }

    std::uint32_t style = 0;
    std::uint32_t just = 0;
    String bgColor;
    std::int32_t displayWidth = -1;
    String units;

protected:
    // The style value of a "style" text (null when absent).
    [[nodiscard]] virtual std::uint32_t parseStyle(const char* text) const;
    // The tables whose keywords spell the style when it is written.
    [[nodiscard]] virtual std::vector<StyleTable> styleTables() const;
    void readTextAttributes(const UIAttributeList& attributes);
    void writeTextAttributes(UIAttributeList& attributes) const;
    [[nodiscard]] bool readTextBinary(FStreamer& streamer);
    [[nodiscard]] bool writeTextBinary(FStreamer& streamer) const;
};

class UIEditElement : public UITextElement
{
    DECLARE_UI_ELEMENT_KIND(UIEditElement, UITextElement, 60)

protected:
    std::uint32_t parseStyle(const char* text) const override;
    std::vector<StyleTable> styleTables() const override;
};

class UIValueBoxElement : public UIEditElement
{
    DECLARE_UI_ELEMENT_KIND(UIValueBoxElement, UIEditElement, 61)

protected:
    std::uint32_t parseStyle(const char* text) const override;
    std::vector<StyleTable> styleTables() const override;
};

UI_VIEW_KIND(UIRationalBoxElement, UITextElement, 62)
UI_VIEW_KIND(UIOptToggleElement, UITextElement, 65)

class UIOptMenuElement : public UITextElement
{
    DECLARE_UI_ELEMENT_KIND(UIOptMenuElement, UITextElement, 64)
    UIOptMenuElement() { just = 1; }
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    std::int32_t defaultJustification() const override { return 1; }
    static constexpr std::uint32_t kPopDown = 0x10000;
    // (x, y, x + width, y + height)
    Rect popupSize;

protected:
    std::uint32_t parseStyle(const char* text) const override;
    std::vector<StyleTable> styleTables() const override;
};

class UIBitmapTextElement : public UITextElement
{
    DECLARE_UI_ELEMENT_KIND(UIBitmapTextElement, UITextElement, 66)
    UI_VIEW_RECORD
    String bitmapFont;

protected:
    std::uint32_t parseStyle(const char* text) const override;
    std::vector<StyleTable> styleTables() const override;
};

class UIImageElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIImageElement, UIViewElement, 67)
    UI_VIEW_RECORD
    String bitmap, collection;
    std::uint32_t style = 0;
    Rect margins;
};

class UILabelElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UILabelElement, UIViewElement, 68)
    UI_VIEW_RECORD
    std::int32_t style = 0;
    std::int32_t just = 1;
};

// Justification and text view flags share one field.
class UITextViewElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UITextViewElement, UIViewElement, 69)
    UI_VIEW_RECORD
    std::uint32_t style = 1;
    std::int32_t maxWidth = -1;
};

class UIExpandableElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIExpandableElement, UIViewElement, 70)
    UI_VIEW_RECORD
    std::uint32_t style = 0;
    String expandTemplate, id;
};

// Spacing given as two pairs, or as an expression resolved with the sizes.
class UISpacedViewElement : public UIViewElement
{
public:
    void resolveChildren() override;
    [[nodiscard]] bool needsResolving() const override
    {
        return !spacingExpression.isEmpty() || UIViewElement::needsResolving();
    }
    // The expression when there is one, else the four numbers.
    void writeSpacing(UIAttributeList& attributes) const;
    void readSpacing(const UIAttributeList& attributes);
    Point spacingFirst, spacingSecond;
    String spacingExpression;
};

class UIRowColElement : public UISpacedViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIRowColElement, UIViewElement, 71)
    UI_VIEW_RECORD
    static constexpr std::uint32_t kVertical = 0x2;
    std::uint32_t style = 0;
    // "rowheight" of a vertical layout, "colwidth" of a horizontal one.
    std::int32_t rowColSize = -1;
};

UI_VIEW_KIND(UIRackElement, UIRowColElement, 72)

class UIBitmapScaleElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIBitmapScaleElement, UIViewElement, 73)
    UI_VIEW_RECORD
    String maximum, bitmap, background;
    std::int32_t style = 0;
    std::int32_t segmentSize = 1;
    Point offset;
};

class UIBitmapDisplayElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIBitmapDisplayElement, UIViewElement, 74)
    UI_VIEW_RECORD
    String bitmap;
    std::int32_t style = 0;
};

class UIDecorElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIDecorElement, UIViewElement, 75)
    UI_VIEW_RECORD
    std::int32_t style = 0; // "workarea"; the filled kinds are negative
    String bgColor;
};

class UIMultiPaneElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIMultiPaneElement, UIViewElement, 76)
    UI_VIEW_RECORD
    std::uint32_t style = 0x2; // "tabsBottom" until read
    std::int32_t tabWidth = -1;
};

class UIListBoxElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIListBoxElement, UIViewElement, 77)
    UI_VIEW_RECORD
    // The scroll and list flags; the list's reach above 32 bits.
    std::uint64_t style = 0;
};

UI_VIEW_KIND(UIMatrixElement, UIListBoxElement, 87)

// Its record holds no style.
class UIProgressBarElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIProgressBarElement, UIViewElement, 78)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    std::uint32_t style = 0;
};

class UIGraphicsElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIGraphicsElement, UIViewElement, 80)
    UI_VIEW_RECORD
    String script;
};

class UIAnchorElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIAnchorElement, UIViewElement, 81)
    UI_VIEW_RECORD
    String href; // display text, 16-bit
};

// Its record holds no spacing.
class UICustomViewElement : public UISpacedViewElement
{
    DECLARE_UI_ELEMENT_KIND(UICustomViewElement, UIViewElement, 82)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
};

class UIScrollDisplayElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIScrollDisplayElement, UIViewElement, 83)
    UI_VIEW_RECORD
    String bitmapFont, modeVal;
    std::int32_t step = 1;
    std::int32_t distance = 0;
    std::int32_t rate = 150;
};

// A style and an optional background colour.
class UIColoredViewElement : public UIViewElement
{
public:
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    [[nodiscard]] virtual StyleTable styleTable() const = 0;
    std::uint32_t style = 0;
    std::optional<DescriptionColor> bgColor;
};

class UITextEditorElement : public UIColoredViewElement
{
    DECLARE_UI_ELEMENT_KIND(UITextEditorElement, UIViewElement, 84)
    StyleTable styleTable() const override { return styletables::textEditor; }
};

class UIPathSelectorElement : public UIColoredViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIPathSelectorElement, UIViewElement, 85)
    StyleTable styleTable() const override { return styletables::pathSelector; }
};

class UIScrollViewElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIScrollViewElement, UIViewElement, 86)
    UI_VIEW_RECORD
    std::int32_t style = 0;
    String horizontalValue, verticalValue, child;
    std::optional<DescriptionColor> bgColor;
};

class UIExtensibleElement : public UIViewElement
{
    DECLARE_UI_ELEMENT_KIND(UIExtensibleElement, UIViewElement, 90)
    UI_VIEW_RECORD
    std::uint32_t style = 0;
    String base, extension;
};

#undef UI_VIEW_KIND
#undef UI_VIEW_RECORD
