// Plug-in views in framework windows, both ways: a foreign embedded view
// hosted by a UPlugView in a native child window, and a framework view
// handed out as an embedded view and taken back; the same for the older
// interface generation; the base view's window style and the wizard
// service's plug-in views.

#include "base/classfactory.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "components/iembeddedviewold.h"
#include "components/iplugcontroller.h"
#include "components/plugviewcontrol.h"
#include "components/uhostplugview.h"
#include "components/uhostplugviewobsolete.h"
#include "components/uplugview.h"
#include "components/uplugviewobsolete.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "ui/description/iuiwizardservice.h"
#include "ui/shell/iplugviewwrapper.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/uchildwindow.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

// What a plug-in view is told, for both interface generations.
struct PluginRecord
{
    std::int32_t attached = 0;
    std::int32_t detached = 0;
    HWND parent = nullptr;
    // The parent's own parent while the view attached itself.
    HWND parentsParentAtAttach = reinterpret_cast<HWND>(1);
    std::string platformType;
    std::vector<Rect> sizesSet;
    std::vector<bool> focus;
    std::vector<UKeyCode> keysDown;
    std::vector<UKeyCode> keysUp;
    std::optional<float> wheel;
    std::int32_t idles = 0;
    // What key and wheel calls answer: 0 taken.
    std::int32_t inputAnswer = 0;
};

// A plug-in's embedded view as a foreign module makes it: only its own
// interfaces, never the framework's identity.
class ForeignView final : public IEmbeddedView
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid || iid == IEmbeddedView::iid)
        {
            addRef();
            *obj = static_cast<IEmbeddedView*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    std::int32_t supportsPlatformType(const char* type) override
    {
        return std::string(type) == "HWND" ? platformAnswer : 1;
    }
    std::int32_t attachToParent(HWND newParent, const char* type) override
    {
        ++record.attached;
        record.parent = newParent;
        record.parentsParentAtAttach = GetParent(newParent);
        record.platformType = type;
        return 0;
    }
    std::int32_t detachFromParent() override
    {
        ++record.detached;
        record.parent = nullptr;
        return 0;
    }
    std::int32_t onMouseWheel(float distance) override
    {
        record.wheel = distance;
        return record.inputAnswer;
    }
    std::int32_t onKeyDown(char16_t character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        record.keysDown.emplace_back(character, static_cast<std::uint8_t>(keyCode),
                                     static_cast<std::uint8_t>(modifiers));
        return record.inputAnswer;
    }
    std::int32_t onKeyUp(char16_t character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        record.keysUp.emplace_back(character, static_cast<std::uint8_t>(keyCode),
                                   static_cast<std::uint8_t>(modifiers));
        return record.inputAnswer;
    }
    std::int32_t getViewSize(Rect* out) override
    {
        *out = size;
        return 0;
    }
    std::int32_t setViewSize(Rect* newSize) override
    {
        record.sizesSet.push_back(*newSize);
        size = *newSize;
        return 0;
    }
    std::int32_t setFocused(bool focused) override
    {
        record.focus.push_back(focused);
        return 0;
    }
    std::int32_t setHostFrame(IEmbeddedViewFrame* newFrame) override
    {
        if (newFrame)
            newFrame->addRef();
        if (frame)
            frame->release();
        frame = newFrame;
        return 0;
    }
    std::int32_t isResizable() override { return resizable ? 0 : 1; }
    // Never wider than maxWidth.
    std::int32_t constrainViewSize(Rect* rect) override
    {
        if (rect->width() > maxWidth)
            rect->right = rect->left + maxWidth;
        return 0;
    }

    // The plug-in asks its frame for a new size.
    std::int32_t ask(Rect newSize) { return frame ? frame->requestViewResize(this, &newSize) : -1; }

    std::uint32_t count = 1;
    std::int32_t platformAnswer = 0;
    bool resizable = false;
    std::int32_t maxWidth = 250;
    Rect size{0, 0, 120, 80};
    IEmbeddedViewFrame* frame = nullptr;
    PluginRecord record;
};

