/*
 * Answers the graphics layer's questions by looking up the application's description anew at each
 * call and keeping no pointer to it. A missing wizard or description therefore counts as not
 * found, and a replaced description is picked up by the next question.
 */
#include "ui/description/skingraphicsservices.h"

#include "base/onetimeprocedure.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapcollection.h"

namespace
{
OneTimeProcedure installProcedure(true, SkinGraphicsServices::installInstance, "UIDescriptionSkin", 0);
} // namespace

SkinGraphicsServices& SkinGraphicsServices::instance()
{
    // Built at first use, so it is ready whenever the start-up procedure runs, whatever the order
    // of static initialisation.
    static SkinGraphicsServices services;
    return services;
}

bool SkinGraphicsServices::installInstance()
{
    GraphicsServices::install(&instance());
    return true;
}

UIDescription* SkinGraphicsServices::applicationDescription()
{
    UIWizard* wizard = UIWizard::existingInstance();
    return wizard ? wizard->findDescription() : nullptr;
}

bool SkinGraphicsServices::findColor(const char* name, RgbColor& out)
{
    UIDescription* description = applicationDescription();
    DescriptionColor color;
    if (!description || !description->findColor(name, color))
        return false;
    // out is written only when the colour is found; otherwise the caller's value stays.
    out = RgbColor(color.red, color.green, color.blue);
    return true;
}

bool SkinGraphicsServices::hasDescription()
{
    return applicationDescription() != nullptr;
}

UBitmap* SkinGraphicsServices::findSkinBitmap(const char* name)
{
    UIDescription* description = applicationDescription();
    UBitmap* bitmap = description ? description->getResource(name, true) : nullptr;
    // This reference belongs to the caller, who must release it.
    if (bitmap)
        bitmap->addRef();
    return bitmap;
}

UBitmapCollection* SkinGraphicsServices::findSkinBitmapCollection(const char* name)
{
    UIDescription* description = applicationDescription();
    UBitmapCollection* collection = description ? description->getBitmapCollection(name) : nullptr;
    if (collection)
        collection->addRef();
    return collection;
}
