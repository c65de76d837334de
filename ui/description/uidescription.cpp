/*
 * Keeps a description as one element tree and turns its elements into live objects on request:
 * bitmaps, fonts, cursors, shapes, settings and scripts. A request finds the element in its
 * section, opens its file through the folder given to setSource, and in most cases keeps the made
 * object in the element, so that the next request returns the same one. Bitmaps that name other
 * bitmaps come back in through getResource, with resourceChain bounding that recursion. The rest
 * reads and changes header, scheme and definition entries, merges another description in, and
 * writes the tree as text.
 */
#include "ui/description/uidescription.h"

#include "base/fstream.h"
#include "base/progressreporter.h"
#include "files/fattributes.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/fxmlwriter.h"
#include "files/safesave.h"
#include "files/translator.h"
#include "ui/description/descriptionpresets.h"
#include "ui/description/skinfolder.h"
#include "ui/description/ucolorthemebitmap.h"
#include "ui/description/uiconditioncontext.h"
#include "ui/description/uidescriptionwriter.h"
#include "ui/description/uiscriptcontext.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/descriptionschemesection.h"
#include "ui/description/ucustomviewsettings.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/graphics/ubitmapsection.h"
#include "ui/graphics/ucursor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udynamicbitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/uregion.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uregionset.h"

#include <cstring>
#include <vector>

MetaClass UIDescription::metaClassRecord("UIDescription", createObject<UIDescription>, nullptr,
                                         &CmObject::metaClassRecord);

namespace
{
// A translation file larger than this is no translation.
constexpr std::int64_t kLargestTranslation = 16 * 1024 * 1024;

// The sections a merge moves, in order, and whether they keep name order.
struct MergedSection
{
    std::int32_t type;
    bool sorted;
};
// Templates and resources are looked up with findChildSorted, so their children must go in by
// name. The other sections are searched linearly and keep the order in which their entries came.
constexpr MergedSection kMergedSections[] = {
    {UIHeaderElement::kType, false}, {UITemplatesElement::kType, true},    {UIResourcesElement::kType, true},
    {UISchemeElement::kType, false}, {UIDefinitionsElement::kType, false}, {UIScriptsElement::kType, false},
};
} // namespace

UIDescription::UIDescription() : root(std::make_unique<UISkinElement>())
{
    root->setDescription(this);
}

UIDescription::~UIDescription()
{
    // The tree goes first, while the source folder and the other members still exist for whatever
    // the elements do on their way out.
    root.reset();
    if (source)
        source->release();
}

UIElement* UIDescription::getSection(std::int32_t type)
{
    return root->getSection(type);
}

UIElement* UIDescription::findSection(std::int32_t type) const
{
    return root->findSection(type);
}

void UIDescription::setSource(SkinFolder* folder, const String& name)
{
    // The new folder is counted before the old one is released; setting the same folder again
    // could otherwise drop its last reference in between.
    if (folder)
        folder->addRef();
    if (source)
        source->release();
    source = folder;
    location.assign(name);
}

FStream* UIDescription::openResource(const UIElement& resource)
{
    // Null without a source folder or for an element that is no resource. A stream that does come
    // back has to be returned through source->close, as the callers here do.
    if (!source || !resource.isType(UIResElement::kType))
        return nullptr;
    return source->open(static_cast<const UIResElement&>(resource).path);
}

UIElement* UIDescription::findLinear(std::int32_t section, const char* name, std::int32_t type) const
{
    UIElement* found = findSection(section);
    return found && name ? found->findChild(name, type, false) : nullptr;
}

UIElement* UIDescription::findTemplate(const char* name) const
{
    UIElement* templates = findSection(UITemplatesElement::kType);
    return templates && name ? templates->findChildSorted(name, UITemplateElement::kType) : nullptr;
}

UIElement* UIDescription::findResource(const char* name, std::int32_t type) const
{
    UIElement* resources = findSection(UIResourcesElement::kType);
    // An empty name is refused here as well as null, unlike in findTemplate. The search relies on
    // the section's name order, so an entry put in out of order could be missed.
    return resources && name && *name ? resources->findChildSorted(name, type) : nullptr;
}

