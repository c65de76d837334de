/*
 * Shows a user's picture file in place of the skin's bitmap and remembers its path in the defaults
 * pool. UImage keeps the skin's bitmap while the cache's source is what gets drawn, so loading
 * swaps the source and resetting puts the skin's bitmap back. Attaching makes the key and loads
 * the remembered file; detaching stores the path under the same key. Drops go through
 * firstImageFile to the same loadCustomBitmap.
 */
#include "ui/controls/ucustomimage.h"

#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "ui/controls/dropfilereader.h"
#include "ui/controls/scaledbitmapcache.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/urootview.h"

namespace
{
constexpr const char* kPathKey = "Path";
} // namespace

UCustomImage::UCustomImage(const Rect& frame, UBitmap* bitmap, std::int32_t flags)
    : UImage(frame, bitmap), flags(flags), cache(new ScaledBitmapCache(bitmap))
{
}

// With a shared cache, a picture set through one copy is drawn by the other too, while each has
// its own path pointer. The listener base starts afresh instead of being copied.
UCustomImage::UCustomImage(const UCustomImage& other)
    : UImage(other), UIWizardListener(), keyName(other.keyName), flags(other.flags), path(other.path),
      cache(other.cache)
{
    if (path)
        path->addRef();
    cache->addRef();
}

UCustomImage::~UCustomImage()
{
    if (path)
        path->release();
    cache->release();
}

void UCustomImage::makeKeyName()
{
    // A key once set or made is kept, even if the image later enters another window.
    if (!keyName.isEmpty())
        return;
    keyName.assign8(className());
    if (UIWizard* wizard = UIWizard::existingInstance())
    {
        String skinName;
        if (wizard->getDescription()->lookupDefine("Skin-Name", skinName) && !skinName.isEmpty())
        {
            // Skin "Dark" and a base view titled "Mixer" give "UCustomImage\Dark\Mixer"; a part
            // that is missing or empty is left out with its backslash.
            keyName.append16(u"\\");
            keyName.append(skinName);
        }
    }
    for (UView* view = getParent(); view; view = view->getParent())
        if (view->isTypeOf("UBaseView", true))
        {
            if (!view->getTitle().isEmpty())
            {
                keyName.append16(u"\\");
                keyName.append(view->getTitle());
            }
            // The nearest base view ends the search, titled or not.
            break;
        }
}

bool UCustomImage::attached(UView* parentView)
{
    const bool answer = UImage::attached(parentView);
    // The key depends on the views above, so it is made on attaching and not in the constructor.
    makeKeyName();
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    CmObject* stored = pool.getObjectOfClass(keyName.text8(), kPathKey, "FNPath", 0);
    if (stored)
    {
        // A copy: the group may drop its object while the image holds one.
        auto* remembered = static_cast<FNPath*>(stored->clone());
        // If the file cannot be read, the skin's picture stays and path remains as it was. On a
        // first attach that is null, so detached writes nothing and the remembered entry survives.
        static_cast<void>(loadCustomBitmap(remembered));
        remembered->release();
    }
    return answer;
}

bool UCustomImage::detached(UView* parentView)
{
    if (path && !keyName.isEmpty())
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        // The pool gets an object of its own, so the image can release or replace its path later
        // without touching the stored one.
        pool.setObject(keyName.text8(), kPathKey, path->clone(), 0);
    }
    return UImage::detached(parentView);
}

bool UCustomImage::loadCustomBitmap(FNPath* file)
{
    if (!file)
        return false;
    UDIBitmap* picture = importBitmap(file, 24);
    if (!picture)
        return false;
    // Checked before the cache and the path are touched, so a failed load leaves the former
    // picture in place.
    if (!picture->hasPixels() || picture->getWidth() <= 0)
    {
        picture->release();
        return false;
    }
    cache->setSource(picture);
    // The cache holds its own reference by now; this gives up the one from the import.
    picture->release();
    // Referenced before the old path is released, because the caller may pass in the very path the
    // image holds.
    file->addRef();
    if (path)
        path->release();
    path = file;
    invalidate();
    return true;
}

void UCustomImage::resetCustomBitmap()
{
    if (!keyName.isEmpty())
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        if (FDefaults* group = pool.getDefaults(keyName.text8(), 0, false))
            group->removeValue(kPathKey);
    }
    if (path)
    {
        path->release();
        // Must be null, or detached would store the forgotten file again.
        path = nullptr;
    }
    // With the skin's bitmap already in the cache there is nothing to redraw.
    if (cache->getSource() == getCurrentBitmap())
        return;
    cache->setSource(getCurrentBitmap());
    invalidate();
    if (URootView* window = getRootView())
        window->invalidateAll();
}

bool UCustomImage::drawBackground(Rect& update)
{
    UBitmap* source = cache->getSource();
    if (!source)
        return false;
    // Keeps the bitmap alive through the drawing, even if the cache lets go of it. The inner block
    // ends the port before this reference is released.
    source->addRef();
    {
        UDrawPort port(this);
        port.beginLocalCoordinates();
        if (flags & kScaleToView)
        {
            const Point size(getWidth(), getHeight());
            // Set before getScaled, so the copy has the view's size and is drawn one to one: a 200
            // by 100 view draws a 200 by 100 copy.
            cache->setSize(size);
            Rect r(0, 0, size.x, size.y);
            Rect visible;
            if (UBitmap* copy = cache->getScaled();
                copy && r.intersection(update, visible) && !visible.isEmpty())
                port.drawBitmap(copy, r, r, getDrawMode());
        }
        else
            paint(port, *source, bounds, update);
    }
    source->release();
    return true;
}

bool UCustomImage::isForeignViewUnderMouse()
{
    URootView* window = getRootView();
    Point mouse;
    // Without a window or a mouse position no view counts as being in the way, so the drag is not
    // refused.
    if (!window || !window->getWindowMousePosition(mouse))
        return false;
    UView* under = window->findViewAt(mouse, true, nullptr);
    return under && under != this && !under->isTypeOf("UImage", true) && !under->isTypeOf("UFrame", true);
}

FNPath* UCustomImage::firstImageFile(CmObject* data)
{
    for (std::int32_t i = 0;; ++i)
    {
        FPath* file = dropFileAt(data, i);
        if (!file)
            return nullptr;
        // Files of other kinds are passed over: a text file followed by a readable picture yields
        // the second. The type check is what permits the cast.
        if (file->isTypeOf("FNPath", true) && findImportHandler(file->getFileType()))
            return static_cast<FNPath*>(file);
    }
}

bool UCustomImage::onDragEnter(Point&, CmObject* data)
{
    return !isForeignViewUnderMouse() && firstImageFile(data) != nullptr;
}

bool UCustomImage::onDragOver(Point&, CmObject*)
{
    // The files were examined on entering; during the drag just the view under the mouse can
    // change the answer.
    return !isForeignViewUnderMouse();
}

std::int32_t UCustomImage::onDrop(Point&, CmObject* data)
{
    FNPath* file = firstImageFile(data);
    if (!file)
        return 0;
    if (loadCustomBitmap(file))
        invalidate();
    // Tells that a file of a readable type was there, even if loading it failed and the picture
    // stayed.
    return 2;
}
