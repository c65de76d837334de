#pragma once

// The element kinds of UI descriptions that are not views: sections, header
// items, resources, scheme entries, scripts and definitions, layout frames
// and the control elements of the template language. Creating the objects
// that resources stand for (bitmaps, cursors, fonts, scripts) belongs to the
// graphics and template layers; these elements hold the data they need.

#include "ui/description/descriptioncolor.h"
#include "ui/description/uielement.h"

#include <memory>
#include <optional>
#include <vector>

class UIAttributeList;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UCursor;
class UFont;
class URegionSet;

// Display texts ("title", "tip", "href"): converted through the system code
// page and translated.
void translateDescriptionText(const char* text, String& out);

class UICommentElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UICommentElement, UIElement, 1)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
};

class UISkinElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UISkinElement, UIElement, 2)
    UIDescription* getDescription() const override { return description; }
    void setDescription(UIDescription* owner) { description = owner; }
    // The section of that kind, created and appended when missing.
    UIElement* getSection(std::int32_t type);
    UIElement* getHeader();
    UIElement* getResources();
    UIElement* getScheme();
    UIElement* getTemplates();
    UIElement* getScripts();
    UIElement* getDefinitions();
    // The section of that kind; null when it was never read or asked for.
    [[nodiscard]] UIElement* findSection(std::int32_t type) const;
    // Puts a whole section in place of the one of its kind, which is
    // deleted (the binary form restores the header and scheme this way).
    void replaceSection(UIElement* section);

private:
    UIDescription* description = nullptr;
};

#define UI_PLAIN_KIND(Class, typeId)                                                                         \
    class Class : public UIElement                                                                           \
    {                                                                                                        \
        DECLARE_UI_ELEMENT_KIND(Class, UIElement, typeId)                                                    \
    };
UI_PLAIN_KIND(UIHeaderElement, 3)
UI_PLAIN_KIND(UIResourcesElement, 6)
UI_PLAIN_KIND(UISchemeElement, 21)
UI_PLAIN_KIND(UIScriptsElement, 27)
UI_PLAIN_KIND(UIDefinitionsElement, 29)
UI_PLAIN_KIND(UITemplatesElement, 33)
UI_PLAIN_KIND(UIControllerElement, 39)
#undef UI_PLAIN_KIND

class UIInfoElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIInfoElement, UIElement, 4)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String value;
};

// A file to include ("file", kept in the name as a path inside the skin's
// folder), taken when its condition holds.
class UIIncludeElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIIncludeElement, UIElement, 5)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    // The file name is a 16-bit text that obeys the folder rule here too.
    bool readBinary(FStreamer& streamer) override;
    String condition;
};

class UITranslationsElement : public UIIncludeElement
{
    DECLARE_UI_ELEMENT_KIND(UITranslationsElement, UIIncludeElement, 26)
};

// A resource file ("path", kept 16-bit with "\" separators).
class UIResElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIResElement, UIElement, 7)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool isValid() const override { return !path.isEmpty(); }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String path;
};

// A bitmap file of the skin and the bitmap read from it, which the element
// keeps once read (UIDescription::getBitmapObject); the kinds derived from
// it keep their film strip, drawn bitmap or section in the same place. New
// attributes drop what was made from the old ones.
class UIScript;
class UIBitmapElement : public UIResElement
{
    DECLARE_UI_ELEMENT_KIND(UIBitmapElement, UIResElement, 8)
    UIBitmapElement() = default;
    ~UIBitmapElement() override;
    UIBitmapElement(const UIBitmapElement&) = delete;
    UIBitmapElement& operator=(const UIBitmapElement&) = delete;
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    // Borrowed; null until read.
    [[nodiscard]] UBitmap* getBitmap() const { return bitmap; }
    // Keeps the caller's reference (null drops the bitmap held).
    void setBitmap(UBitmap* read);
    // Lets go of the bitmap without releasing it: its reference passes to
    // whoever holds the bitmap.
    void forgetBitmap() { bitmap = nullptr; }
    static constexpr std::uint32_t kBitmapTag = 0x504D4252; // "RBMP"
    std::optional<DescriptionColor> mask;
    std::uint16_t alpha = 0xFFFF; // 0xFFFF: not given

private:
    UBitmap* bitmap = nullptr;
};

// A bitmap collection: its "bitmap" children in order, and the collection
// made of them, which the element keeps once made
// (UIDescription::getBitmapCollection).
class UICollectionElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UICollectionElement, UIElement, 12)
    UICollectionElement() = default;
    ~UICollectionElement() override;
    UICollectionElement(const UICollectionElement&) = delete;
    UICollectionElement& operator=(const UICollectionElement&) = delete;
    // Borrowed; null until made.
    [[nodiscard]] UBitmapCollection* getCollection() const { return collection; }
    // Keeps the caller's reference (null drops the collection held).
    void setCollection(UBitmapCollection* made);