// The bitmap stays the element's. A caller that keeps it must add a reference of its own, as
// baseBitmap and getBitmapCollection do.
UBitmap* UIDescription::getResource(const char* name, bool withMask)
{
    if (!name || !*name)
        return nullptr;
    UIElement* found = findBitmapElement(name);
    return found ? getBitmapObject(*found, withMask) : nullptr;
}

UDIBitmap* UIDescription::asDIBitmap(UBitmap* object)
{
    return object && object->isTypeOf("UDIBitmap", true) ? static_cast<UDIBitmap*>(object) : nullptr;
}

UFilmStrip* UIDescription::asFilmStrip(UBitmap* object)
{
    return object && object->isTypeOf("UFilmStrip", true) ? static_cast<UFilmStrip*>(object) : nullptr;
}

// Reads the element's own file into a new bitmap that belongs to the caller, and does not store it
// in the element. A missing file, a failed import and an image without pixels all give null.
UBitmap* UIDescription::readBitmapFile(const UIBitmapElement& element, bool withMask)
{
    FStream* stream = openResource(element);
    if (!stream)
        return nullptr;
    UDIBitmap* bitmap = importBitmap(stream, 32);
    source->close(stream);
    if (!bitmap)
        return nullptr;
    if (!bitmap->hasPixels())
    {
        bitmap->release();
        return nullptr;
    }
    // The value 0xFFFF leaves the bitmap's alpha as imported; another value is narrowed to 16 bits
    // and set for the whole bitmap.
    if (element.alpha != 0xFFFF)
        bitmap->setConstantAlpha(static_cast<std::int16_t>(element.alpha));
    if (withMask && element.mask)
        bitmap->setTransparentColor(RgbColor(element.mask->red, element.mask->green, element.mask->blue));
    return bitmap;
}

// The narrow way to a bitmap: it reads the element's file but does not follow a path that names
// another resource. A bitmap already held is returned as it is, whatever withMask says now.
UBitmap* UIDescription::loadBitmap(UIBitmapElement& element, bool withMask)
{
    if (!element.getBitmap())
        element.setBitmap(readBitmapFile(element, withMask));
    return element.getBitmap();
}

UBitmap* UIDescription::baseBitmap(const UIBitmapElement& element, bool withMask)
{
    // A readable file wins over a resource of the same name. Both ways return a reference the
    // caller must release: the file's bitmap is new, and the named one, which its element owns, is
    // counted once more.
    if (UBitmap* file = readBitmapFile(element, withMask))
        return file;
    String name(element.path);
    // Works on a copy, so the element keeps its path as read; 65001 is the code page of UTF-8, the
    // form resource names are looked up in.
    name.toMultiByte(65001);
    UBitmap* named = getResource(name.text8(), withMask);
    if (named)
        named->addRef();
    return named;
}

UBitmap* UIDescription::makeSection(UIBitmapElement& element, bool withMask)
{
    const Rect& rect = static_cast<UISectionElement&>(element).rect;
    // The existence of the file decides the way taken. A file that exists but cannot be read fails
    // the section and does not fall back to a resource of that name.
    if (source && source->exists(element.path))
    {
        UBitmap* file = readBitmapFile(element, withMask);
        if (!file)
            return nullptr;
        UBitmap* cut = file->copyRect(rect);
        file->release();
        return cut;
    }
    String name(element.path);
    name.toMultiByte(65001);
    UBitmap* named = getResource(name.text8(), withMask);
    if (!named)
        return nullptr;
    // With "reference" in the element's data the section is a view into the named bitmap instead
    // of a copy. The mask and alpha below are then left out, as they are applied to the cut alone.
    if (std::strstr(element.getData().text8(), "reference"))
        return new UBitmapSection(named, rect);
    UBitmap* cut = named->copyRect(rect);
    if (!cut)
        return nullptr;
    // The cut is a separate bitmap, so setting its mask and alpha leaves the named bitmap, which
    // other elements may use, unchanged.
    if (element.mask)
        cut->setTransparentColor(RgbColor(element.mask->red, element.mask->green, element.mask->blue));
    if (UDIBitmap* pixels = asDIBitmap(cut); pixels && element.alpha != 0xFFFF)
        pixels->setConstantAlpha(static_cast<std::int16_t>(element.alpha));
    return cut;
}

