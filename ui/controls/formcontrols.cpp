/*
 * Turns a form layouter's control requests into views and installs itself as the layouter's
 * control maker during static initialisation.
 */
#include "ui/controls/formcontrols.h"

#include "ui/controls/ulabel.h"
#include "ui/controls/useparator.h"
#include "ui/controls/utextedit.h"

namespace
{
// The constant exists only for its initialiser's side effect; its value is not read.
[[maybe_unused]] const bool installed = []
{
    UFormLayouter::setControlMaker(makeFormControl);
    return true;
}();
} // namespace

UView* makeFormControl(const UFormLayouter::ControlRequest& request)
{
    switch (request.kind)
    {
    case UFormLayouter::ControlKind::kLabel:
        return new ULabel(request.rect, request.text, request.alignLeft ? ULabel::kAlignLeft : 0,
                          ULabel::kFitWidth);
    case UFormLayouter::ControlKind::kTextEdit:
        return new UTextEdit(request.rect, UTextDisplay::kBorder, request.text, request.title,
                             request.displayWidth);
    case UFormLayouter::ControlKind::kSeparator:
        return new USeparator(request.rect);
    }
    // Reached only for a kind outside the three cases, so the caller has to cope with null.
    return nullptr;
}
