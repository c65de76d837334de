#include "base/mainthread.h"
#include "files/useralert.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/controls/uimage.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uiconbitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/alertservice.h"
#include "ui/shell/mainthreadrequestrelay.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/dialogframe.h"
#include "platform/win32/pngfile.h"
#include "tests/platform/longwordtexts.h"
#include "ui/controls/utextblock.h"
#include "ui/controls/utextview.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The first text view in the view's tree.
UView* findTextView(UView* view)
{
    for (UView* child : view->getSubViews())
    {
        if (child->isTypeOf("UTextView", true))
            return child;
        if (UView* found = findTextView(child))
            return found;
    }
    return nullptr;
}

// A push button drawn by the scheme; the alert titles it.
class PushButton : public UControl
{
public:
    PushButton(const Rect& frame, UValue* value) : UControl(frame, nullptr, value, 0) {}
    bool canBeDefault() override { return true; }
    bool drawBackground(Rect&) override
    {
        if (UScheme* scheme = getScheme())
        {
            UDrawPort port(this);
            port.beginLocalCoordinates();
            Rect all;
            getWindowSizeRect(all);
            scheme->drawButton(port, all, getTitle().text16());
        }
        return true;
    }
};

UView* makeButton(const UIViewRequest& request)
{
    return new PushButton(request.withDefaultSize(2, 1), request.value);
}

UView* makeCheckBox(const UIViewRequest& request)
{
    return new UCustomCheckBox(request.withDefaultSize(9, 9), request.value, nullptr);
}

class AlertTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        // The buttons and check boxes of these tests; the makers the
        // program has come back afterwards.
        previousButtonMaker = findViewMaker(UIButtonElement::kType);
        previousCheckBoxMaker = findViewMaker(UICheckBoxElement::kType);
        registerViewMaker(UIButtonElement::kType, makeButton);
        registerViewMaker(UICheckBoxElement::kType, makeCheckBox);
    }
    void TearDown() override
    {
        registerViewMaker(UIButtonElement::kType, previousButtonMaker);
        registerViewMaker(UICheckBoxElement::kType, previousCheckBoxMaker);
        TestPlatformWindow::setModalStep(nullptr);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    static UWindow* running() { return UDesktop::get()->findWindowByType(UWindow::kModalDialog); }
    static UAlertController* runningAlert()
    {
        UWindow* window = running();
        return window ? dynamic_cast<UAlertController*>(window->getController()) : nullptr;
    }
    // The controls of the running alert bound to its values, in tree order.
    static std::vector<UControl*> controls()
    {
        std::vector<UControl*> found;
        std::function<void(UView*)> walk = [&](UView* view)
        {
            for (UView* child : view->getSubViews())
            {
                if (child->isTypeOf("UControl", true))
                    found.push_back(static_cast<UControl*>(child));
                walk(child);
            }
        };
        if (UWindow* window = running())
            walk(window);
        return found;
    }
    static std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (UControl* control : controls())
            out.push_back(String(control->getTitle()).text8());
        return out;
    }

public:
    // The alert's value of that tag set to 1, and the idle turns that
    // follow: the change is told, the close delivered.
    void press(std::int32_t tag)
    {
        runningAlert()->getValueByTag(tag)->setValue(1);
        idle();
        idle();
    }

protected:
    UIViewMaker previousButtonMaker = nullptr;
    UIViewMaker previousCheckBoxMaker = nullptr;
};