UBitmap* UIDescription::getBitmapObject(UIElement& resource, bool withMask)
{
    // isType also accepts the kinds derived from a plain bitmap, such as sections and film strips;
    // the switch below tells them apart by their exact type.
    if (!resource.isType(UIBitmapElement::kType))
        return nullptr;
    auto& element = static_cast<UIBitmapElement&>(resource);
    if (element.getBitmap())
        return element.getBitmap();
    // A resource may name another; a ring of names would never end.
    if (resourceChain >= kMaxResourceChain)
        return nullptr;
    // If A's path names B and B's names A, neither has a bitmap yet and the calls nest until the
    // limit returns null; then they unwind one by one. Cases must leave by break, not return, or
    // the count would stay raised and later requests would reach the limit too soon.
    ++resourceChain;
    UBitmap* made = nullptr;
    switch (element.getType())
    {
    case UISectionElement::kType:
        made = makeSection(element, withMask);
        break;
    case UIFilmStripElement::kType:
        // The base is taken with its mask whatever the caller asked, and the release after the
        // strip is built gives back the reference that baseBitmap handed over.
        if (UBitmap* base = baseBitmap(element, true))
        {
            const auto& strip = static_cast<const UIFilmStripElement&>(element);
            made = new UFilmStrip(base, strip.frameCount, strip.frameAlign, strip.interval, strip.defaultFrame);
            base->release();
        }
        break;
    case UIDBitmapElement::kType:
        if (UBitmap* base = baseBitmap(element, true))
        {
            const auto& drawn = static_cast<const UIDBitmapElement&>(element);
            made = new UDynamicBitmap(base, static_cast<std::int32_t>(drawn.style), drawn.center);
            base->release();
        }
        break;
    case UIThemeBitmapElement::kType: {
        UBitmap* base = readBitmapFile(element, true);
        if (!base)
        {
            String name(element.path);
            name.toMultiByte(65001);
            // A named bitmap of another class becomes null here before it is counted, so a refused
            // one leaves no reference to give back.
            base = asDIBitmap(getResource(name.text8(), true));
            if (base)
                base->addRef();
        }
        if (base)
        {
            String group(static_cast<const UIThemeBitmapElement&>(element).group);
            group.toMultiByte(65001);
            made = new UColorThemeBitmap(base, group.text8());
            base->release();
        }
        break;
    }
    default:
        made = readBitmapFile(element, true);
        break;
    }
    --resourceChain;
    // The element takes over the new object's reference. After a failure it holds null, so a later
    // request tries again, for example once a source has been set.
    element.setBitmap(made);
    return made;
}

bool UIDescription::forgetBitmapObject(UBitmap* object)
{
    UIElement* resources = findSection(UIResourcesElement::kType);
    // The null test in the loop condition matters: elements whose bitmap was not made yet would
    // otherwise match a null object. Only direct children of the section are compared, so members
    // of a collection are not found here.
    for (std::int32_t i = 0; object && resources && i < resources->countChildren(); ++i)
    {
        UIElement* child = resources->childAt(i);
        if (child->isType(UIBitmapElement::kType) && static_cast<UIBitmapElement*>(child)->getBitmap() == object)
        {
            static_cast<UIBitmapElement*>(child)->forgetBitmap();
            return true;
        }
    }
    return false;
}

void UIDescription::releaseTemporaryBitmaps()
{
    UIElement* resources = getRoot().getResources();
    // Temporary bitmaps are gathered first and dropped after the loop, because later resources may
    // be built from them. Dropping one at once would make the next strip or section that names it
    // load it again and leave it loaded.
    std::vector<UIBitmapElement*> temporary;
    for (std::int32_t i = 0; i < resources->countChildren(); ++i)
    {
        UIElement* child = resources->childAt(i);
        switch (child->getType())
        {
        case UICollectionElement::kType:
            (void)getBitmapCollection(child->getName8());
            break;
        case UICursorElement::kType:
            makeCursor(static_cast<UICursorElement&>(*child));
            break;
        case UIBitmapFontElement::kType:
            (void)getBitmapFont(child->getName8());
            break;
        default:
            if (child->isType(UIBitmapElement::kType))
            {
                (void)getBitmapObject(*child, true);
                if (std::strstr(child->getData().text8(), "temporary"))
                    temporary.push_back(static_cast<UIBitmapElement*>(child));
            }
            break;
        }
    }
    for (UIBitmapElement* element : temporary)
        element->setBitmap(nullptr);
    (void)getPreviewBitmap();
}

