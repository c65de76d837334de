#pragma once

// UCustomImage: an image whose picture the user may replace with an image
// file of their own. The file's path is remembered in the defaults under a
// key of the image (its key name; else "UCustomImage", the skin's
// "Skin-Name" and the name of the enclosing base view), stored when the
// image leaves its window and loaded again when it enters one. With the
// style's scale bit the picture is stretched to the view through a cached
// copy of the view's size. resetCustomBitmap goes back to the skin's
// picture and forgets the file.
//
// The user gives the image a file by dropping it there: the first dropped
// file of a type the image import reads is loaded. A drop whose mouse rests
// over another view in front of the image (a button beside it, say) is not
// taken; other images and frames do not count.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/uimage.h"
#include "ui/description/uiwizardlistener.h"

class FNPath;
class ScaledBitmapCache;

class UCustomImage : public UImage, public UIWizardListener
{
public:
    DECLARE_CLASS_NAMES(UCustomImage, UImage)

    // The style's bit that stretches the picture to the view.
    static constexpr std::int32_t kScaleToView = 0x1;

    UCustomImage(const Rect& frame, UBitmap* bitmap, std::int32_t flags);
    // Shares the path and the cache.
    UCustomImage(const UCustomImage& other);
    ~UCustomImage() override;

    CmObject* clone() const override { return new UCustomImage(*this); }

    // The picture of an image file (read as 24 bits) in place of the skin's;
    // false, and nothing changed, when the file gives no pixels.
    bool loadCustomBitmap(FNPath* path);
    // Back to the shown skin bitmap; the remembered path is removed.
    void resetCustomBitmap();
    // Empty: made from the class, the skin and the base view on attaching.
    void setKeyName(const char* name) { keyName = name; }
    const String& getKeyName() const { return keyName; }
    FNPath* getCustomPath() const { return path; }

    bool drawBackground(Rect& update) override;
    // Accepts a drag that holds a readable image file.
    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;
    // Loads the first readable image file; 2 when one was there, else 0.
    std::int32_t onDrop(Point& local, CmObject* data) override;
    // Loads the remembered file.
    bool attached(UView* parent) override;
    // Remembers the file.
    bool detached(UView* parent) override;

    // A reloaded description changes nothing: the picture is the user's.
    void descriptionReloaded() override {}

private:
    void makeKeyName();
    // The topmost view under the window's mouse position is another view
    // that is neither an image nor a frame.
    [[nodiscard]] bool isForeignViewUnderMouse();
    // The drag's first file that the image import reads (borrowed), or null.
    [[nodiscard]] FNPath* firstImageFile(CmObject* data);

    String keyName;
    std::int32_t flags;
    // Counted, shared with copies; null without a file.
    FNPath* path = nullptr;
    // Counted, shared with copies.
    ScaledBitmapCache* cache;
};