// The same for a plug-in of the older generation; without the extension it
// answers only IEmbeddedViewOld.
class OlderView final : public IEmbeddedViewOld2
{
public:
    explicit OlderView(bool extended = true) : extended(extended) {}

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid || iid == IEmbeddedViewOld::iid || (extended && iid == IEmbeddedViewOld2::iid))
        {
            addRef();
            *obj = static_cast<IEmbeddedViewOld2*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    std::int32_t attachToParent(HWND newParent) override
    {
        ++record.attached;
        record.parent = newParent;
        return 0;
    }
    std::int32_t detachFromParent() override
    {
        ++record.detached;
        record.parent = nullptr;
        return 0;
    }
    std::int32_t onIdle() override
    {
        ++record.idles;
        return 0;
    }
    std::int32_t onMouseWheel(float distance) override
    {
        record.wheel = distance;
        return record.inputAnswer;
    }
    std::int32_t onKeyDown(char character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        record.keysDown.emplace_back(static_cast<unsigned char>(character), static_cast<std::uint8_t>(keyCode),
                                     static_cast<std::uint8_t>(modifiers));
        return record.inputAnswer;
    }
    std::int32_t setViewSize(Rect* newSize) override
    {
        record.sizesSet.push_back(*newSize);
        return 0;
    }
    std::int32_t setFocused(bool focused) override
    {
        record.focus.push_back(focused);
        return 0;
    }
    std::int32_t getViewSize(Rect* out) override
    {
        *out = Rect(0, 0, 140, 60);
        return 0;
    }
    std::int32_t setHostFrame(IEmbeddedViewFrameOld* newFrame) override
    {
        if (newFrame)
            newFrame->addRef();
        if (frame)
            frame->release();
        frame = newFrame;
        return 0;
    }
    std::int32_t onKeyUp(char character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        record.keysUp.emplace_back(static_cast<unsigned char>(character), static_cast<std::uint8_t>(keyCode),
                                   static_cast<std::uint8_t>(modifiers));
        return record.inputAnswer;
    }

    std::uint32_t count = 1;
    bool extended;
    IEmbeddedViewFrameOld* frame = nullptr;
    PluginRecord record;
};

// A view that tells whether it lost the keyboard focus.
class FocusableView : public UView
{
public:
    explicit FocusableView(const Rect& frame) : UView(frame) { setWantsFocus(true); }
    void onFocusLost() override { ++lost; }
    std::int32_t lost = 0;
};

// A window controller that runs a step of the test when the window's size
// changed.
class SizedController : public FController
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("MsgWindowSized") && onSized)
            onSized();
        return 0;
    }
    std::function<void()> onSized;
};

// The windows a plug-in makes: plain windows of a class of its own.
LRESULT pluginWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makePluginWindow(HWND parent, DWORD style, const Rect& place)
{
    static const bool registered = []
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = &pluginWindowProcedure;
        info.lpszClassName = u"PluginTestWindow";
        return RegisterClassExW(&info) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"PluginTestWindow", u"", style | WS_VISIBLE, place.left, place.top, place.width(),
                           place.height(), parent, nullptr, nullptr, nullptr);
}

// A host frame that records what it is asked.
class RecordingFrame : public IEmbeddedViewFrame
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override { return --count; }
    std::int32_t requestViewResize(IEmbeddedView* view, Rect* newSize) override
    {
        requester = view;
        size = *newSize;
        return 0;
    }

    std::uint32_t count = 1;
    IEmbeddedView* requester = nullptr;
    Rect size;
};

// The child window's place in its parent's client area.
Rect placeInParent(HWND child)
{
    RECT outer{};
    GetWindowRect(child, &outer);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<LPPOINT>(&outer), 2);
    return Rect(outer.left, outer.top, outer.right, outer.bottom);
}

Rect clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return Rect(client.left, client.top, client.right, client.bottom);
}