UBitmap* UIDescription::getPreviewBitmap()
{
    // The preview is an ordinary bitmap element found by its fixed name in the header, so
    // getResource, which searches the resources, does not see it.
    UIElement* preview = findLinear(UIHeaderElement::kType, "Preview-Bitmap", UIBitmapElement::kType);
    return preview ? getBitmapObject(*preview, true) : nullptr;
}

UBitmapCollection* UIDescription::getBitmapCollection(const char* name)
{
    UIElement* found = findResource(name, UICollectionElement::kType);
    if (!found || found->getType() != UICollectionElement::kType)
        return nullptr;
    auto& element = static_cast<UICollectionElement&>(*found);
    if (element.getCollection())
        return element.getCollection();
    // Members that cannot be made are left out; a collection without
    // members is not kept, so a later request tries again.
    UBitmapCollection* collection = nullptr;
    // The first usable member creates the collection and the later ones are added to it. Children
    // that are no bitmap elements are passed over like failed ones.
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        UIElement* child = element.childAt(i);
        UBitmap* bitmap = child->isType(UIBitmapElement::kType) ? getBitmapObject(*child, true) : nullptr;
        if (!bitmap)
            continue;
        bitmap->addRef(); // the collection's own, beside the element's
        if (collection)
            collection->add(bitmap);
        else
            collection = new UBitmapCollection(bitmap);
    }
    element.setCollection(collection);
    return collection;
}

UBitmapFont* UIDescription::getBitmapFont(const char* name)
{
    auto* element = static_cast<UIBitmapFontElement*>(findBitmapFont(name));
    if (!element)
        return nullptr;
    // Returns the font made earlier, or null for an element that names no bitmap, since there is
    // nothing to cut characters from.
    if (element->getFont() || element->bitmap.isEmpty())
        return element->getFont();
    // The font's bitmap is itself a resource, so it goes through getBitmapObject and may be a
    // section or another derived kind.
    UIElement* bitmapElement = findBitmapElement(element->bitmap.text8());
    UBitmap* bitmap = bitmapElement ? getBitmapObject(*bitmapElement, true) : nullptr;
    if (!bitmap)
        return nullptr;
    String characters(element->chars);
    characters.toWideString(65001);
    element->setFont(UBitmapFont::characterSet(bitmap, characters.text16(), element->columns,
                                               static_cast<std::int16_t>(element->givenWidth)));
    if (!element->getFont())
        return nullptr;
    element->applyCharWidths();
    UIFontElement described;
    UFont fallback;
    // The fallback font comes from the element's own description. If that cannot be read or
    // applied, the font is started afresh at size 12, as applyTo may have set part of it before it
    // failed.
    if (!element->readFallback(described) || !described.applyTo(fallback))
    {
        fallback = UFont();
        fallback.setSize(12);
    }
    element->getFont()->setFont(&fallback);
    return element->getFont();
}

UCustomViewSettings* UIDescription::getCustomSettings(const char* name)
{
    UIElement* found = findCustomSettings(name);
    // Settings are not kept in the element: each successful call makes a new object, which the
    // caller owns.
    return found ? makeCustomSettings(static_cast<const UICustomSettingsElement&>(*found)) : nullptr;
}

