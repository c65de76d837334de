/*
 * Builds an image view from an "image" element and registers that maker during static
 * initialisation. The view starts with the element's own bitmap; a non-empty collection then
 * replaces its list, and "bitmap" properties append to it. Two separate values may be bound: one
 * found by the element's name selects the bitmap, while the request's value switches an animation.
 */
#include "ui/controls/imageviewmaker.h"

#include "ui/controls/requestbitmap.h"
#include "ui/controls/uanimatedimage.h"
#include "ui/controls/uimage.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/values/icontroller.h"
#include "ui/values/uanimation.h"

#include <cstring>

namespace
{
// The bitmap collection a text names, likewise.
UBitmapCollection* collectionNamed(const UIViewRequest& request, const String& text)
{
    // An element without a collection attribute stops here, before any substitution or lookup.
    if (text.isEmpty())
        return nullptr;
    String name = request.substitute(text, false);
    name.toMultiByte(65001);
    return request.wizard.getDescription()->getBitmapCollection(name.text8());
}

// The first "animation-mode" property, when its keywords give anything,
// replaces bits 4 to 7 of the animation's flags (direction and "interrupt")
// with its own.
void applyAnimationMode(const UIElement& element, UAnimation& animation)
{
    // With flags 0x53 and a mode of 0x20 the result is 0x23: the low four bits stay, bits 4 to 7
    // are replaced.
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        const UIElement* child = element.childAt(i);
        if (child->getType() != UIPropertyElement::kType ||
            std::strcmp(child->getName8(), "animation-mode") != 0)
            continue;
        String text(child->getData());
        text.toMultiByte(65001);
        const auto mode = static_cast<std::uint16_t>(parseStyleFlags(text.text8(), styletables::animationMode));
        if (mode != 0)
            animation.setFlags(static_cast<std::uint16_t>((animation.getFlags() & ~UAnimation::kModeBits) |
                                                          (mode & UAnimation::kModeBits)));
        // Leaves after the first matching property even when its keywords gave nothing, so later
        // ones are ignored.
        return;
    }
}

UView* makeImage(const UIViewRequest& request)
{
    // The cast relies on this maker being registered for UIImageElement::kType alone.
    const auto& element = static_cast<const UIImageElement&>(request.element);
    UImage* image = UImage::create(request.rect, requestBitmap(request, element.bitmap),
                                   static_cast<std::int32_t>(element.style), element.margins);
    if (!image)
        return nullptr;
    if (!request.title.isEmpty())
        image->setTitle(request.title.text16());

    // The frames of a collection replace the image's list.
    bool listed = false;
    // A missing or empty collection leaves the bitmap given to create() in place.
    if (UBitmapCollection* frames = collectionNamed(request, element.collection);
        frames && frames->count() > 0)
    {
        image->clearBitmaps();
        // addBitmap stands left of the || so that it runs for every frame; the other way round,
        // the first success would end the adding.
        for (std::int32_t i = 0; i < frames->count(); ++i)
            listed = image->addBitmap(frames->at(i)) || listed;
    }
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        const UIElement* child = element.childAt(i);
        if (child->getType() != UIPropertyElement::kType || std::strcmp(child->getName8(), "bitmap") != 0)
            continue;
        String name(child->getData());
        if (UBitmap* bitmap = requestBitmap(request, name))
            listed = image->addBitmap(bitmap) || listed;
    }
    // The selector is bound only when a frame or property bitmap was really added; an image with
    // just its own bitmap has nothing to choose from.
    if (listed && request.controller && !element.getName().isEmpty())
        if (UValue* selector = request.controller->findValue(element.getName8()))
            image->setValue(selector);

    // The cast gives null when create() picked another kind of image for the style.
    if (auto* animated = dynamic_cast<UAnimatedImage*>(image); animated && animated->getAnimation())
    {
        animated->setSwitchValue(request.value);
        // A bound value decides when it plays; without one the auto-start setting stays as
        // create() left it.
        if (request.value)
            animated->setAutoStart(false);
        applyAnimationMode(element, *animated->getAnimation());
    }
    return image;
}

[[maybe_unused]] const bool registered = []
{
    registerImageViewMaker();
    return true;
}();
} // namespace

void registerImageViewMaker()
{
    registerViewMaker(UIImageElement::kType, makeImage);
}