// Native windows in memory, as the program makes them.
class PlugViews : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
        UPlugViewObsolete::registerWindowClass();
    }
    void TearDown() override
    {
        setPlatformWindowFactory(previous);
        WindowTest::TearDown();
    }

    // A panel at (100, 100), 400 by 300, holding a plain view at (10, 20)
    // with the given view at (5, 7) inside it; shown.
    UPanel* showInPanel(UView* view)
    {
        auto* panel = new UPanel(Rect(100, 100, 500, 400), UWindow::kTitle, u"Host");
        auto* holder = new UView(Rect(10, 20, 310, 220));
        Rect frame = view->getFrame();
        frame.moveTo(Point(5, 7));
        view->setFrame(frame, false);
        holder->addView(view);
        panel->addView(holder);
        panel->show();
        return panel;
    }

    PlatformWindowFactory previous = nullptr;
};

} // namespace

// A foreign view lives in the wrapper child window over the host view's
// frame: it attaches itself while the child is parked away from the window,
// follows the host's size, and leaves with the host.
TEST_F(PlugViews, AForeignViewLivesInAChildWindowOverItsHost)
{
    auto* foreign = new ForeignView;
    foreign->addRef(); // the test's
    UView* made = createPlugViewControl(foreign);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "UPlugView");
    EXPECT_EQ(static_cast<const Rect&>(made->getFrame()), Rect(0, 0, 120, 80));
    auto* host = static_cast<UPlugView*>(made);

    UPanel* panel = showInPanel(host);
    ASSERT_NE(host->getWrapper(), nullptr);
    HWND child = host->getWrapper()->getNativeHandle();
    EXPECT_EQ(GetParent(child), panel->getPlatformHandle());
    EXPECT_EQ(foreign->record.attached, 1);
    EXPECT_EQ(foreign->record.parent, child);
    EXPECT_EQ(foreign->record.platformType, "HWND");
    // While it attached itself the child had no visible parent.
    EXPECT_EQ(foreign->record.parentsParentAtAttach, nullptr);
    EXPECT_EQ(foreign->frame, static_cast<IEmbeddedViewFrame*>(host));
    // In window coordinates: the holder's (10, 20) plus the host's (5, 7).
    EXPECT_EQ(placeInParent(child), Rect(15, 27, 135, 107));
    EXPECT_EQ(panel->getFocusView(), host);

    host->setFrame(Rect(5, 7, 205, 97), true);
    EXPECT_EQ(placeInParent(child), Rect(15, 27, 215, 117));
    ASSERT_FALSE(foreign->record.sizesSet.empty());
    EXPECT_EQ(foreign->record.sizesSet.back(), Rect(0, 0, 200, 90));
    host->setFrame(Rect(25, 7, 225, 97), true);
    EXPECT_EQ(placeInParent(child), Rect(35, 27, 235, 117));

    UView* holder = host->getParent();
    holder->removeView(host);
    EXPECT_EQ(foreign->record.detached, 1);
    EXPECT_EQ(foreign->frame, nullptr);
    EXPECT_EQ(host->getWrapper(), nullptr);
    EXPECT_FALSE(IsWindow(child));
    host->release();
    EXPECT_EQ(foreign->count, 1u); // the host let go of its reference
    panel->closeNow();
    foreign->release();
}

// Only a window with a native side gets a wrapper: elsewhere the host is a
// plain view and the foreign view is never attached.
TEST_F(PlugViews, WithoutANativeWindowTheForeignViewIsNotAttached)
{
    setPlatformWindowFactory(previous); // windows without a native side
    auto* foreign = new ForeignView;
    foreign->addRef();
    auto* host = new UPlugView(Rect(0, 0, 120, 80), u"", foreign);
    UPanel* panel = showInPanel(host);
    EXPECT_EQ(host->getWrapper(), nullptr);
    EXPECT_EQ(foreign->record.attached, 0);
    panel->closeNow();
    EXPECT_EQ(foreign->record.detached, 0);
    EXPECT_EQ(foreign->frame, nullptr);
    foreign->release();
}

