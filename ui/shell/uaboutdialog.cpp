/*
 * Lays out and runs the about box and the start-up splash. Both constructors go through build,
 * which sizes the window to a usable picture or falls back on a title and an info line, and then
 * centres it. After that open either shows the window and returns, or runs it modally and gives up
 * its reference. setText has an effect only when the default layout or setInfoLabel has supplied a
 * label.
 */
#include "ui/shell/uaboutdialog.h"

#include "base/sharedref.h"
#include "ui/controls/uimage.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapresource.h"
#include "ui/graphics/ubrush.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/viewredrawlock.h"

#include <string>

namespace
{
// Bits the default layout leaves out of the window style.
constexpr std::uint32_t kDefaultLayoutClearedStyle = 0x200 | UWindow::kBorder;

// Without a frame both kinds get the same style, so modeless matters only for framed windows.
std::uint32_t styleFor(bool modeless, bool framed)
{
    if (!framed)
        return UAboutDialog::kUnframedStyle;
    return modeless ? UAboutDialog::kFramedModelessStyle : UAboutDialog::kFramedModalStyle;
}
} // namespace

// The base starts with an empty frame and no style flags, since build chooses both once the
// picture is known.
UAboutDialog::UAboutDialog(bool modeless, const char16_t* title, std::int32_t pictureResource, bool framed)
    : UModalDialog(Rect(), 0, title), modeless(modeless)
{
    SharedRef<UBitmap> picture(new UBitmapResource(pictureResource, nullptr));
    build(picture.get(), framed);
}

UAboutDialog::UAboutDialog(bool modeless, const char16_t* title, UBitmap* picture, bool framed)
    : UModalDialog(Rect(), 0, title), modeless(modeless)
{
    build(picture, framed);
}

UAboutDialog::~UAboutDialog() = default;

void UAboutDialog::build(UBitmap* picture, bool framed)
{
    setStyleFlags(styleFor(modeless, framed));
    // A null, invalid or zero-sized picture takes the default layout, so the window does not end
    // up without an area.
    if (picture && picture->isValid() && picture->getWidth() > 0 && picture->getHeight() > 0)
    {
        auto* image = new UImage(Rect(0, 0, picture->getWidth(), picture->getHeight()), picture);
        // The picture covers the window: no background is painted under it.
        UBrush background = getStyle() ? *getStyle() : UBrush();
        // Only this copy turns transparent; the brush behind getStyle keeps its alpha.
        background.alpha = 0.0f;
        setBackgroundColor(background);
        addView(image);
        setSize(Point(image->getWidth(), image->getHeight()));
    }
    else
        buildDefaultLayout();
    // Comes last because centring uses the size that either layout has just set.
    placeCentred();
}

void UAboutDialog::buildDefaultLayout()
{
    const Rect frame(0, 0, kDefaultWidth, kDefaultHeight);
    setStyleFlags(getStyleFlags() & ~kDefaultLayoutClearedStyle);
    UApplication* application = UApplication::get();
    const std::u16string titleText = application ? application->getTitle() : std::u16string(getTitle().text16());
    // The title centred above the info line, which keeps 10 pixels from
    // the window's edges.
    const Rect infoFrame(10, frame.height() - 50, frame.width() - 10, frame.height() - 10);
    // In the 400 by 200 frame infoFrame runs from (10, 150) to (390, 190), which leaves the title
    // the full width of the top 150 pixels.
    addView(new ULabel(Rect(0, 0, frame.width(), infoFrame.top), titleText.c_str(), 0, 0));
    auto* info = new ULabel(infoFrame, u"", ULabel::kAlignLeft | ULabel::kAlignBottom, 0);
    addView(info);
    infoLabel = info;
    setSize(Point(frame.width(), frame.height()));
}

void UAboutDialog::placeCentred()
{
    UDesktop* desktop = UDesktop::get();
    Rect placed(0, 0, getWidth(), getHeight());
    Rect screen;
    if (desktop && desktop->getMonitorCount() == 1)
        screen = desktop->getScreenRect();
    else if (!desktop || !desktop->getMonitorRect(desktop->monitorIndexOf(frame), screen, false))
    {
        // With no desktop, or no monitor rectangle for the frame, there is nothing to centre in,
        // so the general window placement decides.
        placeOnScreen();
        return;
    }
    // A 400 by 200 window on a 1920 by 1080 screen lands at (760, 440).
    placed.center(screen);
    setPosition(Point(placed.left, placed.top));
}

bool UAboutDialog::onMouseDown(Point& local)
{
    // The views are asked first, so a click one of them takes neither moves nor closes the dialog.
    // The modeless kind stops here too and ignores clicks on its background.
    if (URootView::onMouseDown(local) || modeless)
        return true;
    UController* controller = UController::get();
    IPlatformEventHandler* events = controller ? controller->getEventHandler() : nullptr;
    // Without an event handler no drag can be detected, and the press counts as a click.
    if (events && events->detectDragStart())
        beginBackgroundDrag(local);
    else
        cancel();
    return true;
}

void UAboutDialog::open()
{
    if (modeless)
    {
        setStyleFlag(kAnimated, true);
        show();
        invalidateAll();
        return;
    }
    runModal();
    // Gives up the creator's reference, so a caller must not use a modal dialog after open
    // returns.
    release();
}

void UAboutDialog::setText(const char16_t* text)
{
    if (!infoLabel)
        return;
    ViewRedrawLock lock(this, true);
    // The text is painted now, during start-up, not at some idle turn.
    setRedrawSuspended(false);
    infoLabel->setTitle(text);
    infoLabel->invalidate();
}