private:
    UBitmapCollection* collection = nullptr;
};

class UIFilmStripElement : public UIBitmapElement
{
    DECLARE_UI_ELEMENT_KIND(UIFilmStripElement, UIBitmapElement, 9)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool isValid() const override { return UIBitmapElement::isValid() && frameCount > 0; }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::int32_t frameCount = 0;
    std::int32_t defaultFrame = 0;
    std::int32_t frameAlign = 0;
    std::int32_t interval = 0;
};

class UIDBitmapElement : public UIBitmapElement
{
    DECLARE_UI_ELEMENT_KIND(UIDBitmapElement, UIBitmapElement, 10)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::uint32_t style = 0;
    Rect center;
};

class UIThemeBitmapElement : public UIBitmapElement
{
    DECLARE_UI_ELEMENT_KIND(UIThemeBitmapElement, UIBitmapElement, 11)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String group;
};

class UISectionElement : public UIBitmapElement
{
    DECLARE_UI_ELEMENT_KIND(UISectionElement, UIBitmapElement, 13)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool isValid() const override { return UIBitmapElement::isValid() && !rect.isEmpty(); }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    Rect rect;
};

// A cursor file of the skin and the cursor made from it, which the element
// keeps once made (UIDescription::makeCursor).
class UICursorElement : public UIResElement
{
    DECLARE_UI_ELEMENT_KIND(UICursorElement, UIResElement, 14)
    UICursorElement() = default;
    ~UICursorElement() override;
    UICursorElement(const UICursorElement&) = delete;
    UICursorElement& operator=(const UICursorElement&) = delete;
    // A new file or hotspot drops the cursor made from the old ones.
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    // Borrowed; null until made.
    [[nodiscard]] UCursor* getCursor() const { return cursor; }
    // Keeps the caller's reference (null drops the cursor held).
    void setCursor(UCursor* made);
    Point hotspot;

private:
    UCursor* cursor = nullptr;
};

class UIAnimationElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIAnimationElement, UIElement, 15)
    UIAnimationElement();
    ~UIAnimationElement() override;
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::uint16_t mode = 0;
    std::unique_ptr<UIAttributeList> kept;
};

class UIFontElement;

// A font drawn from the cells of a bitmap, and that font once the
// description made it (UIDescription::getBitmapFont).
class UIBitmapFontElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIBitmapFontElement, UIElement, 17)
    UIBitmapFontElement() = default;
    ~UIBitmapFontElement() override;
    UIBitmapFontElement(const UIBitmapFontElement&) = delete;
    UIBitmapFontElement& operator=(const UIBitmapFontElement&) = delete;
    // New attributes drop the font made from the old ones.
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;

    // One entry of "charwidth": the characters first to last get the
    // width, a fraction of the cell width when scaled.
    struct CharWidth
    {
        std::uint8_t first;
        std::uint8_t last;
        double width;
        bool scaled;
    };
    // "charwidth" is a list of entries, each a character or a range
    // "[a-e]", then "=" and a number, ended by "," or ";" (an entry without
    // its end counts nothing). A number with "." of at most 1 is a fraction
    // of the cell width. Reversed ranges and entries without a number are
    // left out.
    [[nodiscard]] std::vector<CharWidth> parseCharWidths() const;
    // The font element that "fallback" describes: "name:value" items
    // joined by "|" as its attributes. False when it names none.
    bool readFallback(UIFontElement& out) const;
    // Gives the font the widths of "charwidth"; nothing without a font.
    void applyCharWidths();

    // Borrowed; null until made.
    [[nodiscard]] UBitmapFont* getFont() const { return font; }
    // Keeps the caller's reference (null drops the font held).
    void setFont(UBitmapFont* made);

    String bitmap, chars, charWidth, fallback;
    std::uint16_t columns = 0;
    std::uint16_t givenWidth = 0;

private:
    UBitmapFont* font = nullptr;
};

// A window shape: its "area" children, and the region set made of them,
// which the element keeps once made (UIDescription::getShapeRegion).
class UIShapeElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIShapeElement, UIElement, 18)
    UIShapeElement() = default;
    ~UIShapeElement() override;
    UIShapeElement(const UIShapeElement&) = delete;
    UIShapeElement& operator=(const UIShapeElement&) = delete;
    // Borrowed; null until made.
    [[nodiscard]] URegionSet* getRegionSet() const { return regionSet; }
    // Keeps the caller's reference (null drops the set held).
    void setRegionSet(URegionSet* made);

private:
    URegionSet* regionSet = nullptr;
};

class UIAreaElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIAreaElement, UIElement, 19)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String bitmap;
    Point offset;
    std::int32_t attach = 0;
};

