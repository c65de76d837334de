// A progress dialog as the user sees it: the built-in layout in a native
// window, with a native progress bar made here in the way the platform's
// control service makes one. The test writes "Uploading firmware.png" into
// its working folder (the build folder).

#include "platform/win32.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/progressdialogcontroller.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <cstdlib>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// A native progress bar in the window's native window, showing the value
// as 0 to 100.
class NativeBar final : public IPlatformControl
{
public:
    NativeBar(HWND parent, const Rect& rect)
        : hwnd(CreateWindowExW(0, PROGRESS_CLASS, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                               rect.width(), rect.height(), parent, nullptr, nullptr, nullptr))
    {
        SendMessageW(hwnd, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    }
    ~NativeBar() { DestroyWindow(hwnd); }
    NativeBar(const NativeBar&) = delete;
    NativeBar& operator=(const NativeBar&) = delete;

    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return -1;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    void setTitle(const char16_t*) override {}
    void setEnabled(bool) override {}
    void setValue(UValue* value) override
    {
        SendMessageW(hwnd, PBM_SETPOS, static_cast<WPARAM>(value->getNormalized() * 100.0f + 0.5f), 0);
    }
    void setBounds(const Rect& r) override { MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), TRUE); }
    void invalidate(const Rect&) override { InvalidateRect(hwnd, nullptr, TRUE); }
    void setFocus() override {}
    void killFocus() override {}
    void updateStyle() override {}

    HWND hwnd;
    std::uint32_t count = 1;
};

class NativeBars : public PlatformControlService
{
public:
    IPlatformControl* createPlatformControl(UControl* view, const Rect& rect) override
    {
        UView* window = view->getWindow();
        HWND parent = window ? static_cast<UWindow*>(window)->getPlatformHandle() : nullptr;
        if (!parent || !view->isTypeOf("UPlatformProgressBar", true))
            return nullptr;
        last = new NativeBar(parent, rect);
        return last;
    }
    bool measurePlatformButton(UControl*, Rect&) override { return false; }
    NativeBar* last = nullptr;
};

// A push button drawn by the scheme.
class PictureButton : public UControl
{
public:
    PictureButton(const char16_t* title, UValue* value) : UControl(Rect(0, 0, 80, 22), title, value, 0) {}
    bool canBeDefault() override { return true; }
    bool drawContent(Rect& update) override
    {
        UDrawPort port(this);
        Rect r;
        getSizeRect(r);
        getScheme()->drawButton(port, r, title.text16());
        return UControl::drawContent(update);
    }
};

UControl* makePictureButton(UScheme*, const char16_t* title, UValue* value)
{
    return new PictureButton(title, value);
}

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
} // namespace

TEST_F(WindowTest, ProgressDialogPicture)
{
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    NativeBars bars;
    PlatformControlService::install(&bars);
    UStandardDialog::ButtonMaker previousMaker = UStandardDialog::setStandardButtonMaker(makePictureButton);

    std::uint8_t abortByte = 0;
    auto* dialog = new UProgressDialog(u"Uploading firmware", &abortByte, UProgressDialog::kShowTime);
    dialog->setInfo(u"Sending the firmware image to Quellbridge Port 1");
    dialog->setProgress(40);
    dialog->getDialogController()->setString(ProgressDialogController::kTimeTag,
                                             u"Estimated Time Remaining: 1 minutes 30 sec");
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    dialog->show();
    // The lines follow their values at the idle turn.
    idle();
    dialog->invalidateAll();
    pump();
    unsetenv("QF_SCREENSHOT_DIR");

    ASSERT_NE(bars.last, nullptr);
    EXPECT_EQ(SendMessageW(bars.last->hwnd, PBM_GETPOS, 0, 0), 40);
    RECT barRect{};
    GetWindowRect(bars.last->hwnd, &barRect);
    EXPECT_EQ(barRect.right - barRect.left, dialog->getProgressBar()->getWidth());

    dialog->cancel();
    UStandardDialog::setStandardButtonMaker(previousMaker);
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
