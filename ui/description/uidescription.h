#pragma once

// UIDescription: one parsed UI description, held as a tree under its root
// skin element with its sections (header, resources, scheme, scripts,
// definitions, templates), and the lookups by name that the template
// builder and the skin code ask of it. A description is a counted object;
// the wizard holds the current one.
//
// Sorted lookups (templates and resources, whose children stay in name
// order) answer, among several elements of one name and kind, the last
// that arrived: a description merged later overrides an earlier one.
// Linear lookups (header, scheme, scripts, definitions) answer the first.
//
// The objects that resources stand for (bitmaps, film strips, cursors,
// fonts, regions, animations) are made by the graphics layer from the elements found
// here and the files opened with openResource. Main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/description/descriptioncolor.h"

#include <cstdint>
#include <memory>
#include <vector>

class FStream;
class ProgressReporter;
class SkinFolder;
class UAnimation;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UCustomViewSettings;
class UDIBitmap;
class UFilmStrip;
class UIBitmapElement;
class UICustomSettingsElement;
class UCursor;
class UScheme;
class UIConditionContext;
class UICursorElement;
class UIElement;
class UISkinElement;
class UView;
class URegionSet;

class UIScript;

class UIDescription : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UIDescription, CmObject)

    UIDescription();
    ~UIDescription() override;
    // A description is never copied: a copy would have to share its tree.
    CmObject* clone() const override { return nullptr; }

    [[nodiscard]] UISkinElement& getRoot() { return *root; }
    // The section of that type id, created when missing.
    [[nodiscard]] UIElement* getSection(std::int32_t type);
    // The section of that type id; null when it was never read or asked for.
    [[nodiscard]] UIElement* findSection(std::int32_t type) const;

    // ---- Source ----
    // The skin folder the description's files open from (a reference is
    // kept; null for a description read from text) and the description
    // file's name in it.
    void setSource(SkinFolder* folder, const String& location);
    [[nodiscard]] SkinFolder* getSource() const { return source; }
    [[nodiscard]] const String& getLocation() const { return location; }
    // Opens the file of a resource element ("path") from the source; null
    // without a source or file. Close it through the source.
    [[nodiscard]] FStream* openResource(const UIElement& resource);

    // ---- Lookups ----
    [[nodiscard]] UIElement* findTemplate(const char* name) const;
    // An element of the kind (type 0: any) in the resources section.
    [[nodiscard]] UIElement* findResource(const char* name, std::int32_t type) const;
    // A bitmap, film strip, drawn bitmap, theme bitmap or section.
    [[nodiscard]] UIElement* findBitmapElement(const char* name) const;
    [[nodiscard]] UIElement* findBitmapFont(const char* name) const;
    [[nodiscard]] UIElement* findCustomSettings(const char* name) const;
    [[nodiscard]] bool findColor(const char* name, DescriptionColor& out) const;
    // Sets a scheme colour, adding the entry when there is none.
    void setColor(const char* name, const DescriptionColor& color);
    [[nodiscard]] bool hasSchemeEntries() const;
    // Writes the scheme's colours, metrics and fonts (the default scheme's
    // for null) into the scheme section, in place of the entries of each
    // kind there.
    void storeScheme(const UScheme* scheme);
    // An info value of the header, else a bitmap path of the header.
    [[nodiscard]] bool lookupDefine(const char* name, String& out) const;
    [[nodiscard]] UIElement* findInfo(const char* name) const;
    // Sets an info value; a missing one is added only with create.
    bool setInfo(const char* name, const char* value, bool create);
    [[nodiscard]] bool getDefine(const char* name, std::int32_t& out) const;
    [[nodiscard]] UIElement* findScript(const char* name) const;

    // ---- Bitmaps ----
    // The bitmap object of the bitmap-family resource of that name
    // (getBitmapObject); null for a null or empty name. Borrowed.
    [[nodiscard]] UBitmap* getResource(const char* name, bool withMask);
    // The object a bitmap-family resource stands for, made on first use and
    // kept by the element. Borrowed; null when it cannot be made (nothing
    // is kept then, so a later request tries again):
    // - "bitmap": the bitmap of its file (loadBitmap, always with its mask);
    // - "section": the element's rectangle cut from its file's bitmap, else
    //   from the resource "path" names: a copy, or with "reference" in the
    //   element's data a section that shows the resource's pixels; a copy
    //   takes the element's mask colour and alpha;
    // - "filmstrip": a film strip over its file's bitmap, else over the
    //   resource "path" names, with the element's frames;
    // - "dbitmap": a nine-slice bitmap over the same, with the element's
    //   style and centre;
    // - "themebitmap": the bitmap of its file, else the device-independent
    //   bitmap "path" names, tinted by its group of the current colour theme
    //   (UColorThemeBitmap).
    // Only a section heeds withMask. Resources naming each other in a ring,
    // or more than kMaxResourceChain deep, make nothing.
    [[nodiscard]] UBitmap* getBitmapObject(UIElement& resource, bool withMask);
    static constexpr std::int32_t kMaxResourceChain = 8;
    // The bitmap of a bitmap element's file, read on first use (with the
    // element's constant alpha and, withMask, its mask colour as the
    // transparent colour) and kept by the element; null without a source
    // or a readable file. Borrowed.
    [[nodiscard]] UBitmap* loadBitmap(UIBitmapElement& element, bool withMask);
    // The object when it is of that class, else null.
    [[nodiscard]] static UDIBitmap* asDIBitmap(UBitmap* object);
    [[nodiscard]] static UFilmStrip* asFilmStrip(UBitmap* object);
    // Takes the object from the resource element that keeps it, without
    // releasing it (its holder now owns that reference); false when no
    // element keeps it.
    bool forgetBitmapObject(UBitmap* object);
    // Makes the objects of every resource (bitmaps, collections, cursors,
    // bitmap fonts), then drops the bitmaps whose data says "temporary":
    // they serve only to build collections and fonts, which keep their own
    // references. Last, the header's preview bitmap is loaded.
    void releaseTemporaryBitmaps();
    // The header's bitmap "Preview-Bitmap"; null while the header was never
    // read or asked for. Borrowed.
    [[nodiscard]] UBitmap* getPreviewBitmap();
    // The collection of the "collection" resource of that name: the
    // objects of its bitmap-family children that can be made, in order.
    // Made on first use and kept by the element; null without such a
    // resource or when none of its bitmaps is made. Borrowed.
    [[nodiscard]] UBitmapCollection* getBitmapCollection(const char* name);

    // ---- Animations ----
    // The animation of the "animation" resource of that name for the target
    // view: over the film strip its "bitmap" names, with the low eight bits
    // of its flags from the resource's "mode". Without such a resource, or
    // when its bitmap is no film strip, the standard animation of the name
    // for the bitmap (createAnimation). The caller gets the reference; null
    // when there is none.
    [[nodiscard]] UAnimation* getAnimation(const char* name, UView* target, UBitmap* bitmap);
    // ---- Bitmap fonts and custom settings ----
    // The font of the "bitmapfont" resource of that name, made on first use
    // from the bitmap resource its "bitmap" names, its characters, columns
    // and widths, with the font "fallback" describes (a plain 12-pixel font
    // when that names no face); kept by the element. Null without such a
    // resource or bitmap. Borrowed.
    [[nodiscard]] UBitmapFont* getBitmapFont(const char* name);
    // A new settings object (the caller's reference) of the
    // "customsettings" resource of that name; null without one.
    [[nodiscard]] UCustomViewSettings* getCustomSettings(const char* name);
    // The settings an element describes with its "customitem" children
    // (the caller's reference).
    [[nodiscard]] static UCustomViewSettings* makeCustomSettings(const UICustomSettingsElement& element);
    // ---- Shapes ----
    // The window shape of the "shape" resource of that name: one area per
    // "area" child whose "bitmap" names a bitmap resource with a mask
    // colour, the bitmap's other pixels making the area's region, placed
    // by the area's "attach" flags and "offset". Made on first use and kept
    // by the element; null without such a resource or when it has no
    // children. Borrowed.
    [[nodiscard]] URegionSet* getShapeRegion(const char* name);

    // ---- Cursors ----
    // The cursor of the "cursor" resource of that name, made from its file
    // on first use; without such a resource, the cursor registered or
    // standard under that name; null when there is none. Borrowed.
    [[nodiscard]] UCursor* getCursor(const char* name);
    // Makes the cursor of a cursor element from its file (a cursor file,
    // else an image with the element's hotspot), when it has none and the
    // description has a source; whether the element has a cursor now.
    bool makeCursor(UICursorElement& element);
    // Registers the cursors of the scheme section, then those of the
    // resources section, under their names (UCursor::registerCursor), so
    // that views find them by name; nothing without a source.
    void loadCursors();

    // ---- Presets ----
    // Preset files larger than this are not read.
    static constexpr std::int64_t kMaxPresetFileSize = 16 * 1024 * 1024;
    // Hands the object of each "preset" resource's file to the installed
    // preset lists (DescriptionPresets): the file is an object document
    // whose root is the list's name (the element's "data") followed by
    // "Preset", holding the object as "Preset"; it goes to that list under
    // the element's name, stored unless the element is "temporary". A file
    // that does not open, is too large or holds no such object adds
    // nothing. Nothing without a source or installed lists; answers how
    // many presets were handed over.
    std::int32_t loadPresets();

    // ---- Header ----
    // The files of the header's includes whose condition holds (every one
    // without a context), as relative names; answers how many.
    std::int32_t collectIncludes(std::vector<String>& out, UIConditionContext* context) const;
    std::int32_t collectTranslations(std::vector<String>& out) const;
    // Gives the translator the header's translation files from the source.
    void applyHeader();

    // ---- Scripts ----
    // The script of that name compiled in the UI script context, made on
    // first use and kept by its element until its text changes; its source
    // name is the description's location, "@" and the name. Null without a
    // UI script context, without such a script or when it does not compile.
    // Borrowed.
    [[nodiscard]] UIScript* getScriptObject(const char* name);
    // Runs the "onLoad" script; false when there is none, it cannot be
    // compiled or it failed.
    bool runOnLoad();

    // Moves the content of other's sections into this description's
    // (templates and resources at their sorted places, the rest appended),
    // then releases the caller's reference to other. Other holders keep a
    // valid, emptied description.
    void merge(UIDescription* other);

    // Resolves the pending expressions of every template.
    void resolveTemplates();

    // Writes the description as text. False, with a reason in errorText,
    // when the stream did not take every byte.
    [[nodiscard]] bool write(FStream& stream, ProgressReporter* progress = nullptr);
    // Writes the description to a file; false when the file cannot be
    // opened or written.
    [[nodiscard]] bool save(const char16_t* path, ProgressReporter* progress = nullptr);
    [[nodiscard]] const String& getErrorText() const { return errorText; }

private:
    // A new bitmap of the element's file (the caller's reference); null
    // without a source or a readable file.
    [[nodiscard]] UBitmap* readBitmapFile(const UIBitmapElement& element, bool withMask);
    // The bitmap a derived kind is made over: its file's, else the object
    // of the resource its "path" names (a new reference either way).
    [[nodiscard]] UBitmap* baseBitmap(const UIBitmapElement& element, bool withMask);
    [[nodiscard]] UBitmap* makeSection(UIBitmapElement& element, bool withMask);
    // First child of the section of that name and kind.
    [[nodiscard]] UIElement* findLinear(std::int32_t section, const char* name, std::int32_t type) const;

    std::unique_ptr<UISkinElement> root;
    SkinFolder* source = nullptr;
    // How many bitmap objects are being made, one inside the other.
    std::int32_t resourceChain = 0;
    String location;
    String errorText;
};