class UIPresetElement : public UIResElement
{
    DECLARE_UI_ELEMENT_KIND(UIPresetElement, UIResElement, 20)
    // Flags: the preset is not kept with the user's presets.
    static constexpr std::uint32_t kTemporary = 0x1;
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::uint32_t flags = 0;
};

class UIColorElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIColorElement, UIElement, 22)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    DescriptionColor value;
};

// An integer entry: the size kind of the scheme and the define kind of the
// definitions section.
class UISizeElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UISizeElement, UIElement, 23)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::int32_t value = 0;
};

class UIDefineElement : public UISizeElement
{
    // A define is no size: it answers only its own type id and 0.
public:
    static constexpr std::int32_t kType = 30;
    std::int32_t getType() const override { return kType; }
    bool isType(std::int32_t type) const override { return type == kType || type == 0; }
    UIElement* createNew() const override { return new UIDefineElement; }
    void readAttributes(const UIAttributeList& attributes) override;
};

class UIScriptElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIScriptElement, UIElement, 28)
    UIScriptElement() = default;
    ~UIScriptElement() override;
    UIScriptElement(const UIScriptElement&) = delete;
    UIScriptElement& operator=(const UIScriptElement&) = delete;
    void setText(const char* text) override;
    const char* getText() const override { return script.text8(); }
    void appendText(const char* text, std::int32_t length);
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    // The compiled script, kept while the text stays (UIDescription::
    // getScriptObject); takes the caller's reference. Borrowed.
    [[nodiscard]] UIScript* getCompiled() const { return compiled; }
    void setCompiled(UIScript* script);
    String script;

private:
    UIScript* compiled = nullptr;
};

class UICustomSettingsElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UICustomSettingsElement, UIElement, 31)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String title, category;
    std::int32_t style = 0;
};

class UICustomItemElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UICustomItemElement, UIElement, 32)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    String title, group, condition, command, alternative, controller;
    // The key text as written; the key code is parsed by the command layer.
    String shortcut;
    std::int32_t style = 0;
};

class UIFrameElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIFrameElement, UIElement, 34)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;
    std::int32_t width = 0, height = 0, margin = 0, spacing = 0, attach = 0;
    std::uint32_t style = 0;
    String title;
};

class UIRowElement : public UIFrameElement
{
    DECLARE_UI_ELEMENT_KIND(UIRowElement, UIFrameElement, 35)
};

class UIColElement : public UIFrameElement
{
    DECLARE_UI_ELEMENT_KIND(UIColElement, UIFrameElement, 36)
};

// A font of the scheme section, or the font of the views a template builds
// inside it (UIElement::applyFont).
class UIFontElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIFontElement, UIElement, 37)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    bool isValid() const override { return !face.isEmpty() || !name.isEmpty(); }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;

    // Takes face name, size, style, mode and colour of the font.
    void setFromFont(const UFont& font);
    // Makes target this element's font, by the first rule that applies: a
    // face of "face" that the font table knows, then one of the portable
    // face names (both with this element's size, style, mode and colour),
    // then the scheme font of this element's name in the active scheme
    // (keeping its size; the colour replaces the scheme font's only when it
    // is not black, the style only when it is not 0). False, and target
    // unchanged, when none applies.
    [[nodiscard]] bool applyTo(UFont& target) const;
    [[nodiscard]] bool applyTableFace(UFont& target) const;
    [[nodiscard]] bool applyStandardFace(UFont& target) const;
    [[nodiscard]] bool applySchemeFont(UFont& target) const;

    String face;
    std::int32_t size = 12;
    std::int16_t style = 0;
    std::uint16_t mode = 0;
    DescriptionColor color;
};

// Kinds that keep their "condition" in the name.
class UIVariantElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIVariantElement, UIElement, 38)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
};

class UISetElement : public UIVariantElement
{
    // Reads like a variant but is a kind of its own.
public:
    static constexpr std::int32_t kType = 43;
    std::int32_t getType() const override { return kType; }
    bool isType(std::int32_t type) const override { return type == kType || type == 0; }
    UIElement* createNew() const override { return new UISetElement; }
};

class UIPropertyElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIPropertyElement, UIElement, 41)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
};

class UIForElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIForElement, UIElement, 42)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    Point range, offset;
    std::int32_t step = 1;
    String condition;
    std::int32_t style = 0;
};

class UIMutableElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIMutableElement, UIElement, 44)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    String variable, setting, impose, condition, child;
};

class UIColumnsElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIColumnsElement, UIElement, 88)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    std::int32_t style = 0;
    String autosave;
};

class UIColumnElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIColumnElement, UIElement, 89)
    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    String title, tip;
    std::int32_t just = 1, width = 0, minWidth = 0, style = 0, disable = 0;
};
