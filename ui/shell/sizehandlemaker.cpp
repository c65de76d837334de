// The descriptions' "sizehandle" element becomes a size grip that moves the
// right and bottom edges of its window. Registered with the view builder
// during static initialisation.

#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/shell/usizegrip.h"

namespace
{
UView* makeSizeHandle(const UIViewRequest& request)
{
    return new USizeGrip(request.rect, 1, 1);
}

[[maybe_unused]] const bool registered = []
{
    registerViewMaker(UISizeHandleElement::kType, makeSizeHandle);
    return true;
}();
} // namespace