UCustomViewSettings* UIDescription::makeCustomSettings(const UICustomSettingsElement& element)
{
    // Element names are UTF-8, while the settings and their items are given wide names, so copies
    // are converted and the element stays untouched.
    String name(element.getName());
    name.toWideString(65001);
    auto* settings = new UCustomViewSettings(name, element.title);
    settings->style = static_cast<std::uint16_t>(element.style);
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        if (element.childAt(i)->getType() != UICustomItemElement::kType)
            continue;
        const auto& entry = static_cast<const UICustomItemElement&>(*element.childAt(i));
        String itemName(entry.getName());
        itemName.toWideString(65001);
        const auto flags = static_cast<std::uint16_t>(entry.style);
        auto* item = new UCustomSettingsItem(itemName, entry.title, entry.condition, flags);
        if (!entry.controller.isEmpty())
        {
            item->controller.assign(entry.controller);
            item->controller.toWideString(65001);
        }
        std::int64_t group = 0;
        // A group text of "3" gives 3; one that does not scan as a number leaves the item with the
        // group its constructor set. The result is narrowed to 16 bits.
        if (String(entry.group.text8()).scanInt64(group, 0, true))
            item->group = static_cast<std::int16_t>(group);
        item->alternative.assign(entry.alternative);
        // The variant flag decides between appendItem and addItem; both take the item over, so it
        // is not deleted here.
        if (flags & UCustomViewSettings::kVariant)
            settings->appendItem(item);
        else
            settings->addItem(item);
    }
    return settings;
}

URegionSet* UIDescription::getShapeRegion(const char* name)
{
    UIElement* found = findResource(name, UIShapeElement::kType);
    if (!found || found->getType() != UIShapeElement::kType || found->countChildren() == 0)
        return nullptr;
    auto& element = static_cast<UIShapeElement&>(*found);
    if (element.getRegionSet())
        return element.getRegionSet();
    // Unlike a collection, a set is kept even if no area could be used: a later request then
    // returns the same empty set and does not try the bitmaps again.
    auto* set = new URegionSet;
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        UIElement* child = element.childAt(i);
        if (child->getType() != UIAreaElement::kType)
            continue;
        const auto& area = static_cast<const UIAreaElement&>(*child);
        UIElement* bitmapElement = findBitmapElement(String(area.bitmap).text8());
        // The region is worked out from the mask colour, so an area counts only with a plain
        // bitmap element that has a mask. Derived kinds are passed over, which is why loadBitmap
        // is enough below.
        if (!bitmapElement || bitmapElement->getType() != UIBitmapElement::kType)
            continue;
        const auto& described = static_cast<const UIBitmapElement&>(*bitmapElement);
        if (!described.mask)
            continue;
        UBitmap* bitmap = loadBitmap(static_cast<UIBitmapElement&>(*bitmapElement), true);
        if (!bitmap)
            continue;
        const UColor mask(described.mask->red, described.mask->green, described.mask->blue);
        set->addArea(new URegion(*bitmap, mask), static_cast<std::uint32_t>(area.attach), &area.offset);
    }
    element.setRegionSet(set);
    return set;
}

UCursor* UIDescription::getCursor(const char* name)
{
    auto* element = static_cast<UICursorElement*>(findResource(name, UICursorElement::kType));
    // A name the resources do not have is passed on to UCursor, so callers can ask for described
    // and registered cursors in the same way.
    if (!element)
        return UCursor::getCursor(name);
    makeCursor(*element);
    return element->getCursor();
}

bool UIDescription::makeCursor(UICursorElement& element)
{
    if (element.getCursor())
        return true;
    FStream* stream = openResource(element);
    if (!stream)
        return false;
    UCursor* cursor = UCursor::loadCursorFile(stream);
    // The failed attempt has moved the stream, so it must go back to the start before the same
    // bytes are tried as an image. The element's hotspot is used only on this second way.
    if (!cursor && stream->seek(0, 0) == 0)
    {
        if (UDIBitmap* image = importBitmap(stream, 32))
        {
            if (image->hasPixels())
                cursor = UCursor::createCursorObject(image, element.hotspot);
            image->release();
        }
    }
    // Closed after both attempts and before the result is stored, so success and failure share the
    // same clean-up.
    source->close(stream);
    element.setCursor(cursor);
    return cursor != nullptr;
}

void UIDescription::loadCursors()
{
    if (!source)
        return;
    std::vector<UICursorElement*> cursors;
    // The scheme may hold cursors as well. getCursor searches just the resources and hands other
    // names to UCursor, so registration is what connects a scheme cursor with its name.
    for (UIElement* section : {findSection(UISchemeElement::kType), findSection(UIResourcesElement::kType)})
        for (std::int32_t i = 0; section && i < section->countChildren(); ++i)
            if (section->childAt(i)->getType() == UICursorElement::kType)
                cursors.push_back(static_cast<UICursorElement*>(section->childAt(i)));
    for (UICursorElement* element : cursors)
        if (makeCursor(*element))
            UCursor::registerCursor(element->getCursor(), element->getName8());
}