// A plug-in that asks to be 100 pixels wider grows its host and the window
// by that much; the window's own layout during the resize leaves the host
// alone (it is attached to all sides, which would grow it twice), and a
// request made while the window changes is refused.
TEST_F(PlugViews, APluginResizesItsHostAndTheWindowByTheSameAmount)
{
    auto* foreign = new ForeignView;
    foreign->addRef();
    auto* host = new UPlugView(Rect(0, 0, 120, 80), u"", foreign);
    host->setAttachment(UView::kAttachAll);
    auto* controller = new SizedController;
    auto* panel = new UPanel(Rect(100, 100, 220, 180), UWindow::kTitle, u"Host");
    panel->setController(controller);
    panel->addView(host);
    panel->show();
    const Rect before = clientSize(panel->getPlatformHandle());

    std::optional<std::int32_t> nested;
    controller->onSized = [&] { nested = foreign->ask(Rect(0, 0, 400, 80)); };
    EXPECT_EQ(foreign->ask(Rect(0, 0, 220, 80)), 0);
    EXPECT_EQ(static_cast<const Rect&>(host->getFrame()), Rect(0, 0, 220, 80));
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).width(), before.width() + 100);
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).height(), before.height());
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(*nested, 1);
    controller->onSized = nullptr;

    // Requests the host refuses, and one that changes nothing.
    auto* stranger = new ForeignView;
    Rect size(0, 0, 300, 80);
    EXPECT_EQ(host->requestViewResize(stranger, &size), 1);
    EXPECT_EQ(host->requestViewResize(foreign, nullptr), 1);
    EXPECT_EQ(foreign->ask(Rect(0, 0, 220, 80)), 0);
    EXPECT_EQ(static_cast<const Rect&>(host->getFrame()), Rect(0, 0, 220, 80));
    stranger->release();

    // A plug-in that resizes the window it was given asks the same way.
    SetWindowPos(host->getWrapper()->getNativeHandle(), nullptr, 0, 0, 260, 90, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(static_cast<const Rect&>(host->getFrame()), Rect(0, 0, 260, 90));
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).width(), before.width() + 140);
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).height(), before.height() + 10);

    panel->closeNow();
    controller->release();
    foreign->release();
}

// A resizable view has the proposal constrained by the plug-in; any other
// keeps its own size, and the proposal counts as changed unless it is that.
TEST(PlugView, SizeProposalsAreConstrainedByThePlugin)
{
    struct Case
    {
        const char* what;
        bool resizable;
        Rect proposed;
        bool stands;
        Rect result;
    };
    const Case cases[] = {
        {"resizable, within its limit", true, Rect(0, 0, 200, 100), true, Rect(0, 0, 200, 100)},
        {"resizable, too wide", true, Rect(0, 0, 300, 100), false, Rect(0, 0, 250, 100)},
        {"fixed, another size", false, Rect(0, 0, 300, 200), false, Rect(0, 0, 120, 80)},
        {"fixed, its own size", false, Rect(0, 0, 120, 80), true, Rect(0, 0, 120, 80)},
    };
    for (const Case& test : cases)
    {
        auto* foreign = new ForeignView;
        foreign->resizable = test.resizable;
        UPlugView host(Rect(0, 0, 120, 80), u"", foreign);
        Rect proposed = test.proposed;
        EXPECT_EQ(host.constrainSize(proposed), test.stands) << test.what;
        EXPECT_EQ(proposed, test.result) << test.what;
    }
}