TEST_F(AlertTest, TheButtonPressedIsTheResult)
{
    struct Case
    {
        const char* name;
        const char16_t* buttons[3];
        std::vector<std::string> titles;
        std::function<void(AlertTest&)> end;
        std::int32_t expected;
    };
    const auto escape = [](AlertTest&)
    {
        UKeyCode key;
        key.virtualKey = UKeyCode::kEscape;
        running()->onKeyDown(key);
    };
    const Case cases[] = {
        {"only a message, OK pressed", {}, {"OK"}, [](AlertTest& t) { t.press(101); }, 1},
        {"only a message, closed by Escape", {}, {"OK"}, escape, 0},
        {"only a message, closed by the window", {}, {"OK"}, [](AlertTest&) { running()->close(); }, 0},
        {"three buttons, the third pressed",
         {u"Save", u"Discard", u"Cancel"},
         {"Save", "Discard", "Cancel"},
         [](AlertTest& t) { t.press(103); },
         3},
        {"two buttons, the second pressed",
         {u"Yes", u"No", nullptr},
         {"Yes", "No"},
         [](AlertTest& t) { t.press(102); },
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        TestPlatformWindow::setModalStep(
            [&]
            {
                seen = titles();
                c.end(*this);
            });
        EXPECT_EQ(runAlert(u"Firmware Upload was successful.", UAlertController::kInformation, c.buttons[0],
                           c.buttons[1], c.buttons[2]),
                  c.expected);
        EXPECT_EQ(seen, c.titles);
        EXPECT_EQ(desktop().getWindowCount(), 0);
    }
}

TEST_F(AlertTest, TheNotAgainBoxIsKeptWhateverEndsTheAlert)
{
    const struct
    {
        const char* name;
        std::int32_t kind;
        std::int32_t endTag; // 0: Escape
        std::int32_t expected;
        const char* boxTitle;
        bool untickedAgain; // the box ticked, then cleared before the end
    } cases[] = {
        {"question, second button", UAlertController::kQuestion, 102, 2, "Do not ask again", false},
        {"warning, Escape", UAlertController::kWarning, 0, 0, "Do not display this warning again", false},
        {"information, first button", UAlertController::kInformation, 101, 1, "Do not show this message again",
         false},
        {"ticked and cleared again, first button", UAlertController::kQuestion, 101, 1, "Do not ask again",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool notAgain = false;
        std::string boxTitle;
        TestPlatformWindow::setModalStep(
            [&]
            {
                for (UControl* control : controls())
                    if (control->getValueObject()->getTag() == UAlertController::kNotAgainTag)
                        boxTitle = String(control->getTitle()).text8();
                runningAlert()->getValueByTag(UAlertController::kNotAgainTag)->setValue(1);
                if (c.untickedAgain)
                    runningAlert()->getValueByTag(UAlertController::kNotAgainTag)->setValue(0);
                if (c.endTag)
                    press(c.endTag);
                else
                {
                    idle();
                    UKeyCode key;
                    key.virtualKey = UKeyCode::kEscape;
                    running()->onKeyDown(key);
                }
            });
        EXPECT_EQ(runAlert(u"Replace the firmware?", c.kind, u"Yes", u"No", nullptr, &notAgain), c.expected);
        EXPECT_EQ(notAgain, !c.untickedAgain);
        EXPECT_EQ(boxTitle, c.boxTitle);
    }
}

// What the template asks of the alert, by the alert's arguments.
TEST_F(AlertTest, ConditionsAndValuesFollowTheArguments)
{
    bool notAgain = false;
    UAlertController full(UAlertController::kQuestion, u"Text", nullptr, u"A", u"B", u"C", &notAgain);
    UAlertController plain(UAlertController::kWarning, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const struct
    {
        const char* condition;
        bool full;
        bool plain;
    } cases[] = {
        {"hasOwnButtons", true, true},      {"hasButton2", true, false},      {"hasButton3", true, false},
        {"hasNotAgainOption", true, false}, {"hasMessageView", false, false}, {"isQuestion", true, false},
        {"isWarning", false, true},         {"isInformation", false, false},  {"somethingElse", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(full.supports(c.condition), c.full) << c.condition;
        EXPECT_EQ(plain.supports(c.condition), c.plain) << c.condition;
    }
    UValue* message = full.findValue("message");
    ASSERT_NE(message, nullptr);
    String text;
    message->toString(text);
    EXPECT_STREQ(text.text8(), "Text");
    EXPECT_EQ(message->getTag(), UAlertController::kMessageTag);
    EXPECT_EQ(plain.findValue("message"), nullptr) << "no message text, no value";
    EXPECT_EQ(plain.findValue("button2"), nullptr);
}

// A description of the application with its own "AlertBox" replaces the
// built-in layout; the names and conditions stay.
TEST_F(AlertTest, TheApplicationsOwnTemplateReplacesTheBuiltInOne)
{
    ASSERT_TRUE(UIWizard::instance()->loadDescriptionText(
        R"(<template name="AlertBox"><col>
             <label title="Skin alert" size="0,0,100,20"/>
             <view name="message" size="0,0,100,20"/>
             <variant condition="hasButton2"><button name="button2"/></variant>
           </col></template>)"));
    std::vector<std::string> seen;
    bool skinLabel = false;
    TestPlatformWindow::setModalStep(
        [&]
        {
            seen = titles();
            std::function<void(UView*)> walk = [&](UView* view)
            {
                for (UView* child : view->getSubViews())
                {
                    skinLabel = skinLabel || String(child->getTitle()).equals8("Skin alert");
                    walk(child);
                }
            };
            walk(running());
            press(102);
        });
    EXPECT_EQ(runAlert(u"Text", UAlertController::kWarning, u"First", u"Second"), 2);
    EXPECT_TRUE(skinLabel);
    EXPECT_EQ(seen, std::vector<std::string>{"Second"}) << "only the skin's button";
    UIWizard::deleteInstance();
}

// Another thread's alert is run by the main thread at its idle turn; the
// thread gets the result. The main thread never waits for the thread
// without a bound.
TEST_F(AlertTest, AnAlertOfAnotherThreadRunsOnTheMainThread)
{
    bool ranOnMainThread = false;
    TestPlatformWindow::setModalStep(
        [&]
        {
            ranOnMainThread = isMainThread();
            press(102);
        });
    std::atomic<bool> done{false};
    std::int32_t result = -1;
    std::thread worker(
        [&]
        {
            result = runAlertFromThread(u"Hardware Upload failed.", u"Retry", u"Give up");
            done.store(true);
        });
    for (int turn = 0; turn < 10000 && !done.load(); ++turn)
    {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done.load()) << "the alert never ran";
    worker.join();
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(ranOnMainThread);
}

// What code below the shell tells the user (files/useralert.h) is an
// alert with its text while a desktop exists.
TEST_F(AlertTest, UserAlertsOfLowerLayersAreAlerts)
{
    std::string shown;
    TestPlatformWindow::setModalStep(
        [&]
        {
            std::function<void(UView*)> walk = [&](UView* view)
            {
                for (UView* child : view->getSubViews())
                {
                    if (child->isTypeOf("UTextView", true))
                        shown = String(child->getTitle()).text8();
                    walk(child);
                }
            };
            walk(running());
            press(101);
        });
    showAlert(String(u"Firmware Upload was successful."));
    EXPECT_EQ(shown, "Firmware Upload was successful.");
}

// The kind a lower layer gives chooses the alert's kind (and so its icon),
// on the main thread and through the relay from another thread alike.
TEST_F(AlertTest, UserAlertsKeepTheirKind)
{
    std::vector<std::int32_t> kinds;
    TestPlatformWindow::setModalStep(
        [&]
        {
            if (UAlertController* alert = runningAlert())
                kinds.push_back(alert->getKind());
            press(101);
        });
    showAlert(String(u"Firmware Upload was successful."), AlertKind::Information);
    showAlert(String(u"Invalid firmware file."));
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{UAlertController::kInformation, UAlertController::kWarning}));

    kinds.clear();
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            showAlert(String(u"Firmware Upload was successful."), AlertKind::Information);
            done.store(true);
        });
    for (int turn = 0; turn < 10000 && !done.load(); ++turn)
    {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done.load()) << "the alert never ran";
    worker.join();
    EXPECT_EQ(kinds, std::vector<std::int32_t>{UAlertController::kInformation});
}

// The colour pixels of an icon, top row first; empty without one.
std::vector<std::uint32_t> iconPixels(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    BITMAP record{};
    GetObjectW(info.hbmColor, sizeof record, &record);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = record.bmWidth;
    header.bmiHeader.biHeight = -record.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(record.bmWidth) * record.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(record.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// Each kind shows the system's icon of its own: the success of an upload
// the information icon, not the warning's.
TEST_F(AlertTest, TheIconFollowsTheKind)
{
    const struct
    {
        const char* name;
        std::int32_t kind;
        LPCWSTR icon;
    } cases[] = {
        {"warning", UAlertController::kWarning, IDI_EXCLAMATION},
        {"question", UAlertController::kQuestion, IDI_QUESTION},
        {"information", UAlertController::kInformation, IDI_ASTERISK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> shown;
        TestPlatformWindow::setModalStep(
            [&]
            {
                std::function<void(UView*)> walk = [&](UView* view)
                {
                    for (UView* child : view->getSubViews())
                    {
                        if (auto* image = dynamic_cast<UImage*>(child))
                            if (auto* icon = dynamic_cast<UIconBitmap*>(image->getCurrentBitmap()))
                                shown = iconPixels(icon->getIcon());
                        walk(child);
                    }
                };
                walk(running());
                press(101);
            });
        runAlert(u"Firmware Upload was successful.", c.kind);
        const auto expected = iconPixels(
            static_cast<HICON>(LoadImageW(nullptr, c.icon, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE)));
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(shown == expected);
    }
}

// The alert service, made by its class ID, is one static object.
TEST_F(AlertTest, TheServiceComesByItsClassId)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IAlertService::iid);
    ASSERT_NE(made, nullptr);
    IAlertService* service = nullptr;
    ASSERT_EQ(made->queryInterface(IAlertService::iid, reinterpret_cast<void**>(&service)), 0);
    EXPECT_EQ(service, &AlertService::instance());
    EXPECT_EQ(service->release(), 1u);
    TestPlatformWindow::setModalStep([&] { press(101); });
    EXPECT_EQ(service->showWarning(u"Invalid firmware file.", nullptr, nullptr, nullptr), 1);
}

TEST_F(AlertTest, AMissingTemplateRunsNoDialog)
{
    bool ran = false;
    TestPlatformWindow::setModalStep(
        [&]
        {
            ran = true;
            running()->closeNow();
        });
    UScheme* active = UScheme::getActive(nullptr);
    auto* wizard = new UIWizard;
    EXPECT_FALSE(
        runDialogTemplate("NoSuchTemplate", nullptr, 0, nullptr, wizard, nullptr, UScheme::getSystem()));
    EXPECT_FALSE(wizard->runTemplateDialog("NoSuchTemplate", nullptr, 0, nullptr, -1));
    EXPECT_FALSE(ran);
    EXPECT_EQ(desktop().getWindowCount(), 0);
    EXPECT_EQ(UScheme::getActive(nullptr), active);
    wizard->release();
}

// The alerts as a user sees them, one picture per kind:
// alert_warning.png, alert_question.png (with the "not again" box) and
// alert_information.png.
// The message grows with its text up to 800 pixels and wraps beyond: a
// sentence some 600 pixels long stays on one line, a long message wraps into
// lines no wider than 800 (and wider than 700: the wrap is at 800, not
// short of it). The long one's alert is written as a picture to look at.
TEST_F(AlertTest, TheMessageGrowsToEightHundredPixelsAndWrapsBeyond)
{
    const std::u16string sentence =
        u"The firmware file holds a hardware image for another model of the device, "
        u"which may not start again until it is given the right one. ";
    std::u16string longMessage;
    for (int i = 0; i < 5; ++i)
        longMessage += sentence;
    struct Case
    {
        const char* name;
        std::u16string message;
        Rect frame; // of the message's text view, read while the alert runs
    };
    Case cases[] = {
        {"one word", u"Done.", {}}, {"one sentence", sentence, {}}, {"five sentences", longMessage, {}}};
    for (Case& c : cases)
    {
        TestPlatformWindow::setModalStep(
            [&]
            {
                idle();
                if (UView* text = findTextView(running()))
                    c.frame = text->getFrame();
                if (c.message == longMessage)
                {
                    SharedRef<UBitmap> picture(running()->renderToBitmap(false, 1, 1));
                    if (picture)
                        static_cast<void>(
                            win32::saveBitmapAsPng(picture->getHandle(), u"alert_long_message.png"));
                }
                running()->closeNow();
            });
        runAlert(c.message.c_str(), UAlertController::kWarning);
    }
    // The height of a message of one line (the view is at least as high as
    // the template's place for it).
    const std::int32_t oneLine = cases[0].frame.height();
    ASSERT_GT(oneLine, 0) << "no message view";
    const Rect& sentence1 = cases[1].frame;
    EXPECT_GT(sentence1.width(), 400) << "the sentence wrapped at 400";
    EXPECT_EQ(sentence1.height(), oneLine) << "the sentence does not stand on one line";
    const Rect& long5 = cases[2].frame;
    EXPECT_LE(long5.width(), 800) << "the long message did not wrap";
    EXPECT_GT(long5.width(), 700) << "the long message wrapped short of 800";
    EXPECT_GT(long5.height(), oneLine) << "the long message stands on one line";
}

// A message narrower than 800 pixels (a sentence of some 620, on one line)
// on a work area narrower than its alert: the message is narrowed by what
// the alert stands out over the work area, from the message's own width
// (not from 800), so that the alert stands whole on the work area.
TEST_F(AlertTest, AMessageShorterThanALineStillFitsANarrowWorkArea)
{
    const std::u16string sentence =
        u"The firmware file holds a hardware image for another model of the device, "
        u"which may not start again until it is given the right one.";
    const Rect screen = desktop().getScreenRect();
    for (const std::int32_t workWidth : {700, 400})
    {
        SCOPED_TRACE(workWidth);
        RECT work{screen.left, screen.top, screen.left + workWidth, screen.bottom};
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0));
        // The widest an alert may be, its native frame counted.
        const std::int32_t widest = win32::DialogFrame::widestClientArea();
        Rect alertFrame;
        Rect messageFrame;
        TestPlatformWindow::setModalStep(
            [&]
            {
                idle();
                alertFrame = running()->getFrame();
                if (UView* text = findTextView(running()))
                    messageFrame = text->getFrame();
                running()->closeNow();
            });
        runAlert(sentence.c_str(), UAlertController::kWarning);
        SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0);
        ASSERT_GT(messageFrame.width(), 0) << "no message view";
        EXPECT_LE(alertFrame.width(), widest)
            << "the alert is " << alertFrame.width() << " wide, its message " << messageFrame.width();
    }
}

