/*
 * Hands a preference's title and target on to a link view; a target text of zero length counts the
 * same as a null one.
 */
#include "editing/commands/gpreflink.h"

#include "ui/shell/ulinkview.h"
#include "base/urect.h"

MetaClass GPrefLink::metaClassRecord("GPrefLink", nullptr, nullptr, nullptr);

GPrefLink::GPrefLink(const char16_t* title, const char16_t* linkTarget) : target(linkTarget)
{
    name.assign16(title);
}

UView* GPrefLink::createView(const URect& frame)
{
    if (name.isEmpty() || !target || !*target)
        return nullptr;
    return createLinkView(frame, name.text16(), target);
}