std::int32_t UIDescription::loadPresets()
{
    DescriptionPresets* presets = DescriptionPresets::get();
    UIElement* resources = findSection(UIResourcesElement::kType);
    if (!source || !presets || !resources)
        return 0;
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < resources->countChildren(); ++i)
    {
        UIElement* child = resources->childAt(i);
        if (child->getType() != UIPresetElement::kType)
            continue;
        const auto& element = static_cast<const UIPresetElement&>(*child);
        const std::int64_t size = source->getFileSize(element.path);
        // Checked before the file is opened: a missing or empty file and one above the limit are
        // skipped, and the remaining presets still load.
        if (size <= 0 || size > kMaxPresetFileSize)
            continue;
        FStream* stream = openResource(element);
        if (!stream)
            continue;
        // The root name the archive is asked for is the element's data with "Preset" appended, so
        // data of "Reverb" reads a root called "ReverbPreset".
        String rootName(element.getData());
        rootName.append8("Preset");
        rootName.toMultiByte(65001);
        FAttributes document;
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
        // The object is taken out of the document, which ends with this pass of the loop, so it is
        // handed to addPreset before then.
        CmObject* object = archive.readObject(rootName.text8(), &document)
                               ? document.getObjectOfClass("Preset", "CmObject")
                               : nullptr;
        source->close(stream);
        if (!object)
            continue;
        // Description texts are UTF-8.
        String listName(element.getData());
        listName.toWideString(65001);
        String presetName(element.getName());
        presetName.toWideString(65001);
        // A preset flagged temporary is added too, but with stored false. One that addPreset
        // refuses is left out of the returned count.
        const bool stored = (element.flags & UIPresetElement::kTemporary) == 0;
        if (presets->addPreset(listName.text16(), presetName.text16(), object, stored))
            ++added;
    }
    return added;
}

UIElement* UIDescription::findBitmapElement(const char* name) const
{
    return findResource(name, UIBitmapElement::kType);
}

UIElement* UIDescription::findBitmapFont(const char* name) const
{
    return findLinear(UIResourcesElement::kType, name, UIBitmapFontElement::kType);
}

UIElement* UIDescription::findCustomSettings(const char* name) const
{
    return findLinear(UIResourcesElement::kType, name, UICustomSettingsElement::kType);
}

bool UIDescription::findColor(const char* name, DescriptionColor& out) const
{
    UIElement* found = findLinear(UISchemeElement::kType, name, UIColorElement::kType);
    if (!found)
        return false;
    // The value is written only on success; a caller may set a default in out beforehand and
    // ignore the result.
    out = static_cast<UIColorElement*>(found)->value;
    return true;
}

void UIDescription::storeScheme(const UScheme* scheme)
{
    // Null asks for the default scheme. If there is none either, the description's scheme section
    // stays as it was.
    if (!scheme)
        scheme = UScheme::getDefault();
    if (!scheme)
        return;
    // The section object wraps the description's own scheme element, so the three store calls
    // write straight into the tree.
    DescriptionSchemeSection section(*getRoot().getScheme());
    scheme->storeColors(section, true);
    scheme->storeMetrics(section, true);
    scheme->storeFonts(section, true);
}

void UIDescription::setColor(const char* name, const DescriptionColor& color)
{
    UIElement* found = findLinear(UISchemeElement::kType, name, UIColorElement::kType);
    if (!found)
    {
        found = new UIColorElement;
        found->setName(name);
        // A new colour is appended at the end, not sorted in, which suits the linear lookup of
        // scheme entries.
        getSection(UISchemeElement::kType)->appendChild(found);
    }
    static_cast<UIColorElement*>(found)->value = color;
}

bool UIDescription::hasSchemeEntries() const
{
    UIElement* scheme = findSection(UISchemeElement::kType);
    return scheme && scheme->countChildren() > 0;
}

