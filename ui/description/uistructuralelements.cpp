/*
 * Carries the elements of a UI description between three forms: a text attribute list, the members
 * of an element object and a binary stream. An element that extends another lets its base read or
 * write first and then handles its own fields. The binary fields are found by position, so a
 * reader and its writer must keep the same order. Some elements also hold a reference-counted
 * object, which a setter swaps and the destructor releases. Resource and include paths pass
 * through readDescriptionPath whether they come from text or from a stream, and fonts end in
 * applyTo, which turns the members into a UFont.
 */
#include "ui/description/uistructuralelements.h"

#include "ui/description/uiscriptcontext.h"

#include "base/fstreamer.h"
#include "files/translator.h"
#include "ui/description/descriptionpath.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/textparts.h"
#include "ui/description/uiattributelist.h"
#include "ui/graphics/compiledbitmap.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/graphics/ucursor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufonttable.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uregionset.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The margin of the default scheme, for frames that give none.
std::int32_t schemeMargin()
{
    std::int32_t margin = 0;
    // The result of the lookup decides, not the variable: when the scheme has no such metric the
    // margin is 0, whatever the call left behind.
    return DescriptionServices::instance().schemeMetric("margin", margin) ? margin : 0;
}

} // namespace

// Turns description text into wide text and then swaps in its translation. Null or empty text
// gives an empty string and skips the translator. When the translator has nothing for the text,
// the widened original stays in out.
void translateDescriptionText(const char* text, String& out)
{
    if (!text || !*text)
    {
        if (!out.isEmpty())
            out.assign8("");
        return;
    }
    // Plain ASCII, the usual title, widens the same in every code page:
    // done here, it spares the string a buffer for its 8-bit form.
    char16_t wide[128];
    std::size_t length = 0;
    // The bounds test has to come first, as it guards the write into wide. Reading text[length]
    // stays within the string, because the loop stops at its terminator.
    while (length < std::size(wide) && text[length] && static_cast<std::uint8_t>(text[length]) < 0x80)
    {
        wide[length] = static_cast<char16_t>(text[length]);
        ++length;
    }
    // Reaching the terminator means the whole text was ASCII and fitted. Exactly 128 characters
    // still pass: the loop ends at length 128 and text[128] is the terminator. A longer text, or
    // one with a byte of 0x80 or above, is converted from the start by the other branch. The
    // buffer has no terminator of its own, so the length goes along.
    if (text[length] == 0)
        out.assign16(wide, static_cast<std::int32_t>(length), false);
    else
    {
        out.assign8(text);
        out.toWideString(0);
    }
    if (const char16_t* translated = Translator::translate(out.text16()))
        out.assign16(translated);
}

// ---- comment, skin, info, include ----

void UICommentElement::readAttributes(const UIAttributeList& attributes)
{
    // The comment's text is kept as the element's name; the base attributes are not read, and
    // writeAttributes puts the name back under the same key.
    setName(attributes.get("comment"));
}

void UICommentElement::writeAttributes(UIAttributeList& attributes) const
{
    attributes.set("comment", name);
}

// Looks through the direct children only and returns the first of the given type, or null. It
// never adds anything, unlike getSection.
UIElement* UISkinElement::findSection(std::int32_t type) const
{
    for (std::int32_t i = 0; i < countChildren(); ++i)
        if (childAt(i)->getType() == type)
            return childAt(i);
    return nullptr;
}

// Takes over the section: it becomes a child of the skin, and an earlier one of the same type is
// deleted. The new section goes to the end, not to the place of the old one. It must not be the
// section the skin already holds, since that one is deleted before the append.
void UISkinElement::replaceSection(UIElement* section)
{
    if (UIElement* old = findSection(section->getType()))
    {
        // Taken out of the child list before it is deleted, so the list never holds a dangling
        // pointer.
        removeChild(old);
        delete old;
    }
    appendChild(section);
}

// Returns the skin's section of this type and makes an empty one on the first request, so later
// calls get the same object. New sections are appended, which means that the order of first
// requests decides their order among the children.
UIElement* UISkinElement::getSection(std::int32_t type)
{
    if (UIElement* found = findSection(type))
        return found;
    UIElement* section = nullptr;
    switch (type)
    {
    case UIHeaderElement::kType:
        section = new UIHeaderElement;
        break;
    case UIResourcesElement::kType:
        section = new UIResourcesElement;
        break;
    case UISchemeElement::kType:
        section = new UISchemeElement;
        break;
    case UIScriptsElement::kType:
        section = new UIScriptsElement;
        break;
    case UIDefinitionsElement::kType:
        section = new UIDefinitionsElement;
        break;
    case UITemplatesElement::kType:
        section = new UITemplatesElement;
        break;
    default:
        // A type that is no skin section adds nothing and gives null, so a caller passing an
        // arbitrary type must check the result.
        return nullptr;
    }
    appendChild(section);
    return section;
}

// This getter and the five after it go through getSection, so merely asking can add an empty
// section to the skin. Use findSection to test whether one is there.
UIElement* UISkinElement::getHeader()
{
    return getSection(UIHeaderElement::kType);
}

UIElement* UISkinElement::getResources()
{
    return getSection(UIResourcesElement::kType);
}

UIElement* UISkinElement::getScheme()
{
    return getSection(UISchemeElement::kType);
}

UIElement* UISkinElement::getTemplates()
{
    return getSection(UITemplatesElement::kType);
}

UIElement* UISkinElement::getScripts()
{
    return getSection(UIScriptsElement::kType);
}

UIElement* UISkinElement::getDefinitions()
{
    return getSection(UIDefinitionsElement::kType);
}

void UIInfoElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    attributes.getText("value", value);
}

void UIInfoElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("value", value);
}