// Wheel turns, keys and the focus reach the plug-in; what it takes is
// handled.
TEST(PlugView, InputReachesThePlugin)
{
    for (const std::int32_t answer : {0, 1})
    {
        auto* foreign = new ForeignView;
        foreign->addRef();
        foreign->record.inputAnswer = answer;
        {
            UPlugView host(Rect(0, 0, 120, 80), u"", foreign);
            EXPECT_TRUE(host.wantsFocus());
            FMessage wheel("Wheel");
            wheel.setInt("Distance", -3);
            EXPECT_EQ(host.receiveMessage(&wheel), answer == 0 ? 1 : 0);
            EXPECT_EQ(foreign->record.wheel, -3.0f);
            FMessage other("Idle");
            EXPECT_EQ(host.receiveMessage(&other), 0);

            UKeyCode key(u'\u0141', UKeyCode::kLeft, UKeyCode::kControl | UKeyCode::kShift);
            EXPECT_EQ(host.onKeyDown(key), answer == 0);
            EXPECT_EQ(host.onKeyUp(key), answer == 0);
            ASSERT_EQ(foreign->record.keysDown.size(), 1u);
            EXPECT_EQ(foreign->record.keysDown[0].toInt(), key.toInt());
            ASSERT_EQ(foreign->record.keysUp.size(), 1u);
            EXPECT_EQ(foreign->record.keysUp[0].toInt(), key.toInt());

            host.onFocusTaken();
            host.onFocusLost();
            EXPECT_EQ(foreign->record.focus, (std::vector<bool>{true, false}));
        }
        EXPECT_EQ(foreign->count, 1u);
        foreign->release();
    }
}

// A framework view that went out as an embedded view comes back as itself,
// and the wrapper no longer holds it; a foreign view that cannot live in a
// native window is not taken.
TEST(PlugViewControl, AFrameworkViewComesBackAsItself)
{
    auto* view = new UView(Rect(0, 0, 50, 40));
    auto* wrapper = new UHostPlugView(view);
    wrapper->addRef(); // the test's
    UView* back = createPlugViewControl(wrapper);
    EXPECT_EQ(back, view);
    EXPECT_EQ(wrapper->getHosted().getView(), nullptr);
    Rect size;
    EXPECT_EQ(wrapper->getViewSize(&size), E_FAIL);
    wrapper->release();
    back->release();

    auto* older = new UHostPlugViewObsolete(new UView(Rect(0, 0, 30, 20)));
    UView* olderHosted = older->getHosted().getView();
    EXPECT_EQ(createPlugViewControlObsolete(older), olderHosted);
    olderHosted->release();

    auto* refusing = new ForeignView;
    refusing->platformAnswer = 1;
    EXPECT_EQ(createPlugViewControl(refusing), nullptr);
    EXPECT_EQ(refusing->count, 1u); // still the caller's
    refusing->release();
    EXPECT_EQ(createPlugViewControl(nullptr), nullptr);
}

