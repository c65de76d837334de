/*
 * Gives a document window a usable frame before the base window is built; the default scheme it
 * activates stays active afterwards.
 */
#include "ui/shell/udocwindow.h"

#include "ui/graphics/uscheme.h"

namespace
{
Rect usableFrame(const Rect& frame)
{
    return frame.width() <= 0 || frame.height() <= 0 ? Rect(50, 50, 500, 400) : frame;
}
} // namespace

UDocWindow::UDocWindow(const Rect& frame, std::uint32_t styleFlags, const char16_t* title)
    : UWindow(usableFrame(frame), styleFlags, title)
{
    UScheme::setActive(UScheme::getDefault());
}