bool UIInfoElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && uibinary::readText8(streamer, value);
}

bool UIInfoElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeText(streamer, value);
}

void UIIncludeElement::readAttributes(const UIAttributeList& attributes)
{
    // A file name that would leave the skin's folder is dropped.
    if (!readDescriptionPath(attributes.get("file"), name))
        name.assign16(u"");
    // The condition is read even when the file name was refused, so the element may end with a
    // condition and an empty name.
    attributes.getText("condition", condition);
}

void UIIncludeElement::writeAttributes(UIAttributeList& attributes) const
{
    // Works on a copy, because the conversion changes the string it is called on and the element
    // keeps its name in wide form. 65001 is the UTF-8 code page.
    String file(name);
    file.toMultiByte(65001);
    attributes.set("file", file);
    attributes.set("condition", condition);
}

// Reads the name and data, then puts the name through the same path check as the text form. A
// refused path makes the read fail here, whereas readAttributes only empties the name.
bool UIIncludeElement::readBinary(FStreamer& streamer)
{
    if (!uibinary::readText16(streamer, name) || !uibinary::readText8(streamer, data))
        return false;
    // The check takes 8-bit text, so the name is converted in a copy, and the accepted path is
    // then written back over name.
    String utf8(name);
    utf8.toMultiByte(65001);
    return readDescriptionPath(utf8.text8(), name);
}

// ---- resources ----

void UIResElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // Refused paths leave the element empty, which makes it invalid.
    if (!readDescriptionPath(attributes.get("path"), path))
        path.assign16(u"");
}

void UIResElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    // The member stays wide; only this copy becomes UTF-8 for the attribute list.
    String utf8(path);
    utf8.toMultiByte(65001);
    attributes.set("path", utf8);
}

bool UIResElement::readBinary(FStreamer& streamer)
{
    if (!readBaseBinary(streamer) || !uibinary::readText16(streamer, path))
        return false;
    // The cache is outside input too: its paths obey the folder rule.
    String utf8(path);
    // readDescriptionPath takes UTF-8 and writes its result into path. If it refuses, the whole
    // read fails, and with it the read of any element built on this one.
    utf8.toMultiByte(65001);
    return readDescriptionPath(utf8.text8(), path);
}

bool UIResElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeText(streamer, path);
}

void UIBitmapElement::readAttributes(const UIAttributeList& attributes)
{
    // A bitmap held so far belongs to the old attributes, so it is released before the new path,
    // mask and alpha come in.
    setBitmap(nullptr);
    UIResElement::readAttributes(attributes);
    // The colour is read into a local, so that mask becomes set only when the attribute really
    // gave one. An absent mask therefore differs from a black one.
    DescriptionColor color;
    if (attributes.getColor("mask", color))
        mask = color;
    else
        mask.reset();
    // A missing alpha gives -1, which the cast turns into 0xFFFF. That value marks "no alpha" in
    // the rest of the class, both in the text and in the binary form.
    alpha = static_cast<std::uint16_t>(attributes.getNumber("alpha", -1));
}

void UIBitmapElement::writeAttributes(UIAttributeList& attributes) const
{
    UIResElement::writeAttributes(attributes);
    if (mask)
        attributes.setColor("mask", *mask);
    // The marker for "no alpha" is left out of the text, so that reading it back gives the marker
    // again. An alpha of 128 is written as "#80".
    if (alpha != 0xFFFF)
    {
        String text;
        text.printf8("#%02X", alpha);
        attributes.set("alpha", text);
    }
}

// The entry holds, in this order, the resource fields, an int32 mask flag, the colour if the flag
// is 1, the 16-bit alpha and an int32 tag, then the pixels if the tag is kBitmapTag. Derived
// elements read their own fields after all of this, so each byte of the entry has to be consumed
// here.
bool UIBitmapElement::readBinary(FStreamer& streamer)
{
    std::int32_t hasMask = 0;
    if (!UIResElement::readBinary(streamer) || !streamer.readInt32(hasMask))
        return false;
    // Cleared before the flag is tested, so an entry without a mask does not keep the one the
    // element had before.
    mask.reset();
    if (hasMask == 1)
    {
        DescriptionColor color;
        if (!uibinary::readColor(streamer, color))
            return false;
        mask = color;
    }
    std::uint32_t tag = 0;
    if (!streamer.readInt16(alpha) || !streamer.readInt32(tag))
        return false;
    // Done before the tag is looked at: an entry without pixels must not leave an old bitmap
    // standing beside the path just read.
    setBitmap(nullptr);
    // Only the decoded pixels of a compiled skin are cached; without them
    // the file is read on first use.
    if (tag != kBitmapTag)
        return true;
    // Once the tag has announced pixels they must decode. Going on without them would leave the
    // stream at an unknown place for the fields that follow.
    UDIBitmap* decoded = readCompiledBitmap(streamer);
    if (!decoded)
        return false;
    // The entry holds the pixels as the file's bitmap had them once the
    // element's alpha and mask were applied (UIDescription::readBitmapFile):
    // the bitmap takes both again, but the mask colour is only recorded, as a
    // second pass over the pixels would make the masked ones opaque black.
    decoded->setConstantAlpha(alpha == 0xFFFF ? std::int16_t{-1} : static_cast<std::int16_t>(alpha));
    // The UBitmap:: qualifier calls that class's own version and bypasses any override in
    // UDIBitmap, which is how the colour is recorded without touching the pixels.
    if (mask)
        decoded->UBitmap::setTransparentColor(RgbColor(mask->red, mask->green, mask->blue));
    // The element takes over the reference to the decoded bitmap and releases it in setBitmap or
    // the destructor.
    setBitmap(decoded);
    return true;
}