// A framework view in a plug-in's window: it fills a child window of the
// given parent until detached; what needs that window fails before.
TEST_F(PlugViews, AFrameworkViewFillsAChildWindowOfThePluginsParent)
{
    HWND parent = makePluginWindow(nullptr, WS_POPUP, Rect(50, 50, 450, 350));
    ASSERT_TRUE(parent);
    auto* view = new FocusableView(Rect(10, 10, 170, 100));
    view->addRef();
    UHostPlugView wrapper(view);

    Rect size;
    EXPECT_EQ(wrapper.getViewSize(&size), 0);
    EXPECT_EQ(size, Rect(0, 0, 160, 90));
    EXPECT_EQ(wrapper.setViewSize(&size), E_FAIL);
    EXPECT_EQ(wrapper.setFocused(true), E_FAIL);
    EXPECT_EQ(wrapper.detachFromParent(), E_FAIL);
    EXPECT_EQ(wrapper.onKeyDown(u'a', UKeyCode::kSpace, 0), 1);
    EXPECT_EQ(wrapper.isResizable(), 1);
    Rect proposal(0, 0, 999, 999);
    EXPECT_EQ(wrapper.constrainViewSize(&proposal), 1);
    EXPECT_EQ(proposal, Rect(0, 0, 999, 999));
    EXPECT_EQ(wrapper.supportsPlatformType("anything"), 0);

    ASSERT_EQ(wrapper.attachToParent(parent, "HWND"), 0);
    EXPECT_EQ(wrapper.attachToParent(parent, "HWND"), E_FAIL);
    UChildWindow* window = wrapper.getHosted().getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window->getPlatformHandle()), parent);
    EXPECT_EQ(view->getParent(), window);
    EXPECT_EQ(view->getAttachment(), UView::kAttachAll);
    EXPECT_EQ(placeInParent(window->getPlatformHandle()), Rect(10, 10, 170, 100));
    EXPECT_EQ(wrapper.getViewSize(&size), 0);
    EXPECT_EQ(size, Rect(0, 0, 160, 90));
    Rect bigger(0, 0, 200, 120);
    EXPECT_EQ(wrapper.setViewSize(&bigger), 0);
    EXPECT_EQ(clientSize(window->getPlatformHandle()), Rect(0, 0, 200, 120));
    EXPECT_EQ(view->getWidth(), 200); // it fills the window
    EXPECT_EQ(wrapper.setFocused(true), 0);

    // The view's own requests go to the frame.
    Rect request(0, 0, 60, 70);
    EXPECT_EQ(wrapper.requestResize(request), 1); // no frame yet
    RecordingFrame frame;
    wrapper.setHostFrame(&frame);
    EXPECT_EQ(frame.count, 2u);
    EXPECT_EQ(wrapper.requestResize(request), 0);
    EXPECT_EQ(frame.requester, static_cast<IEmbeddedView*>(&wrapper));
    EXPECT_EQ(frame.size, request);
    wrapper.setHostFrame(nullptr);
    EXPECT_EQ(frame.count, 1u);

    HWND childHandle = window->getPlatformHandle();
    EXPECT_EQ(wrapper.detachFromParent(), 0);
    EXPECT_EQ(wrapper.getHosted().getWindow(), nullptr);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_FALSE(IsWindow(childHandle));
    EXPECT_EQ(wrapper.getViewSize(&size), 0);
    EXPECT_EQ(size, Rect(0, 0, 200, 120));
    view->release();
    DestroyWindow(parent);
}

// A press in a window the plug-in made gives its host the keyboard focus,
// and the window's focus view before it hears that it lost it; for both
// generations.
TEST_F(PlugViews, APressInThePluginsWindowMovesTheFocusToItsHost)
{
    for (const bool older : {false, true})
    {
        auto* before = new FocusableView(Rect(0, 0, 20, 20));
        auto* panel = new UPanel(Rect(100, 100, 500, 400), UWindow::kTitle, u"Host");
        panel->addView(before);
        UView* host = nullptr;
        HWND pluginParent = nullptr;
        if (older)
        {
            auto* view = new OlderView;
            host = new UPlugViewObsolete(Rect(50, 50, 250, 150), u"", view);
            panel->addView(host);
            panel->show();
            pluginParent = view->record.parent;
        }
        else
        {
            auto* view = new ForeignView;
            host = new UPlugView(Rect(50, 50, 250, 150), u"", view);
            panel->addView(host);
            panel->show();
            pluginParent = view->record.parent;
        }
        ASSERT_TRUE(pluginParent) << older;
        before->takeFocus();
        ASSERT_EQ(desktop().getFocusView(), before) << older;

        HWND pluginChild = makePluginWindow(pluginParent, WS_CHILD, Rect(0, 0, 30, 20));
        ASSERT_TRUE(pluginChild);
        POINT inside{5, 5};
        ClientToScreen(pluginChild, &inside);
        win32::injectMouseButton(inside, win32::MouseButton::Left, true);
        win32::injectMouseButton(inside, win32::MouseButton::Left, false);
        EXPECT_EQ(before->lost, 1) << older;
        EXPECT_EQ(desktop().getFocusView(), host) << older;
        EXPECT_EQ(panel->getFocusView(), host) << older;
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        panel->closeNow();
    }
}

