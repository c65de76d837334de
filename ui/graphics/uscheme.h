#pragma once

// UScheme: the named constants of the look that standard views and controls
// draw with: 39 colours (each held as a pen and a brush of that colour), 14
// fonts, 18 metrics in pixels, the key colour of skin bitmaps, and extra
// named colours that a skin defines. The schemes take their colours from the
// system and their fonts and metrics from built-in tables; a description's
// scheme section or a colour theme then overrides entries by name.
//
// The scheme also draws the standard control elements (bevels, frames,
// buttons, fields, tabs, separators, progress bars, check boxes, arrows)
// with the draw device's primitives, so that one set of routines gives the
// whole interface its look; every routine is virtual so that a scheme class
// can replace it. USystemScheme is the variant for the platform's own look.
//
// Four global schemes: the default one every view falls back to, the
// application's current one, the system one, and the one in force while a
// template is built or a window drawn (not counted).
//
// Threads: main thread only, like all drawing.

#include "base/rect.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class SchemeSection;
class UDrawDevice;
class UValue;
class UView;

// One item of a colour theme: a name and a colour.
struct ColorThemeItem
{
    const char* name;
    RgbColor color;
};

class UScheme : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UScheme, CmObject)

    static constexpr std::int32_t kColorCount = 39;
    static constexpr std::int32_t kFontCount = 14;
    static constexpr std::int32_t kMetricCount = 18;

    // Colour entries the drawing routines use.
    enum Color : std::int32_t
    {
        kButtonFace = 0,
        kButtonHilight = 1,
        kButtonTop = 2,
        kButtonBottom = 3,
        kButtonTop2 = 4,
        kButtonBottom2 = 5,
        kFrame = 6,
        kFrameTop = 7,
        kFrameBottom = 8,
        kDataFieldBack = 12,
        kDataFieldFore = 13,
        kDataFieldTop = 15,
        kDataFieldBottom = 16,
        kWindowBack = 17,
        kDialogBack = 18,
        kLabelColor = 20,
        kFocus = 24,
        kSelect = 25,
        kText = 26,
    };
    enum Font : std::int32_t
    {
        kMessageFont = 0,
        kLabelFont = 1,
        kDataFont = 4,
        kSmallDataFont = 5,
        kTinyLabelFont = 3,
    };
    enum Metric : std::int32_t
    {
        kMargin = 0,
        kButtonHeight = 1,
        kButtonWidth = 2,
        kScrollBarWidth = 6,
    };
    // Types of createStandardControl.
    enum StandardControl : std::int32_t
    {
        kPushButton = 0,
        kHelpButton = 1,
        kCheckBox = 2,
        kRadioButton = 3,
        kScrollBar = 4,
        kSlider = 5,
        kKnob = 6,
        kSwitch = 7,
        kProgressBar = 8,
    };
    // Makes the standard control of a type for a scheme: a new view with one
    // reference, or null.
    using StandardControlMaker = UView* (*)(const UScheme& scheme, std::int32_t type, const Rect& size,
                                            std::uint32_t style, UValue* value, const char16_t* title);
    // Types of drawStandard.
    static constexpr std::int32_t kFrameCurrent = -3;
    static constexpr std::int32_t kRoundFillCurrent = -2;
    static constexpr std::int32_t kFillCurrent = -1;

    // Black pens, white brushes, fonts of 12 pixels without face, the
    // default metrics, white as the key colour, no named colours.
    UScheme();
    UScheme(const UScheme& other) = default;
    UScheme& operator=(const UScheme&) = delete;
    CmObject* clone() const override { return new UScheme(*this); }

    // An extra colour by its name (case-sensitive).
    [[nodiscard]] virtual bool findNamedColor(const char* name, UColor& out) const;
    // Entries by index: colours 0-38, fonts 0-13, metrics 0-17. The indexes
    // are the callers' constants; an index outside is a programming error.
    virtual const UColor& getColor(std::int32_t index) const;
    virtual const UBrush& getBrush(std::int32_t index) const;
    virtual const UPen& getPen(std::int32_t index) const;
    virtual const UFont& getFont(std::int32_t index) const;
    virtual std::int32_t getMetric(std::int32_t index) const;
    virtual void setMetric(std::int32_t index, std::int32_t value);
    // Pen and brush of the entry both take the colour.
    void setColor(std::int32_t index, const RgbColor& color);
    void setFont(std::int32_t index, const UFont& font);

    // Draws a standard element by type (see the implementation's table);
    // unknown types draw nothing. Always true.
    virtual bool drawStandard(UDrawDevice& device, const Rect& rect, std::int32_t type,
                              const char16_t* title);

    virtual void drawBevel(UDrawDevice& device, const Rect& rect, bool withCorner);
    virtual void drawGroupFrame(UDrawDevice& device, const Rect& rect, const char16_t* title);
    // The title box takes the dialog background, as the group frame's does.
    virtual void drawEtchedGroupFrame(UDrawDevice& device, const Rect& rect, const char16_t* title);
    virtual void drawButton(UDrawDevice& device, const Rect& rect, const char16_t* title);
    virtual void drawSunkenButton(UDrawDevice& device, const Rect& rect, const char16_t* title,
                                  bool highlighted);
    virtual void drawButtonFrame(UDrawDevice& device, const Rect& rect, bool pressed);
    virtual void drawDataField(UDrawDevice& device, const Rect& rect);
    virtual void drawPanelField(UDrawDevice& device, const Rect& rect);
    virtual void drawRaisedPanel(UDrawDevice& device, const Rect& rect);
    virtual void drawFlatButton(UDrawDevice& device, const Rect& rect);
    virtual void drawUntitledGroupFrame(UDrawDevice& device, const Rect& rect);
    virtual void drawTopTab(UDrawDevice& device, const Rect& rect, bool front);
    virtual void drawBottomTab(UDrawDevice& device, const Rect& rect, bool front);
    virtual void drawSeparator(UDrawDevice& device, const Rect& rect);
    virtual void drawCellFrame(UDrawDevice& device, const Rect& rect, bool sidesOnly);
    // fraction 0..1 of the bar filled; below 0 only the background.
    virtual void drawProgress(UDrawDevice& device, const Rect& rect, float fraction, const char16_t* text);
    virtual void drawProgressBar(UDrawDevice& device, const Rect& rect, float fraction, const char16_t* text,
                                 const UBrush& brush, const UFont& font);
    virtual void drawRaisedFrame(UDrawDevice& device, const Rect& rect);
    virtual void drawLabelText(UDrawDevice& device, const Rect& rect, const char16_t* text);
    virtual void drawArrow(UDrawDevice& device, const Rect& rect, bool down);
    virtual void drawFrame3D(UDrawDevice& device, const Rect& rect, bool raised);
    virtual void drawCross(UDrawDevice& device, const Rect& rect, const UColor& color);
    // State 1 checked, 2 mixed (a paler cross), others empty.
    virtual void drawCheckBox(UDrawDevice& device, const Rect& rect, std::int32_t state,
                              const UColor& frameColor, const UColor& fillColor, const UColor& markColor,
                              std::int32_t boxSize);
    virtual void drawCheckMark(UDrawDevice& device, const Rect& rect, const UColor& color);
    virtual void drawExpandBox(UDrawDevice& device, const Rect& rect, bool expanded, const UColor& frameColor,
                               const UColor& fillColor, const UColor& signColor);

    // Colours from the system; the fonts of the default table and the
    // system's scroll bar width. Both true.
    virtual bool loadSystemColors();
    virtual bool loadDefaultFonts();

    // Empties the named colours, clears the loaded mark and loads the system
    // colours and default fonts again; the other metrics and the key colour
    // stay.
    bool reload();
    // A named colour, else standard colour fallbackIndex.
    void getColor(const char* name, std::int32_t fallbackIndex, UColor& out) const;
    // Replaces the colour of the first entry of that name, else adds one.
    void setNamedColor(const char* name, const RgbColor& color);
    std::int32_t countNamedColors() const { return static_cast<std::int32_t>(namedColors.size()); }
    const UColor& getTransparentColor() const { return transparentColor; }
    void setTransparentColor(const RgbColor& color) { transparentColor = color; }
    bool isLoaded() const { return loaded; }
    void setLoaded(bool value) { loaded = value; }

    // Takes a description's scheme section, in order: colours with a scheme
    // colour's name set that entry, others become named colours; sizes with
    // a metric's name set it; fonts with a scheme font's name replace it
    // when one of their faces is known (the portable face names first, then
    // the font table). Unknown names and other entries are ignored. Marks
    // the scheme loaded.
    void loadFromDescription(const SchemeSection& section);
    // Items named "scheme." and a scheme colour's name (case-sensitive) set
    // that entry; others are ignored. Marks the scheme loaded.
    void applyColorTheme(std::span<const ColorThemeItem> items);
    // Write the scheme's own colours, metrics or fonts (not what a scheme
    // class serves in their place) into a section, by name in index order;
    // with clear the section's entries of that kind go first.
    void storeColors(SchemeSection& section, bool clear) const;
    void storeMetrics(SchemeSection& section, bool clear) const;
    void storeFonts(SchemeSection& section, bool clear) const;

    // Indexes of the names (exact, case-sensitive), -1 for others.
    static std::int32_t schemeColorIndex(const char* name);
    static std::int32_t schemeFontIndex(const char* name);
    static std::int32_t schemeMetricIndex(const char* name);
    // The names of indexes in range, else null.
    static const char* schemeColorName(std::int32_t index);
    static const char* schemeFontName(std::int32_t index);
    static const char* schemeMetricName(std::int32_t index);

    // The control that stands for a standard control type in this scheme's
    // look (a new view with one reference), or null for a type the scheme
    // has none of. The control classes lie above the graphics layer: the
    // control layer installs the maker that makes them, and without one
    // there are none.
    virtual UView* createStandardControl(std::int32_t type, const Rect& size, std::uint32_t style,
                                         UValue* value, const char16_t* title) const;
    // Null removes the maker; answers the one installed before.
    static StandardControlMaker setStandardControlMaker(StandardControlMaker maker);

    // The global schemes; null until the application makes them.
    static UScheme* getDefault();
    static UScheme* getCurrent();
    static UScheme* getSystem();
    // The active scheme when one is set, else fallback.
    static UScheme* getActive(UScheme* fallback);
    // Not counted: the caller keeps the scheme alive while it is active.
    static void setActive(UScheme* scheme);
    // The application's start-up step: a default scheme (also the current
    // one) and a system scheme, each with the system colours and the default
    // fonts.
    static void createApplicationSchemes();
    // Drops the global schemes again.
    static void releaseApplicationSchemes();
    // A system colour change: the default and the current scheme load the
    // system colours again, unless a description or theme was applied.
    static void systemColorsChanged();

protected:
    struct NamedColor
    {
        std::string name;
        UColor color;
    };

    std::array<UPen, kColorCount> pens;
    std::array<UBrush, kColorCount> brushes;
    std::array<UFont, kFontCount> fonts;
    std::array<std::int32_t, kMetricCount> metrics;
    UColor transparentColor;
    bool loaded = false;
    std::vector<NamedColor> namedColors;
};

class USystemScheme : public UScheme
{
public:
    DECLARE_CLASS_NAMES(USystemScheme, UScheme)

    USystemScheme() = default;
    USystemScheme(const USystemScheme& other) = default;
    CmObject* clone() const override { return new USystemScheme(*this); }

    // While a bevel is drawn, "framebottom" is served as "windowback".
    const UColor& getColor(std::int32_t index) const override;
    const UBrush& getBrush(std::int32_t index) const override;
    const UPen& getPen(std::int32_t index) const override;
    // "data" and "smalldata" are served as "message".
    const UFont& getFont(std::int32_t index) const override;
    void drawBevel(UDrawDevice& device, const Rect& rect, bool withCorner) override;

private:
    std::int32_t served(std::int32_t index) const;

    bool drawingBevel = false;
};