// Writes the layout that readBinary expects. The tag closes the entry in both cases, followed by
// pixels only when they can be stored.
bool UIBitmapElement::writeBinary(FStreamer& streamer) const
{
    if (!UIResElement::writeBinary(streamer))
        return false;
    // With a mask this writes the flag 1 and the colour, without one a lone 0. Either way the
    // condition is true only if a write failed.
    if (mask ? !(streamer.writeInt32(1) && uibinary::writeColor(streamer, *mask)) : !streamer.writeInt32(0))
        return false;
    if (!streamer.writeInt16(alpha))
        return false;
    // A bitmap read as pixels is kept with the element, so that a compiled
    // skin needs no decoding; other bitmaps are read from their files again.
    auto* decoded = bitmap && bitmap->isTypeOf("UDIBitmap", true) ? static_cast<UDIBitmap*>(bitmap) : nullptr;
    // The type test above makes the cast valid. A bitmap without pixels, or with a depth the
    // compiled form does not allow, is stored as path and settings only.
    if (decoded && decoded->hasPixels() && compiledBitmapDepthAllowed(decoded->getDepth()))
        return streamer.writeInt32(kBitmapTag) && writeCompiledBitmap(streamer, *decoded, 0.0f);
    // Stands where the tag would be. readBinary takes a value other than kBitmapTag as "no pixels
    // follow" and still succeeds.
    return streamer.writeInt32(0);
}

// Adds the frame data to the bitmap's own attributes. Count and default frame fall back to 0 when
// not given.
void UIFilmStripElement::readAttributes(const UIAttributeList& attributes)
{
    UIBitmapElement::readAttributes(attributes);
    frameCount = attributes.getNumber("framecount", 0);
    defaultFrame = attributes.getNumber("defaultframe", 0);
    frameAlign = static_cast<std::int32_t>(
        parseStyleChoice(attributes.get("framealign"), styletables::frameAlignment));
    interval = attributes.getNumber("interval", 0);
    // Zero, negative and missing intervals all become 100, so an element read from attributes
    // always has a positive interval. An interval of 40 stays 40.
    if (interval <= 0)
        interval = 100;
}

void UIFilmStripElement::writeAttributes(UIAttributeList& attributes) const
{
    UIBitmapElement::writeAttributes(attributes);
    attributes.setInt("framecount", frameCount);
    attributes.setInt("defaultframe", defaultFrame);
    String text;
    styleFlagsToText(text, static_cast<std::uint32_t>(frameAlign), styletables::frameAlignment);
    attributes.set("framealign", text);
    attributes.setInt("interval", interval);
}

// The strip's fields come after the complete bitmap entry, including any pixels, and in the order
// writeBinary gives them. The chain stops at the first failed read and leaves the later members as
// they were.
bool UIFilmStripElement::readBinary(FStreamer& streamer)
{
    return UIBitmapElement::readBinary(streamer) && streamer.readInt32(frameCount) &&
           streamer.readInt32(defaultFrame) && streamer.readInt32(frameAlign) && streamer.readInt32(interval);
}

bool UIFilmStripElement::writeBinary(FStreamer& streamer) const
{
    return UIBitmapElement::writeBinary(streamer) && streamer.writeInt32(frameCount) &&
           streamer.writeInt32(defaultFrame) && streamer.writeInt32(frameAlign) &&
           streamer.writeInt32(interval);
}

void UIDBitmapElement::readAttributes(const UIAttributeList& attributes)
{
    UIBitmapElement::readAttributes(attributes);
    // Without a "style" attribute the style keeps the value it has, while the centre below is
    // always set anew.
    if (const char* text = attributes.get("style"))
        style = static_cast<std::uint32_t>(parseStyleFlags(text, styletables::drawnBitmap));
    Point origin;
    std::int32_t width = 0, height = 0;
    // The attribute gives a corner and a size, the member holds edges: origin 10, 20 with width 30
    // and height 40 becomes Rect(10, 20, 40, 60). Without a usable attribute the centre is an
    // empty default rectangle.
    if (attributes.getSizeRect("center", origin, width, height))
        center = Rect(origin.x, origin.y, origin.x + width, origin.y + height);
    else
        center = Rect();
}

void UIDBitmapElement::writeAttributes(UIAttributeList& attributes) const
{
    UIBitmapElement::writeAttributes(attributes);
    String text;
    styleFlagsToKeywords(text, style, styletables::drawnBitmap);
    attributes.set("style", text);
    // Turns the edges back into corner and size, the form readAttributes takes.
    attributes.setSizeRect("center", Point{center.left, center.top}, center.width(), center.height());
}

bool UIDBitmapElement::readBinary(FStreamer& streamer)
{
    return UIBitmapElement::readBinary(streamer) && streamer.readInt32(style) &&
           uibinary::readRect(streamer, center);
}

bool UIDBitmapElement::writeBinary(FStreamer& streamer) const
{
    return UIBitmapElement::writeBinary(streamer) && streamer.writeInt32(style) &&
           uibinary::writeRect(streamer, center);
}

void UIThemeBitmapElement::readAttributes(const UIAttributeList& attributes)
{
    UIBitmapElement::readAttributes(attributes);
    attributes.getText("group", group);
}

void UIThemeBitmapElement::writeAttributes(UIAttributeList& attributes) const
{
    UIBitmapElement::writeAttributes(attributes);
    attributes.set("group", group);
}

bool UIThemeBitmapElement::readBinary(FStreamer& streamer)
{
    return UIBitmapElement::readBinary(streamer) && uibinary::readText8(streamer, group);
}

bool UIThemeBitmapElement::writeBinary(FStreamer& streamer) const
{
    return UIBitmapElement::writeBinary(streamer) && uibinary::writeText(streamer, group);
}