bool UIDescription::lookupDefine(const char* name, String& out) const
{
    // Info entries come first, so one of them hides a header bitmap of the same name. Numbers from
    // the definitions section are not looked at here; getDefine reads those.
    if (UIElement* info = findInfo(name))
    {
        out.assign(static_cast<UIInfoElement*>(info)->value);
        return true;
    }
    if (UIElement* bitmap = findLinear(UIHeaderElement::kType, name, UIBitmapElement::kType))
    {
        out.assign(static_cast<UIBitmapElement*>(bitmap)->path);
        return true;
    }
    return false;
}

UIElement* UIDescription::findInfo(const char* name) const
{
    return findLinear(UIHeaderElement::kType, name, UIInfoElement::kType);
}

bool UIDescription::setInfo(const char* name, const char* value, bool create)
{
    UIElement* info = findLinear(UIHeaderElement::kType, name, UIInfoElement::kType);
    if (!info)
    {
        // Without create a missing entry is reported by false and the header is left unchanged, so
        // a caller can update existing entries without adding new ones.
        if (!create)
            return false;
        info = new UIInfoElement;
        info->setName(name);
        getSection(UIHeaderElement::kType)->appendChild(info);
    }
    // A null value is stored as empty text; the entry itself stays in the header and findInfo
    // still finds it.
    static_cast<UIInfoElement*>(info)->value.assign8(value ? value : "");
    return true;
}

bool UIDescription::getDefine(const char* name, std::int32_t& out) const
{
    UIElement* define = findLinear(UIDefinitionsElement::kType, name, UIDefineElement::kType);
    if (!define)
        return false;
    out = static_cast<UIDefineElement*>(define)->value;
    return true;
}

UIElement* UIDescription::findScript(const char* name) const
{
    return findLinear(UIScriptsElement::kType, name, UIScriptElement::kType);
}

std::int32_t UIDescription::collectIncludes(std::vector<String>& out, UIConditionContext* context) const
{
    UIElement* header = findSection(UIHeaderElement::kType);
    for (std::int32_t i = 0; header && i < header->countChildren(); ++i)
    {
        UIElement* child = header->childAt(i);
        if (child->getType() != UIIncludeElement::kType || child->getName().isEmpty())
            continue;
        const String& condition = static_cast<UIIncludeElement*>(child)->condition;
        // An include without a condition counts, and so does a conditional one when there is no
        // context to ask.
        if (condition.isEmpty() || !context || context->evaluateCondition(condition.text8()))
            out.push_back(child->getName());
    }
    // The names are added to what the list already holds and the result is its whole length: a
    // list of 2 that gains 1 include returns 3.
    return static_cast<std::int32_t>(out.size());
}

std::int32_t UIDescription::collectTranslations(std::vector<String>& out) const
{
    UIElement* header = findSection(UIHeaderElement::kType);
    for (std::int32_t i = 0; header && i < header->countChildren(); ++i)
    {
        UIElement* child = header->childAt(i);
        if (child->getType() == UITranslationsElement::kType && !child->getName().isEmpty())
            out.push_back(child->getName());
    }
    return static_cast<std::int32_t>(out.size());
}

void UIDescription::applyHeader()
{
    Translator* translator = Translator::instance();
    // Translations need both the folder to read from and a translator to load them into; without
    // either there is nothing to do.
    if (!source || !translator)
        return;
    std::vector<String> files;
    collectTranslations(files);
    for (const String& file : files)
    {
        const std::int64_t size = source->getFileSize(file);
        if (size <= 0 || size > kLargestTranslation)
            continue;
        FStream* stream = source->open(file);
        if (!stream)
            continue;
        std::vector<char> bytes(static_cast<std::size_t>(size));
        // The read may deliver less than the file size, so the count actually read is passed on.
        // The cast cannot overflow, because files above 16 MiB were skipped.
        const std::int64_t read = stream->readRaw(bytes.data(), size);
        if (read > 0)
            translator->loadTranslationText(bytes.data(), static_cast<std::int32_t>(read), true);
        source->close(stream);
    }
}

