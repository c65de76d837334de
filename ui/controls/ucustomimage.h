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
    // Loads the remembered file.
    bool attached(UView* parent) override;
    // Remembers the file.
    bool detached(UView* parent) override;

    // A reloaded description changes nothing: the picture is the user's.
    void descriptionReloaded() override {}

private:
    void makeKeyName();

    String keyName;
    std::int32_t flags;
    // Counted, shared with copies; null without a file.
    FNPath* path = nullptr;
    // Counted, shared with copies.
    ScaledBitmapCache* cache;
};