// The area can be given in two ways. "rect" with its edges wins if it is there and not empty;
// otherwise "size" is tried, and without either the rectangle is reset to its default.
void UISectionElement::readAttributes(const UIAttributeList& attributes)
{
    UIBitmapElement::readAttributes(attributes);
    Rect edges;
    if (attributes.getEdges("rect", edges) && !edges.isEmpty())
    {
        rect = edges;
        return;
    }
    Point origin;
    std::int32_t width = 0, height = 0;
    // Corner and size become edges: origin 4, 8 with width 16 and height 10 gives Rect(4, 8, 20,
    // 18).
    if (attributes.getSizeRect("size", origin, width, height))
        rect = Rect(origin.x, origin.y, origin.x + width, origin.y + height);
    else
        rect = Rect();
}

void UISectionElement::writeAttributes(UIAttributeList& attributes) const
{
    UIBitmapElement::writeAttributes(attributes);
    // Always written as edges, so an area that was read from "size" comes out as "rect". On the
    // next read "rect" is tried first and gives the same area.
    attributes.setEdges("rect", rect);
}

bool UISectionElement::readBinary(FStreamer& streamer)
{
    return UIBitmapElement::readBinary(streamer) && uibinary::readRect(streamer, rect);
}

bool UISectionElement::writeBinary(FStreamer& streamer) const
{
    return UIBitmapElement::writeBinary(streamer) && uibinary::writeRect(streamer, rect);
}

// Releases the held bitmap through the setter, so the reference is given up in one place.
UIBitmapElement::~UIBitmapElement()
{
    setBitmap(nullptr);
}

// Takes over the caller's reference without adding one, and gives up the reference to the bitmap
// held before. Null just empties the element. Passing the bitmap already held releases it once, so
// the caller needs a further reference of its own for that.
void UIBitmapElement::setBitmap(UBitmap* read)
{
    if (bitmap)
        bitmap->release();
    bitmap = read;
}

UICollectionElement::~UICollectionElement()
{
    setCollection(nullptr);
}

// Same ownership as UIBitmapElement::setBitmap: the old collection is released and the reference
// to the new one taken over.
void UICollectionElement::setCollection(UBitmapCollection* made)
{
    if (collection)
        collection->release();
    collection = made;
}

UIShapeElement::~UIShapeElement()
{
    setRegionSet(nullptr);
}

// Takes over the reference to the new region set and releases the old one; null leaves the shape
// without one.
void UIShapeElement::setRegionSet(URegionSet* made)
{
    if (regionSet)
        regionSet->release();
    regionSet = made;
}

UICursorElement::~UICursorElement()
{
    setCursor(nullptr);
}

// Unlike a bitmap element, which drops its bitmap on every read, this one keeps its cursor as long
// as path and hotspot come out the same. Both are therefore copied before anything is read.
void UICursorElement::readAttributes(const UIAttributeList& attributes)
{
    const String oldPath(path);
    const Point oldHotspot = hotspot;
    UIResElement::readAttributes(attributes);
    // Reset first, so that a hotspot from an earlier read cannot remain when the attribute list
    // gives none.
    hotspot = Point();
    attributes.getPoint("hotspot", hotspot);
    // The cursor depends on both values, so a change in either makes the held one stale.
    if (!path.equals(oldPath) || hotspot != oldHotspot)
        setCursor(nullptr);
}

// Takes over the reference to the new cursor and releases the old one.
void UICursorElement::setCursor(UCursor* made)
{
    if (cursor)
        cursor->release();
    cursor = made;
}

void UICursorElement::writeAttributes(UIAttributeList& attributes) const
{
    UIResElement::writeAttributes(attributes);
    attributes.setPoint("hotspot", hotspot);
}

// Constructor and destructor are defined here because both may have to destroy kept, and a
// std::unique_ptr needs the complete UIAttributeList for that.
UIAnimationElement::UIAnimationElement() = default;
UIAnimationElement::~UIAnimationElement() = default;

void UIAnimationElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    mode = static_cast<std::uint16_t>(parseStyleFlags(attributes.get("mode"), styletables::animationMode));
    // The whole list is cloned, not only the attributes known here, so that writeAttributes can
    // give all of them back. The element owns the clone.
    kept.reset(attributes.cloneList());
}

void UIAnimationElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    // The kept attributes go in after the base ones. "bitmap" and "mode" are then added as empty
    // texts if the list lacks them, so both keys are present in the output.
    if (kept)
        attributes.setAll(*kept);
    if (!attributes.find("bitmap"))
        attributes.set("bitmap", "");
    if (!attributes.find("mode"))
        attributes.set("mode", "");
}

bool UIAnimationElement::readBinary(FStreamer& streamer)
{
    if (!readBaseBinary(streamer) || !streamer.readInt16(mode))
        return false;
    // A fresh list replaces the old one, so no attributes from an earlier read mix with those of
    // the stream.
    kept = std::make_unique<UIAttributeList>();
    return kept->readBinary(streamer);
}

bool UIAnimationElement::writeBinary(FStreamer& streamer) const
{
    if (!writeBaseBinary(streamer) || !streamer.writeInt16(mode))
        return false;
    // readBinary reads a list at this point in any case, so an element without one still has to
    // write something: a single 0 in its place.
    return kept ? kept->writeBinary(streamer) : streamer.writeInt32(0);
}

UIBitmapFontElement::~UIBitmapFontElement()
{
    setFont(nullptr);
}

// Takes over the reference to the new font and releases the old one.
void UIBitmapFontElement::setFont(UBitmapFont* made)
{
    if (font)
        font->release();
    font = made;
}