UIScript* UIDescription::getScriptObject(const char* name)
{
    auto* element = static_cast<UIScriptElement*>(findScript(name));
    // A null name finds no element and ends here, before it could be appended to the source name
    // below.
    if (!element || !UIScriptContext::global())
        return nullptr;
    if (!element->getCompiled())
    {
        // Builds the name the script is compiled under from the description's location and the
        // script's name: "main" and "onLoad" give "main@onLoad".
        String sourceName;
        sourceName.assign(location);
        sourceName.toMultiByte(65001);
        sourceName.append8("@");
        sourceName.append8(name);
        // If compiling gives null, nothing is kept and the next request compiles the text again.
        element->setCompiled(UIScript::compile(element->getText(), sourceName.text8()));
    }
    return element->getCompiled();
}

bool UIDescription::runOnLoad()
{
    UIScript* script = getScriptObject("onLoad");
    // False covers a description without an "onLoad" script, a missing script context and a failed
    // compile as well as a failed run. The script runs without a view.
    return script && script->runWithView(nullptr);
}

void UIDescription::merge(UIDescription* other)
{
    // Null and the description itself are ignored without a release. In the other cases the merge
    // uses up the caller's reference to the other description, even if it had nothing to move.
    if (!other || other == this)
        return;
    for (const MergedSection& merged : kMergedSections)
    {
        UIElement* from = other->findSection(merged.type);
        if (!from || from->countChildren() == 0)
            continue;
        UIElement* to = getSection(merged.type);
        while (from->countChildren() > 0)
        {
            // Taking the first child again and again moves them in their order while the list
            // shrinks. A child is detached from its old section before it enters the new one, so
            // that the release of the other description does not take it along.
            UIElement* child = from->childAt(0);
            from->removeChild(child);
            if (merged.sorted)
                to->addChild(child);
            else
                to->appendChild(child);
        }
    }
    other->release();
}

void UIDescription::resolveTemplates()
{
    UIElement* templates = getSection(UITemplatesElement::kType);
    // Only template elements are resolved; other children of the section are left alone.
    for (std::int32_t i = 0; i < templates->countChildren(); ++i)
        if (templates->childAt(i)->getType() == UITemplateElement::kType)
            templates->childAt(i)->resolveChildren();
}

bool UIDescription::write(FStream& stream, ProgressReporter* progress)
{
    errorText.assign8("");
    auto* writer = new FXmlWriter(&stream, FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    if (progress)
    {
        // The range runs from 0 to 1 with no steps between, so the reporter shows that writing is
        // under way but not how far it has come.
        progress->begin();
        progress->setMin(0);
        progress->setMax(1);
    }
    // The loops test this flag, so the first element that fails stops the writing. There is no
    // early return, because the progress and the writer must still be ended below.
    bool written = true;
    // No declaration and no root tag: the sections and the templates stand
    // at the top level, each followed by an empty line.
    for (std::int32_t i = 0; written && i < root->countChildren(); ++i)
    {
        UIElement* child = root->childAt(i);
        if (child->getType() == UITemplatesElement::kType)
        {
            // The section has no tag of its own: without templates it leaves
            // nothing, not even the empty line, which would read back as no
            // section at all and so write differently the next time.
            if (child->countChildren() == 0)
                continue;
            for (std::int32_t t = 0; written && t < child->countChildren(); ++t)
            {
                written = writeDescriptionElement(*writer, *child->childAt(t));
                writer->writeNewLine();
            }
        }
        else
            written = writeDescriptionElement(*writer, *child);
        writer->writeNewLine();
    }
    if (progress)
        progress->end();
    // Released before the result is reported, so the writer is finished with the stream by the
    // time the caller goes on with it.
    writer->release();
    if (!written)
        errorText.assign8("The description could not be written completely: the file took less, or a value "
                          "is too long to read back.");
    return written;
}

bool UIDescription::save(const char16_t* path, ProgressReporter* progress)
{
    errorText.assign8("");
    bool written = false;
    bool saved = saveFileSafely(FNPath(ConstString(path), FNPath::kFile),
                                [&](FStream* stream)
                                {
                                    // A null stream leaves written false and ends the save without
                                    // a call to write. The result also goes back to
                                    // saveFileSafely, which thereby learns whether the contents
                                    // are complete.
                                    written = stream && write(*stream, progress);
                                    return written;
                                });
    // The general message is used only if write left no text of its own, so the more exact reason
    // is not overwritten.
    if (!saved && errorText.isEmpty())
        errorText.assign8("The description file could not be saved.");
    return saved && written;
}