// Messages with a word longer than any line, as the program gives them: a
// second start's path of 352 characters and a settings file's of 219. The
// paths are broken (at their separators) so that the message is no wider
// than 800 pixels, and the alert's window, its frame counted, stands on the
// screen's work area, also on one narrower than such an alert (it is built
// again with its message narrower). The alerts are written as pictures to
// look at.
TEST_F(AlertTest, AWordLongerThanALineIsBrokenAndTheAlertFitsTheScreen)
{
    const Rect screen = desktop().getScreenRect();
    struct Case
    {
        const char* what;
        std::u16string message;
        std::int32_t workWidth;
        const char16_t* picture;
    };
    const Case cases[] = {
        {"a second start's path", longwords::secondStartText(), screen.width(), u"alert_second_start.png"},
        {"a settings file's path", longwords::settingsNotSavedText(), screen.width(),
         u"alert_settings_not_saved.png"},
        {"a settings file's path on a narrow work area", longwords::settingsNotSavedText(), 500,
         u"alert_narrow_work_area.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RECT work{screen.left, screen.top, screen.left + c.workWidth, screen.bottom};
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0));
        Rect alertFrame;
        Rect messageFrame;
        std::int32_t oneLine = 0;
        bool pictured = false;
        TestPlatformWindow::setModalStep(
            [&]
            {
                idle();
                alertFrame = running()->getFrame();
                if (auto* text = static_cast<UTextView*>(findTextView(running())))
                {
                    messageFrame = text->getFrame();
                    oneLine = lineHeightOf(text->getFont());
                }
                SharedRef<UBitmap> picture(running()->renderToBitmap(false, 1, 1));
                pictured = picture && win32::saveBitmapAsPng(picture->getHandle(), c.picture);
                running()->closeNow();
            });
        runAlert(c.message.c_str(), UAlertController::kWarning);
        SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0);
        EXPECT_TRUE(pictured);
        ASSERT_GT(oneLine, 0) << "no message view";
        EXPECT_LE(messageFrame.width(), 800);
        EXPECT_GE(messageFrame.height() / oneLine, 4) << "the path is not broken over lines";
        // The window's frame is a dialog's, as the platform draws it.
        EXPECT_LE(alertFrame.width(), win32::DialogFrame::widestClientArea())
            << "the alert is " << alertFrame.width() << " wide, its message " << messageFrame.width();
        EXPECT_LE(alertFrame.width(), c.workWidth);
        if (c.workWidth == screen.width())
        {
            EXPECT_GT(messageFrame.width(), 700) << "the message broke short of 800";
        }
    }
}

