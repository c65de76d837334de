/*
 * Resolves a bitmap name in three steps: variables are substituted, the result is converted to
 * UTF-8, and the description looks it up.
 */
#include "ui/controls/requestbitmap.h"

#include "base/fstring.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"

UBitmap* requestBitmap(const UIViewRequest& request, const String& text)
{
    if (text.isEmpty())
        return nullptr;
    String name = request.substitute(text, false);
    name.toMultiByte(65001);
    return request.wizard.getDescription()->getResource(name.text8(), true);
}