// Passes the parsed widths on to the held font, and does nothing while there is none. Entries are
// applied in the order of the text, so for a character named twice the later entry is applied
// last.
void UIBitmapFontElement::applyCharWidths()
{
    if (!font)
        return;
    // Ranges include their last code. The counter is 32 bits wide, so a range ending at 255
    // terminates instead of wrapping to 0. Unscaled widths lose their fraction in the cast: 7.5 is
    // set as 7.
    for (const CharWidth& width : parseCharWidths())
        for (std::int32_t code = width.first; code <= width.last; ++code)
        {
            if (width.scaled)
                font->setCharWidthScaled(code, static_cast<float>(width.width));
            else
                font->setCharWidth(code, static_cast<std::int32_t>(width.width));
        }
}

void UIBitmapFontElement::readAttributes(const UIAttributeList& attributes)
{
    // The held font belongs to the old attributes and is dropped before the new ones are read.
    setFont(nullptr);
    UIElement::readAttributes(attributes);
    attributes.getText("bitmap", bitmap);
    attributes.getText("chars", chars);
    attributes.getText("charwidth", charWidth);
    attributes.getText("fallback", fallback);
    columns = static_cast<std::uint16_t>(attributes.getNumber("columns", 1));
    givenWidth = static_cast<std::uint16_t>(attributes.getNumber("givenwidth", 0));
}

// Splits the text into entries of a character or a range, '=', and a number closed by ',' or ';'.
// "[0-9]=7,a=0.5;" gives the codes of '0' to '9' the width 7, and 'a' a scaled width of 0.5. The
// characters are bytes, cast to unsigned so that codes above 127 do not turn negative.
std::vector<UIBitmapFontElement::CharWidth> UIBitmapFontElement::parseCharWidths() const
{
    std::vector<CharWidth> widths;
    const std::string text = charWidth.text8();
    std::size_t at = 0;
    while (at < text.size())
    {
        auto first = static_cast<std::uint8_t>(text[at]);
        std::uint8_t last = first;
        // A range takes exactly five characters, such as "[a-z]". A '[' that does not start this
        // pattern is an ordinary character, so "[=5;" sets the width of the bracket itself.
        if (text[at] == '[' && at + 4 < text.size() && text[at + 2] == '-' && text[at + 4] == ']')
        {
            first = static_cast<std::uint8_t>(text[at + 1]);
            last = static_cast<std::uint8_t>(text[at + 3]);
            at += 5;
        }
        else
            ++at;
        // The search starts behind the character just taken, so '=' can have a width too, as in
        // "==5;". Anything between that character and the sign is skipped.
        const std::size_t equals = text.find('=', at);
        if (equals == std::string::npos)
            break;
        std::string number;
        at = equals + 1;
        while (at < text.size() && text[at] != ',' && text[at] != ';')
        {
            // Only digits and points are collected; blanks, signs and unit letters in the number
            // are passed over, so "12px" counts as 12.
            if ((text[at] >= '0' && text[at] <= '9') || text[at] == '.')
                number += text[at];
            ++at;
        }
        if (at >= text.size())
            break;
        ++at;
        float value = 0;
        // An entry without a readable number is dropped, and so is a reversed range such as
        // "[z-a]". A width counts as scaled only if it is written with a point and is at most 1:
        // "1.0" is a scale, "1" and "1.5" are widths.
        if (std::sscanf(number.c_str(), "%f", &value) == 1 && first <= last)
            widths.push_back(
                CharWidth{first, last, value, number.find('.') != std::string::npos && value <= 1.0f});
    }
    return widths;
}

// Builds a font description from the fallback text, whose parts are separated by '|' and hold a
// key and a value: "size:12|mode:opaque" sets the attributes size and mode. They then go through
// the normal attribute reading of the font element.
bool UIBitmapFontElement::readFallback(UIFontElement& out) const
{
    UIAttributeList attributes;
    for (const std::string& item : splitParts(fallback.text8(), '|'))
    {
        const std::size_t colon = item.find(':');
        // Parts without a colon or with an empty key are ignored. Only the first colon divides, so
        // a value may contain more of them.
        if (colon == std::string::npos || colon == 0)
            continue;
        attributes.set(item.substr(0, colon).c_str(), item.substr(colon + 1).c_str());
    }
    // With no usable part the result is false and out is not touched.
    if (attributes.count() == 0)
        return false;
    out.readAttributes(attributes);
    return true;
}

void UIBitmapFontElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("bitmap", bitmap);
    attributes.set("chars", chars);
    attributes.set("charwidth", charWidth);
    attributes.setInt("columns", columns);
    attributes.setInt("givenwidth", givenWidth);
    attributes.set("fallback", fallback);
}

// The binary order differs from the order of the attributes: columns and givenWidth stand between
// chars and charWidth. Keep it in step with writeBinary.
bool UIBitmapFontElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && uibinary::readText8(streamer, bitmap) &&
           uibinary::readText8(streamer, chars) && streamer.readInt16(columns) &&
           streamer.readInt16(givenWidth) && uibinary::readText8(streamer, charWidth) &&
           uibinary::readText8(streamer, fallback);
}

bool UIBitmapFontElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeText(streamer, bitmap) &&
           uibinary::writeText(streamer, chars) && streamer.writeInt16(columns) &&
           streamer.writeInt16(givenWidth) && uibinary::writeText(streamer, charWidth) &&
           uibinary::writeText(streamer, fallback);
}

void UIAreaElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    attributes.getText("bitmap", bitmap);
    // Cleared first, so that an offset from an earlier read cannot stay behind.
    offset = Point();
    attributes.getPoint("offset", offset);
    attach = parseAttach(attributes.get("attach"));
}

void UIAreaElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("bitmap", bitmap);
    attributes.setPoint("offset", offset);
    String text;
    attachToText(text, attach);
    attributes.set("attach", text);
}