// A plug-in of the older generation lives in a child window of its host's
// own class, resizes itself by resizing that window, and gets its idle
// call only while attached.
TEST_F(PlugViews, AnOlderPluginResizesThroughItsParentAndIdlesWhileAttached)
{
    auto* older = new OlderView;
    older->addRef();
    UView* made = createPlugViewControlObsolete(older);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "UPlugViewObsolete");
    EXPECT_EQ(static_cast<const Rect&>(made->getFrame()), Rect(0, 0, 140, 60));
    auto* host = static_cast<UPlugViewObsolete*>(made);

    idle();
    EXPECT_EQ(older->record.idles, 0);
    auto* panel = new UPanel(Rect(100, 100, 300, 200), UWindow::kTitle, u"Host");
    panel->addView(host);
    panel->show();
    HWND child = host->getChildWindow();
    ASSERT_TRUE(child);
    std::u16string className(64, u'\0');
    className.resize(static_cast<std::size_t>(GetClassNameW(child, className.data(), 64)));
    EXPECT_EQ(className, u"UPlugViewWindowClassOld");
    EXPECT_EQ(older->record.parent, child);
    EXPECT_EQ(older->frame, static_cast<IEmbeddedViewFrameOld*>(host));
    EXPECT_EQ(placeInParent(child), Rect(0, 0, 140, 60));
    idle();
    EXPECT_EQ(older->record.idles, 1);

    const Rect before = clientSize(panel->getPlatformHandle());
    SetWindowPos(child, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(static_cast<const Rect&>(host->getFrame()), Rect(0, 0, 300, 200));
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).width(), before.width() + 160);
    EXPECT_EQ(clientSize(panel->getPlatformHandle()).height(), before.height() + 140);

    panel->removeView(host);
    EXPECT_EQ(older->record.detached, 1);
    EXPECT_EQ(older->frame, nullptr);
    EXPECT_FALSE(IsWindow(child));
    idle();
    EXPECT_EQ(older->record.idles, 1);
    host->release();
    panel->closeNow();
    older->release();
}

// Keys reach an older plug-in with the low byte of the character; key
// releases and the focus only when it offers the extension.
TEST(PlugViewObsolete, KeysGoAsBytesAndReleasesNeedTheExtension)
{
    for (const bool extended : {true, false})
    {
        auto* older = new OlderView(extended);
        older->addRef();
        {
            UPlugViewObsolete host(Rect(0, 0, 10, 10), u"", older);
            UKeyCode key(u'\u0141', UKeyCode::kLeft, UKeyCode::kControl);
            EXPECT_TRUE(host.onKeyDown(key));
            EXPECT_EQ(host.onKeyUp(key), extended);
            ASSERT_EQ(older->record.keysDown.size(), 1u);
            EXPECT_EQ(older->record.keysDown[0].character, u'\u0041');
            EXPECT_EQ(older->record.keysDown[0].virtualKey, UKeyCode::kLeft);
            EXPECT_EQ(older->record.keysDown[0].modifiers, UKeyCode::kControl);
            EXPECT_EQ(older->record.keysUp.size(), extended ? 1u : 0u);
            host.onFocusTaken();
            EXPECT_EQ(older->record.focus.size(), extended ? 1u : 0u);
            FMessage idleMessage("Idle");
            EXPECT_EQ(host.receiveMessage(&idleMessage), 1);
            EXPECT_EQ(older->record.idles, 1);
        }
        // A view without the extension is sized as empty.
        UView* made = createPlugViewControlObsolete(older);
        EXPECT_EQ(made->getFrame().width(), extended ? 140 : 0);
        made->release();
    }
}

// A base view that becomes a window of its own makes that window sizable
// and maximizable when a plug-in view inside it can be resized.
TEST_F(PlugViews, AResizablePluginMakesItsBaseViewsWindowSizable)
{
    setPlatformWindowFactory(previous);
    for (const bool resizable : {true, false})
    {
        auto* foreign = new ForeignView;
        foreign->resizable = resizable;
        auto* base = new UBaseView(Rect(0, 0, 200, 100), UWindow::kTitle, u"Base");
        auto* holder = new UView(Rect(0, 0, 200, 100));
        holder->addView(new UPlugView(Rect(0, 0, 120, 80), u"", foreign));
        base->addView(holder);
        UWindow* window = base->setWindowized(UBaseView::kDocumentWindow, false, false, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->hasStyle(UWindow::kSizable), resizable) << resizable;
        EXPECT_EQ(window->hasStyle(UWindow::kMaximizeBox), resizable) << resizable;
        EXPECT_TRUE(window->hasStyle(UWindow::kTitle));
        window->closeNow();
        base->release(); // the window held a reference of its own
    }
}