TEST_F(AlertTest, Pictures)
{
    const struct
    {
        std::int32_t kind;
        const char16_t* file;
        const char16_t* message;
        const char16_t* buttons[2];
        bool withNotAgain;
    } cases[] = {
        {UAlertController::kWarning,
         u"alert_warning.png",
         u"Invalid firmware file.",
         {nullptr, nullptr},
         false},
        {UAlertController::kQuestion,
         u"alert_question.png",
         u"The firmware file holds a hardware image for another model of the Quellbridge. Upload it anyway? "
         u"The device may not start again until it is given the right image.",
         {u"Upload", u"Cancel"},
         true},
        {UAlertController::kInformation,
         u"alert_information.png",
         u"Firmware Upload was successful.",
         {nullptr, nullptr},
         false},
    };
    for (const auto& c : cases)
    {
        bool notAgain = false;
        bool written = false;
        TestPlatformWindow::setModalStep(
            [&]
            {
                idle();
                SharedRef<UBitmap> picture(running()->renderToBitmap(false, 1, 1));
                ASSERT_NE(picture.get(), nullptr);
                written = win32::saveBitmapAsPng(picture->getHandle(), c.file);
                running()->closeNow();
            });
        runAlert(c.message, c.kind, c.buttons[0], c.buttons[1], nullptr,
                 c.withNotAgain ? &notAgain : nullptr);
        EXPECT_TRUE(written);
    }
}
} // namespace