// attach comes before the bitmap name here, unlike in the attribute methods; writeBinary uses the
// same order.
bool UIAreaElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(attach) && uibinary::readText8(streamer, bitmap) &&
           uibinary::readPoint(streamer, offset);
}

bool UIAreaElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(attach) &&
           uibinary::writeText(streamer, bitmap) && uibinary::writePoint(streamer, offset);
}

// The path is handled by UIResElement, so a preset obeys the same folder rule in its text and
// binary forms; only the flags are added here.
void UIPresetElement::readAttributes(const UIAttributeList& attributes)
{
    UIResElement::readAttributes(attributes);
    flags = static_cast<std::uint32_t>(parseStyleFlags(attributes.get("flags"), styletables::preset));
}

void UIPresetElement::writeAttributes(UIAttributeList& attributes) const
{
    UIResElement::writeAttributes(attributes);
    String text;
    styleFlagsToKeywords(text, flags, styletables::preset);
    attributes.set("flags", text);
}

bool UIPresetElement::readBinary(FStreamer& streamer)
{
    return UIResElement::readBinary(streamer) && streamer.readInt32(flags);
}

bool UIPresetElement::writeBinary(FStreamer& streamer) const
{
    return UIResElement::writeBinary(streamer) && streamer.writeInt32(flags);
}

// ---- scheme entries ----

void UIColorElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // Starts from the default colour, so a missing or unreadable value does not leave the previous
    // one in place.
    value = DescriptionColor();
    attributes.getColor("value", value);
}

void UIColorElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.setColor("value", value);
}

bool UIColorElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && uibinary::readColor(streamer, value);
}

bool UIColorElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeColor(streamer, value);
}

void UISizeElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // A given value ends the read, even when it is 0. Only without one is the scheme asked, under
    // the element's name, which is why the base attributes are read first.
    if (attributes.getInt("value", value))
        return;
    // A scheme metric without a value keeps the scheme's current one.
    value = 0;
    // A failed lookup may have written to value, so it is set to 0 again.
    if (!DescriptionServices::instance().schemeMetric(name.text8(), value))
        value = 0;
}

void UISizeElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.setInt("value", value);
}

bool UISizeElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(value);
}

bool UISizeElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(value);
}

void UIDefineElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // A definition without a value counts as 0; unlike a size element, it does not ask the scheme.
    value = attributes.getNumber("value", 0);
}

UIScriptElement::~UIScriptElement()
{
    setCompiled(nullptr);
}

// Replaces the text, null standing for an empty one. The compiled script came from the old text
// and is dropped with it.
void UIScriptElement::setText(const char* text)
{
    script.assign8(text ? text : "");
    setCompiled(nullptr);
}

// Takes over the reference to the new compiled script and releases the old one. Null means that
// the text has no compiled form at present.
void UIScriptElement::setCompiled(UIScript* script)
{
    if (compiled)
        compiled->release();
    compiled = script;
}

// Adds a piece of decoded text to the script, so a long script can arrive in several calls. length
// must not be negative, as it is cast to an unsigned size.
void UIScriptElement::appendText(const char* text, std::int32_t length)
{
    // The decoder's output is not terminated.
    script.append8(std::string(text, static_cast<std::size_t>(length)).c_str());
    // Any compiled form covers only the text before this piece, so it is no longer valid.
    setCompiled(nullptr);
}

bool UIScriptElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && uibinary::readText8(streamer, script);
}

bool UIScriptElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeText(streamer, script);
}

void UICustomSettingsElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // The member holds the translated title. What writeAttributes and writeBinary give out is
    // therefore already translated, and readBinary does not translate it again.
    translateDescriptionText(attributes.get("title"), title);
    style = static_cast<std::int32_t>(parseStyleFlags(attributes.get("style"), styletables::customSettings));
    attributes.getText("category", category);
}

void UICustomSettingsElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("title", title);
    String text;
    styleFlagsToKeywords(text, static_cast<std::uint32_t>(style), styletables::customSettings);
    attributes.set("style", text);
    attributes.set("category", category);
}

bool UICustomSettingsElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(style) && uibinary::readText16(streamer, title) &&
           uibinary::readText8(streamer, category);
}

bool UICustomSettingsElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, title) &&
           uibinary::writeText(streamer, category);
}

void UICustomItemElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // As with the settings element, the title is translated here once and kept in that form.
    translateDescriptionText(attributes.get("title"), title);
    style = static_cast<std::int32_t>(parseStyleFlags(attributes.get("style"), styletables::customItem));
    attributes.getText("group", group);
    attributes.getText("condition", condition);
    attributes.getText("command", command);
    attributes.getText("alternative", alternative);
    attributes.getText("controller", controller);
    attributes.getText("shortcut", shortcut);
}

void UICustomItemElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("title", title);
    String text;
    styleFlagsToKeywords(text, static_cast<std::uint32_t>(style), styletables::customItem);
    attributes.set("style", text);
    attributes.set("group", group);
    attributes.set("condition", condition);
    attributes.set("command", command);
    attributes.set("alternative", alternative);
    attributes.set("controller", controller);
    attributes.set("shortcut", shortcut);
}

bool UICustomItemElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(style) && uibinary::readText16(streamer, title) &&
           uibinary::readText8(streamer, group) && uibinary::readText8(streamer, condition);
}

bool UICustomItemElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, title) &&
           uibinary::writeText(streamer, group) && uibinary::writeText(streamer, condition);
}

// ---- layout frames ----

void UIFrameElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    attributes.getInt("width", width);
    attributes.getInt("height", height);
    // Both start from the scheme's margin, and each attribute then replaces its own. A frame that
    // gives only a margin thus keeps the scheme's value for its spacing.
    margin = spacing = schemeMargin();
    attributes.getInt("margin", margin);
    attributes.getInt("spacing", spacing);
    attach = parseAttach(attributes.get("attach"));
    // The direction comes from the kind, not from the style.
    style = static_cast<std::uint32_t>(parseStyleFlags(attributes.get("style"), styletables::layout)) & ~0x3u;
    translateDescriptionText(attributes.get("title"), title);
}

void UIFrameElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.setInt("width", width);
    attributes.setInt("height", height);
    attributes.setInt("margin", margin);
    attributes.setInt("spacing", spacing);
    String text;
    attachToText(text, attach);
    attributes.set("attach", text);
    // The two low bits are kept out of the text, as they are on reading: a style of 0x13 writes
    // only the keywords for 0x10.
    styleFlagsToKeywords(text, style & ~0x3u, styletables::layout);
    attributes.set("style", text);
    attributes.set("title", title);
}

// The style is stored and restored whole here, with its two low bits, while the attribute form
// leaves them out.
bool UIFrameElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(width) && streamer.readInt32(height) &&
           streamer.readInt32(margin) && streamer.readInt32(spacing) && streamer.readInt32(style);
}

bool UIFrameElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(width) && streamer.writeInt32(height) &&
           streamer.writeInt32(margin) && streamer.writeInt32(spacing) && streamer.writeInt32(style);
}

// Fills the description from an existing font, the opposite way to applyTo. A font without a face
// name gives an empty face, for which applyTo can only use the scheme font of the element's name.
void UIFontElement::setFromFont(const UFont& font)
{
    face.assign16(font.getFaceName() ? font.getFaceName() : u"");
    size = font.getSize();
    style = static_cast<std::int16_t>(font.getStyle());
    mode = static_cast<std::uint16_t>(font.getMode());
    color = DescriptionColor{font.getColor().red, font.getColor().green, font.getColor().blue};
}

void UIFontElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    attributes.getText("face", face);
    attributes.getInt("size", size);
    style = static_cast<std::int16_t>(parseStyleFlags(attributes.get("style"), styletables::fontStyle));
    const char* modeText = attributes.get("mode");
    // Only the exact lower-case word "opaque" gives mode 1; other texts and a missing attribute
    // give 0.
    mode = modeText && std::strcmp(modeText, "opaque") == 0 ? 1 : 0;
    // The default colour also means "none given": applySchemeFont keeps the scheme's colour when
    // it finds this value.
    color = DescriptionColor();
    attributes.getColor("color", color);
}

void UIFontElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("face", face);
    attributes.setInt("size", size);
    String text;
    // The cast to 16 unsigned bits comes first, so that a style with its top bit set is not
    // sign-extended: 0x8000 becomes 0x00008000 rather than 0xFFFF8000, which would match foreign
    // flags.
    styleFlagsToKeywords(text, static_cast<std::uint16_t>(style), styletables::fontStyle);
    attributes.set("style", text);
    attributes.set("mode", mode == 1 ? "opaque" : "");
    attributes.setColor("color", color);
}

bool UIFontElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && uibinary::readText8(streamer, face) && streamer.readInt32(size) &&
           streamer.readInt16(style) && streamer.readInt16(mode) && uibinary::readColor(streamer, color);
}

bool UIFontElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && uibinary::writeText(streamer, face) && streamer.writeInt32(size) &&
           streamer.writeInt16(style) && streamer.writeInt16(mode) && uibinary::writeColor(streamer, color);
}

namespace
{
// The face names of a "face" list, blanks around each trimmed, empty ones
// left out, in the 16-bit form the font tables take.
std::vector<std::u16string> faceNames(const String& list)
{
    std::vector<std::u16string> names;
    String narrow(list);
    for (const std::string& part : splitParts(narrow.text8(), ','))
    {
        // Blanks inside a name stay, only those at its ends go: "A , ,B c" gives "A" and "B c". A
        // part of blanks alone has no first character and is skipped.
        const std::size_t first = part.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::size_t last = part.find_last_not_of(" \t");
        String name;
        name.assign8(part.substr(first, last - first + 1).c_str());
        name.toWideString(0);
        names.emplace_back(name.text16());
    }
    return names;
}

RgbColor rgbOf(const DescriptionColor& color)
{
    return RgbColor(color.red, color.green, color.blue);
}
} // namespace

// Tries three sources in turn and stops at the first that succeeds: the font table, the standard
// faces, then the scheme. Each writes to target only on success, so a false result leaves it
// unchanged.
bool UIFontElement::applyTo(UFont& target) const
{
    return applyTableFace(target) || applyStandardFace(target) || applySchemeFont(target);
}

// Searches the whole face list in the font table before any name is tried as a standard face. With
// "A,B", where A is a standard face and only B is in the table, B is used.
bool UIFontElement::applyTableFace(UFont& target) const
{
    if (face.isEmpty())
        return false;
    for (const std::u16string& name : faceNames(face))
        if (const UFontDesc* found = UFontTable::instance().findFont(name.c_str()))
        {
            // The assignment copies the table's entire font, so it must come before the setters,
            // which put this description's size, style, mode and colour over it.
            target = *found;
            target.setSize(size);
            target.setStyle(static_cast<std::uint16_t>(style));
            target.setMode(static_cast<std::int16_t>(mode));
            target.setColor(rgbOf(color));
            return true;
        }
    return false;
}