// The wizard service hands a template's view to a plug-in as an embedded
// view of either generation, which comes back as that very view.
TEST(UIWizardServicePlugViews, TemplateViewsGoOutWrapped)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IUIWizardService::iid));
    ASSERT_TRUE(made.get());
    auto* service = static_cast<IUIWizardService*>(made.get());
    ASSERT_EQ(service->loadDescriptionText("<template name=\"editor\" size=\"0,0,160,90\"/>"), 0);

    FUnknown* out = nullptr;
    ASSERT_EQ(service->createPlugView("editor", nullptr, &out), 0);
    QueryPtr<IEmbeddedView> embedded(out);
    ASSERT_TRUE(embedded.get());
    Rect size;
    EXPECT_EQ(embedded->getViewSize(&size), 0);
    EXPECT_EQ(size, Rect(0, 0, 160, 90));
    auto* wrapper = static_cast<UHostPlugView*>(unknownToCmObject(out));
    UView* inside = wrapper->getHosted().getView();
    UView* back = createPlugViewControl(static_cast<IEmbeddedView*>(wrapper));
    EXPECT_EQ(back, inside);
    back->release();

    ASSERT_EQ(service->createPlugViewObsolete("editor", nullptr, &out), 0);
    QueryPtr<IEmbeddedViewOld2> older(out);
    ASSERT_TRUE(older.get());
    EXPECT_EQ(older->getViewSize(&size), 0);
    EXPECT_EQ(size, Rect(0, 0, 160, 90));
    UView* olderInside = static_cast<UHostPlugViewObsolete*>(unknownToCmObject(out))->getHosted().getView();
    UView* olderBack = createPlugViewControlObsolete(older.get());
    EXPECT_EQ(olderBack, olderInside);
    olderBack->release();

    out = reinterpret_cast<FUnknown*>(1);
    EXPECT_EQ(service->createPlugView("absent", nullptr, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(service->createPlugView("editor", nullptr, nullptr), E_INVALIDARG);
}

namespace
{
// A plug-in's own controller: no framework controller face, features by
// name through its feature query.
class FeaturePlugController : public FObject, public IPlugController, public IPlugFeatureQuery
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlugFeatureQuery::iid)
        {
            addRef();
            *obj = static_cast<IPlugFeatureQuery*>(this);
            return 0;
        }
        return FObject::queryInterface(iid, obj);
    }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t getParameter(const char*, IPlugParameter**) override { return 1; }
    std::int32_t queryFeature(const char* name) override
    {
        asked.emplace_back(name);
        return std::string(name) == "wide" ? 0 : 1;
    }
    std::vector<std::string> asked;
};
} // namespace

// A plug-in's template is built with the plug-in's own controller behind
// the framework's: the template's condition reaches the plug-in.
TEST(UIWizardServicePlugViews, APlugInsControllerIsWrappedForItsTemplates)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IUIWizardService::iid));
    auto* service = static_cast<IUIWizardService*>(made.get());
    ASSERT_EQ(service->loadDescriptionText("<template name=\"t\" size=\"0,0,40,40\"><variant condition=\"wide\">"
                                           "<view name=\"inner\" size=\"0,0,10,10\"/></variant></template>"),
              0);
    SharedRef<FeaturePlugController> plug(new FeaturePlugController);
    FUnknown* view = nullptr;
    ASSERT_EQ(service->createView("t", static_cast<IPlugController*>(plug.get()), &view), 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<UView*>(static_cast<CmObject*>(view))->countSubViews(), 1);
    EXPECT_EQ(plug->asked, std::vector<std::string>{"wide"});
    view->release();
}
