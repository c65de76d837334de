/*
 * Makes the animation a resource describes over its film strip, and hands over to createAnimation
 * when the resource, its bitmap or the strip is missing.
 */
#include "ui/description/uidescription.h"

#include "ui/description/uiattributelist.h"
#include "ui/description/uistructuralelements.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/ufilmstripanimation.h"

UAnimation* UIDescription::getAnimation(const char* name, UView* target, UBitmap* bitmap)
{
    UIElement* found = name ? findResource(name, UIAnimationElement::kType) : nullptr;
    if (found && found->getType() == UIAnimationElement::kType)
    {
        const auto& element = static_cast<const UIAnimationElement&>(*found);
        const char* stripName = element.kept ? element.kept->get("bitmap") : nullptr;
        UIElement* stripElement = stripName && *stripName ? findBitmapElement(stripName) : nullptr;
        UFilmStrip* strip = stripElement ? asFilmStrip(getBitmapObject(*stripElement, true)) : nullptr;
        if (strip)
        {
            auto* animation = new UFilmStripAnimation(target, strip);
            // Only the low byte comes from the resource; the high byte keeps what the constructor
            // set. Flags 0x0103 with mode 0x0205 give 0x0105.
            animation->setFlags(static_cast<std::uint16_t>((animation->getFlags() & 0xFF00) | (element.mode & 0xFF)));
            return animation;
        }
    }
    return createAnimation(name, target, bitmap);
}