// Uses the first name of the list that has a standard face index; a negative index means that the
// name is not one. An empty list gives false.
bool UIFontElement::applyStandardFace(UFont& target) const
{
    for (const std::u16string& name : faceNames(face))
    {
        const std::int32_t index = fontFaceIndex(name.c_str());
        if (index < 0)
            continue;
        target = UFont(index, size, static_cast<std::uint16_t>(style), static_cast<std::int16_t>(mode));
        target.setColor(rgbOf(color));
        return true;
    }
    return false;
}

// Goes by the element's name, not by its face, and needs both a known scheme font name and an
// active scheme. The size stays the scheme's, as the description's own size is not applied here.
bool UIFontElement::applySchemeFont(UFont& target) const
{
    const std::int32_t index = UScheme::schemeFontIndex(getName8());
    UScheme* scheme = UScheme::getActive(UScheme::getDefault());
    if (index < 0 || !scheme)
        return false;
    target = scheme->getFont(index);
    // Colour and style replace the scheme's only when they differ from their defaults. A colour
    // equal to the default, or a style of 0, therefore cannot override the scheme. The mode is set
    // in every case.
    if (color != DescriptionColor())
        target.setColor(rgbOf(color));
    if (style != 0)
        target.setStyle(static_cast<std::uint16_t>(style));
    target.setMode(static_cast<std::int16_t>(mode));
    return true;
}

// ---- template language ----

void UIVariantElement::readAttributes(const UIAttributeList& attributes)
{
    // The condition is kept as the element's name, and no base attributes are read.
    setName(attributes.get("condition"));
}

void UIVariantElement::writeAttributes(UIAttributeList& attributes) const
{
    attributes.set("condition", name);
}

// Name and value go into the element's own name and data, so a property needs no further members.
void UIPropertyElement::readAttributes(const UIAttributeList& attributes)
{
    setName(attributes.get("name"));
    setData(attributes.get("value"));
}

void UIPropertyElement::writeAttributes(UIAttributeList& attributes) const
{
    attributes.set("name", name);
    attributes.set("value", data);
}

void UIForElement::readAttributes(const UIAttributeList& attributes)
{
    setName(attributes.get("variable"));
    // Range and offset are reset before reading, so that values of an earlier read do not survive;
    // a missing step becomes 1.
    range = Point();
    attributes.getPoint("range", range);
    offset = Point();
    attributes.getPoint("offset", offset);
    step = attributes.getNumber("step", 1);
    attributes.getText("condition", condition);
    style = static_cast<std::int32_t>(parseStyleFlags(attributes.get("style"), styletables::loop));
}

void UIForElement::writeAttributes(UIAttributeList& attributes) const
{
    attributes.set("variable", name);
    attributes.setPoint("range", range);
    attributes.setPoint("offset", offset);
    attributes.setInt("step", step);
    attributes.set("condition", condition);
}

// Reads its own texts without the base attributes, and writeAttributes matches that by not writing
// them.
void UIMutableElement::readAttributes(const UIAttributeList& attributes)
{
    attributes.getText("variable", variable);
    attributes.getText("setting", setting);
    attributes.getText("impose", impose);
    attributes.getText("condition", condition);
    attributes.getText("child", child);
}

void UIMutableElement::writeAttributes(UIAttributeList& attributes) const
{
    attributes.set("variable", variable);
    attributes.set("setting", setting);
    attributes.set("impose", impose);
    attributes.set("condition", condition);
    attributes.set("child", child);
}

void UIColumnsElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    style = static_cast<std::int32_t>(parseStyleFlags(attributes.get("style"), styletables::columns));
    attributes.getText("autosave", autosave);
}

void UIColumnsElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    String text;
    styleFlagsToKeywords(text, static_cast<std::uint32_t>(style), styletables::columns);
    attributes.set("style", text);
    attributes.set("autosave", autosave);
}

void UIColumnElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // Title and tip are both shown text, so both are translated on reading and kept in that form.
    translateDescriptionText(attributes.get("title"), title);
    translateDescriptionText(attributes.get("tip"), tip);
    just = parseJustification(attributes.get("just"), 1);
    attributes.getInt("width", width);
    attributes.getInt("minwidth", minWidth);
    // One text supplies two things, a single kind and any number of flags, which are joined into
    // one value. Without the attribute the style stays as it is.
    if (const char* text = attributes.get("style"))
        style = static_cast<std::int32_t>(parseStyleChoice(text, styletables::columnKind) |
                                          parseStyleFlags(text, styletables::columnFlags));
    // The switched-off features use the same keywords as the style of the columns element, hence
    // the same table.
    if (const char* text = attributes.get("disable"))
        disable = static_cast<std::int32_t>(parseStyleFlags(text, styletables::columns));
    // Only a column with this style bit has a bitmap; its name is kept in the element's data.
    if (style & 0x10)
        attributes.getText("bitmap", data);
}

void UIColumnElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    attributes.set("title", title);
    String text;
    justificationToText(text, just, 1);
    attributes.set("just", text);
    attributes.setInt("width", width);
    attributes.setInt("minwidth", minWidth);
    attributes.set("tip", tip);
    // The kind sits in the low 16 bits and is written first. The flags are then appended to the
    // same attribute behind a '|', so that both parts end in the one "style" text that
    // readAttributes takes apart again.
    styleFlagsToText(text, static_cast<std::uint32_t>(style & 0xFFFF), styletables::columnKind);
    attributes.set("style", text);
    styleFlagsToKeywords(text, static_cast<std::uint32_t>(style), styletables::columnFlags);
    attributes.appendTo("style", text, '|');
    // Mirrors the read: data is written as a bitmap name only for the kind 0x10.
    if ((style & 0xFFFF) == 0x10)
        attributes.set("bitmap", data);
    styleFlagsToKeywords(text, static_cast<std::uint32_t>(disable), styletables::columns);
    attributes.set("disable", text);
}
