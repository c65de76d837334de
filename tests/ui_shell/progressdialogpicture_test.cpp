// A progress dialog as the user sees it: the built-in layout in a native
// window, with the platform's native progress bar. The test writes "Uploading firmware.png" into
// its working folder (the build folder).

#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/progressdialogcontroller.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <cstdlib>
#include <string>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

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

// The dialog's child window of the progress bar class, or null.
HWND progressBarOf(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(name) == PROGRESS_CLASS)
            return child;
    }
    return nullptr;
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
    PlatformControlService::install(&MsPlatformControls::instance());
    UStandardDialog::ButtonMaker previousMaker = UStandardDialog::setStandardButtonMaker(makePictureButton);

    std::uint8_t abortByte = 0;
    auto* dialog = new UProgressDialog(u"Uploading firmware", &abortByte, UProgressDialog::kShowTime);
    dialog->setInfo(u"Sending the firmware image to Quellbridge Port 1");
    dialog->setProgress(40);
    dialog->getDialogController()->setString(ProgressDialogController::kTimeTag,
                                             u"Estimated Time Remaining: 1minutes 30sec");
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    dialog->show();
    // The lines follow their values at the idle turn.
    idle();
    dialog->invalidateAll();
    pump();
    unsetenv("QF_SCREENSHOT_DIR");

    HWND bar = progressBarOf(dialog->getPlatformHandle());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 40);
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    EXPECT_EQ(barRect.right - barRect.left, dialog->getProgressBar()->getWidth());

    dialog->cancel();
    UStandardDialog::setStandardButtonMaker(previousMaker);
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
