// The base view of windows: what the view builder makes of a template, the
// window it stands for when it is alone in it, windows of its own, and the
// focus controller a click claims.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upanel.h"
#include "windowtest.h"

#include <string>

namespace
{

// Puts base views into panels, document windows and dialogs and checks what the view and its
// window each report afterwards. A test either hands the view to panelAround or lets setWindowized
// make the window, then compares the two sides: title, size, stored kind, focus controller. The
// fixture supplies colour schemes around a test. The defaults pool, the current wizard and the
// desktop's window list are shared beyond one test, so views that store their kind get a defaults
// name of their own. Windows are closed with closeNow, and idle lets closed ones go before the
// next step.
class BaseViewTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Schemes that are already there are used as they are. madeSchemes records whether this
        // fixture made them, so that TearDown releases only its own.
        if (!UScheme::getCurrent())
        {
            UScheme::createApplicationSchemes();
            madeSchemes = true;
        }
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the schemes go while the window set-up of the base
        // class still stands.
        if (madeSchemes)
            UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
    // A panel whose only view is the base view; the panel holds the view.
    UPanel* panelAround(UBaseView* view)
    {
        auto* panel = new UPanel(Rect(100, 100, 300, 200), UWindow::kTitle, u"Panel");
        // The caller's SharedRef gives up its own reference at the end of the test and the panel
        // gives up another when it lets the view go. Without this extra one both would release the
        // same reference.
        view->addRef();
        panel->addView(view);
        panel->show();
        return panel;
    }
    // Reads the window kind back from the defaults pool itself instead of asking the view, so a
    // test sees what was really stored. The result stays -1 when the pool has no such group, which
    // keeps "nothing stored" apart from a stored kind.
    static std::int32_t storedState(const char* group)
    {
        // The guard lives until the return, so the lock covers both the lookup of the group and
        // the reading of its value.
        const auto guard = FDefaultPool::instance().lock();
        FDefaults* defaults = FDefaultPool::instance().getDefaults(group, 0, false);
        std::int32_t state = -1;
        if (defaults)
            static_cast<void>(defaults->getIntValue("State", state));
        return state;
    }

    bool madeSchemes = false;
};

// A view that is also a controller.
class ControllingView : public UView, public IController
{
public:
    ControllingView() : UView(Rect(0, 0, 10, 10)) {}
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // The controller interface is answered here because UView's own lookup is asked only for
        // the rest. The cast matters: the controller part of the object lies at another address
        // than the view part, and a void pointer would not adjust it later.
        if (iid == IController::iid)
        {
            // The caller receives a reference of its own and must release it, as is usual for
            // queryInterface.
            addRef();
            *obj = static_cast<IController*>(this);
            return S_OK;
        }
        return UView::queryInterface(iid, obj);
    }
    // Counting goes through UView in both directions, so a reference taken through the controller
    // interface and one taken through the view add up in a single count.
    std::uint32_t addRef() override { return UView::addRef(); }
    std::uint32_t release() override { return UView::release(); }
    std::int32_t handleMessage(FMessage*) override { return 0; }
    UValue* findValue(const char*) override { return nullptr; }
    bool supports(const char*) override { return false; }
    IController* getSubController(const char*) override { return nullptr; }
    UView* createView(UIElement*, UIWizard*) override { return nullptr; }
    UView* viewCreated(UView* made, UIElement*) override { return made; }
    void templateViewCreated(UView*, UIElement*) override {}
    void notify(CmObject*, std::int32_t) override {}
};

// Taking a reference returns the raised count, so the count before is one less: with a single
// holder addRef gives 2 and the result is 1. The object needs a holder already, or the release
// here would destroy it.
std::uint32_t countOf(FObject* object)
{
    const std::uint32_t count = object->addRef();
    object->release();
    return count - 1;
}

} // namespace

TEST_F(BaseViewTest, TheViewBuilderMakesABaseViewOfWhatTheTemplateSays)
{
    SharedRef<RecordingController> owner(new RecordingController);
    SharedRef<UIWizard> wizard(new UIWizard);
    // A description that does not load ends the test at once with the parser's message, as the
    // builder would have no template to work from.
    ASSERT_TRUE(wizard->loadDescriptionText(
        "<template name=\"Setup\" title=\"Setup\" size=\"0,0,120,40\" style=\"windowstyle sizable\""
        " sizelimit=\"100,30,400,300\" view-style=\"focusController\" background=\"#102030\"/>"))
        << wizard->getErrorText().text8();
    UIViewBuilder builder(*wizard);
    SharedRef<UView> built(builder.buildTemplate("Setup", owner.get()));
    ASSERT_NE(built.get(), nullptr);
    auto* view = dynamic_cast<UBaseView*>(built.get());
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->getNameText(), "Setup");
    EXPECT_EQ(view->getWindowStyle(), 0xFDu | UWindow::kSizable);
    // The four numbers keep their order and become left, top, right and bottom of the limits
    // rectangle.
    EXPECT_EQ(view->getSizeLimits(), Rect(100, 30, 400, 300));
    EXPECT_TRUE(view->getFlags() & UBaseView::kControllerFocus);
    ASSERT_NE(view->getStyle(), nullptr);
    // Colour channels are 16 bits wide and a byte of the text goes into the upper half: 0x10
    // becomes 0x1000.
    EXPECT_EQ(view->getStyle()->getColor(), RgbColor(0x1000, 0x2000, 0x3000));
    EXPECT_EQ(view->getController(), owner.get());
    // A plain base view keeps its state under the name of its controller's class.
    EXPECT_STREQ(view->getDefaultsName().text8(), owner->className());
}

// The window a template's view is put in is handed the template's flag
// word; a view of no template leaves the window's alone.
TEST_F(BaseViewTest, TheWindowOfATemplatesViewGetsTheTemplatesFlag)
{
    SharedRef<UIWizard> wizard(new UIWizard);
    // Kept so that the wizard made here is current only while the cases run; the line at the end
    // of the test puts the earlier one back.
    UIWizard* previous = UIWizard::current();
    UIWizard::setCurrent(wizard.get());
    ASSERT_TRUE(wizard->loadDescriptionText("<template name=\"Flagged\" size=\"0,0,120,40\""
                                            " view-style=\"focusController\"/>"
                                            "<template name=\"Plain\" size=\"0,0,120,40\"/>"))
        << wizard->getErrorText().text8();
    struct Case
    {
        const char* name;
        std::uint32_t flag;
    };
    // "Flagged" names a template with the focusController style and gets 1. "Plain" names one
    // without it, and "Unknown" names none in the description; both get 0.
    const Case cases[] = {{"Flagged", 1}, {"Plain", 0}, {"Unknown", 0}, {"", 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 120, 40), 0, u"Content"));
        // The view is made by hand and not by a builder, so this name is its only link to the
        // template. It is set before the view goes into the panel, which takes over the flag.
        view->setTemplateName(test.name);
        EXPECT_EQ(view->getTemplateFlag(), test.flag);
        UPanel* panel = panelAround(view);
        EXPECT_EQ(panel->getTemplateFlag(), test.flag);
        panel->closeNow();
    }
    UIWizard::setCurrent(previous);
}

TEST_F(BaseViewTest, AloneInItsWindowItStandsForTheWindowAndNotBesideAnotherView)
{
    // Both rounds make the same calls on the view. The second view in the panel is the only
    // difference, and it decides whether the calls reach the window.
    for (const bool alone : {true, false})
    {
        SCOPED_TRACE(alone ? "alone" : "beside another view");
        SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 200, 100), 0, u"Content"));
        UPanel* panel = panelAround(view);
        if (!alone)
            panel->addView(new UView(Rect(0, 0, 10, 10)));
        // Limits and size are noted before the calls, because in the round with another view the
        // window must still have exactly these.
        Rect limitsBefore;
        panel->getSizeLimits(limitsBefore);
        Point sizeBefore;
        panel->getSize(sizeBefore);

        view->setWindowTitle(u"Renamed");
        view->setSize(Point(150, 90));
        view->setSizeLimits(Rect(90, 40, 500, 400));
        view->setWindowRect(Rect(5, 6, 70, 80));
        view->setPosition(Point(30, 40));

        EXPECT_EQ(view->getWindowIfFilled(), alone ? panel : nullptr);
        EXPECT_EQ(String(panel->getTitle()).text8(), std::string(alone ? "Renamed" : "Panel"));
        Point size;
        panel->getSize(size);
        EXPECT_EQ(size, alone ? Point(150, 90) : sizeBefore);
        Rect limits;
        panel->getSizeLimits(limits);
        EXPECT_EQ(limits, alone ? Rect(90, 40, 500, 400) : limitsBefore);
        EXPECT_EQ(panel->getGivenBoundsRect(), alone ? Rect(5, 6, 70, 80) : Rect());
        // The view remembers the rectangle in both rounds, even when the panel was not given it.
        // The windowizing test below relies on this: it sets a rectangle first and finds it in the
        // window made later.
        EXPECT_EQ(view->getWindowRect(), Rect(5, 6, 70, 80));
        Point position;
        view->getPosition(position);
        EXPECT_EQ(position, Point(30, 40));
        // Compares two truth values: the frame must start at (30, 40) when the view is alone and
        // must not when it has company. The panel is made at (100, 100), so a match can only come
        // from setPosition.
        EXPECT_EQ(Point(panel->getFrame().left, panel->getFrame().top) == Point(30, 40), alone);
        panel->closeNow();
    }
}

TEST_F(BaseViewTest, AViewAsControllerLeavesNone)
{
    SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 10, 10), 0, nullptr));
    SharedRef<RecordingController> owner(new RecordingController);
    view->setController(owner.get());
    EXPECT_EQ(view->getController(), owner.get());
    // A view offering itself as controller replaces the one there and is not kept.
    SharedRef<ControllingView> controllingView(new ControllingView);
    view->setController(controllingView.get());
    EXPECT_EQ(view->getController(), nullptr);
    // The view held a second reference while the owner was its controller. A count of 1 shows that
    // it gave that up when the owner was replaced, leaving only the SharedRef of this test.
    EXPECT_EQ(countOf(owner.get()), 1u);
}

TEST_F(BaseViewTest, WindowizedViewsMoveBetweenWindowsOfTheirOwnAndRememberTheKind)
{
    SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 200, 100), UWindow::kTitle, u"Tool"));
    // Set before the first setWindowized, because the kind is stored under this name and
    // storedState looks for it there.
    view->setDefaultsName("BaseViewWindowized");
    view->setWindowTitle(u"Tool");
    view->setWindowRect(Rect(1, 2, 30, 40));

    UWindow* panel = view->setWindowized(UBaseView::kPanelWindow, false, true, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindowType(), UWindow::kPanel);
    EXPECT_EQ(view->getWindowIfFilled(), panel);
    Rect limits;
    panel->getSizeLimits(limits);
    // The test never gave the view size limits, so these are the ones a window of its own gets by
    // default.
    EXPECT_EQ(limits, Rect(80, 20, 10000, 10000));
    EXPECT_EQ(panel->getGivenBoundsRect(), Rect(1, 2, 30, 40));
    EXPECT_EQ(storedState("BaseViewWindowized"), UBaseView::kPanelWindow);
    EXPECT_EQ(view->getWindowState(), UBaseView::kPanelWindow);

    // A popup of its own is made only for a view that is in no window.
    EXPECT_EQ(view->setWindowized(UBaseView::kPopupWindow, false, true, nullptr), nullptr);
    // The refused call changes nothing: a null result does not mean that the view has left its
    // window.
    EXPECT_EQ(view->getWindowIfFilled(), panel);

    // To a document window: the panel it leaves is closed.
    UWindow* document = view->setWindowized(UBaseView::kDocumentWindow, false, true, nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getWindowType(), UWindow::kDocument);
    EXPECT_FALSE(desktop().containsWindow(panel));
    EXPECT_EQ(storedState("BaseViewWindowized"), UBaseView::kDocumentWindow);
    idle(); // the closed panel goes

    // Back to its host: out of the window, which closes; the view is the caller's again.
    UWindow* left = view->setWindowized(UBaseView::kInHost, false, false, nullptr);
    // On the way back to the host the result is the window just left, not a new one, so a result
    // that is not null has to be read together with the kind asked for.
    EXPECT_EQ(left, document);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_FALSE(desktop().containsWindow(document));
    // The SharedRef still has its own reference, so the view lives on. Without this release the
    // view would never be destroyed.
    view->release(); // the reference removeView handed back
    idle();

    // The stored kind is the one taken next.
    UWindow* again = view->setWindowized(UBaseView::kStoredState, false, true, nullptr);
    ASSERT_NE(again, nullptr);
    // The document kind was stored when that window was made. Finding it here shows that going
    // back to the host did not overwrite it.
    EXPECT_EQ(again->getWindowType(), UWindow::kDocument);
    again->closeNow();
}

// A view windowized by its stored kind offers "Always on Top" in its
// context menu, which switches between a document window and a panel.
TEST_F(BaseViewTest, AlwaysOnTopSwitchesBetweenDocumentWindowAndPanel)
{
    SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 200, 100), UWindow::kTitle, u"Tool"));
    view->setDefaultsName("BaseViewAlwaysOnTop");
    // Sends the view a context menu request and returns its answer with a mark for the item: 0 for
    // no item, 1 for unchecked, 2 for checked. The menu is new on each call, so an item from an
    // earlier request cannot be counted. The item is turned into a number here because the menu is
    // released when the lambda returns.
    const auto askMenu = [&]
    {
        SharedRef<UMenu> menu(new UMenu(nullptr, 0, nullptr));
        FMessage message("ContextMenu");
        message.setObject("Menu", menu.get(), false);
        const std::int32_t answer = view->receiveMessage(&message);
        UMenuItem* item = menu->findItemByTag(UBaseView::kAlwaysOnTopTag);
        return std::pair<std::int32_t, std::int32_t>(answer, item ? (item->isChecked() ? 2 : 1) : 0);
    };
    // Windowized by an explicit kind it offers nothing.
    UWindow* panel = view->setWindowized(UBaseView::kPanelWindow, false, true, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(askMenu(), (std::pair<std::int32_t, std::int32_t>(0, 0)));
    UWindow* left = view->setWindowized(UBaseView::kInHost, false, false, nullptr);
    EXPECT_EQ(left, panel);
    view->release();
    idle();

    // Asking for the stored kind, not a named one, is what makes the view offer the item. The
    // window is still a panel, since the explicit call above stored that kind.
    UWindow* window = view->setWindowized(UBaseView::kStoredState, false, true, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getWindowType(), UWindow::kPanel);                 // the kind stored last
    EXPECT_EQ(askMenu(), (std::pair<std::int32_t, std::int32_t>(2, 2))); // checked: a panel

    FMessage select("MenuSelect");
    select.setInt("Tag", UBaseView::kAlwaysOnTopTag);
    EXPECT_EQ(view->receiveMessage(&select), 1);
    EXPECT_EQ(view->getWindowState(), UBaseView::kDocumentWindow);
    EXPECT_EQ(storedState("BaseViewAlwaysOnTop"), UBaseView::kDocumentWindow);
    // The item is still offered after the switch, now unchecked, so the view remembers that it was
    // windowized by its stored kind.
    EXPECT_EQ(askMenu(), (std::pair<std::int32_t, std::int32_t>(2, 1)));
    idle();

    EXPECT_EQ(view->receiveMessage(&select), 1);
    EXPECT_EQ(view->getWindowState(), UBaseView::kPanelWindow);
    // The same message with a tag that is not the view's command is answered with 0, that is, not
    // taken.
    select.setInt("Tag", 5);
    EXPECT_EQ(view->receiveMessage(&select), 0);
    // The window is asked for anew because the switches have moved the view out of the one it
    // started in.
    if (UWindow* last = view->getWindowIfFilled())
        last->closeNow();
    idle();
}

// A dialog of its own is a plain window with keyboard navigation whose
// parent window hears what it does not take, except its context menu.
TEST_F(BaseViewTest, AWindowizedDialogPassesWhatItDoesNotTakeToItsParentWindow)
{
    SharedRef<RecordingController> parentController(new RecordingController);
    // The two answers differ from each other and from 0, so a result tells whether the parent's
    // controller was reached and by which message.
    parentController->answers["Custom"] = 3;
    parentController->answers["ContextMenu"] = 4;
    auto* parentWindow = new UDocWindow(Rect(0, 0, 400, 300), UWindow::kTitle, u"Parent");
    parentWindow->setController(parentController.get());
    parentWindow->show();

    SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 200, 100), UWindow::kTitle, u"Options"));
    view->setDefaultsName("BaseViewDialog");
    UWindow* dialog = view->setWindowized(UBaseView::kDialogWindow, false, true, parentWindow);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isTypeOf("UDialog", false));
    EXPECT_EQ(dialog->getWindowType(), UWindow::kDocument);
    EXPECT_TRUE(dialog->hasStyle(UWindow::kKeyboardNavigation));
    EXPECT_EQ(dialog->getParentWindow(), parentWindow);
    // The view's state and the window's type are separate values: a dialog reports the document
    // type as a window, while the view and the defaults keep the dialog kind.
    EXPECT_EQ(view->getWindowState(), UBaseView::kDialogWindow);
    EXPECT_EQ(storedState("BaseViewDialog"), UBaseView::kDialogWindow);

    FMessage custom("Custom");
    // The view has no controller here, so 3 can only have come from the controller of the parent
    // window.
    EXPECT_EQ(dialog->receiveMessage(&custom), 3);
    FMessage menu("ContextMenu");
    EXPECT_EQ(dialog->receiveMessage(&menu), 0);
    EXPECT_FALSE(parentController->got("ContextMenu"));

    // Like a popup, a dialog is made only for a view that is in no window.
    EXPECT_EQ(view->setWindowized(UBaseView::kDialogWindow, false, true, nullptr), nullptr);
    dialog->closeNow();
    parentWindow->closeNow();
}

TEST_F(BaseViewTest, TheInnermostBaseViewWithControllerFocusOnAClickClaimsTheWindow)
{
    SharedRef<RecordingController> outerController(new RecordingController);
    SharedRef<RecordingController> innerController(new RecordingController);
    SharedRef<RecordingController> plainController(new RecordingController);
    SharedRef<UBaseView> outer(new UBaseView(Rect(0, 0, 200, 100), 0, nullptr));
    outer->setController(outerController.get());
    outer->enableControllerFocus();
    auto* inner = new UBaseView(Rect(10, 10, 60, 60), 0, nullptr);
    inner->setController(innerController.get());
    inner->enableControllerFocus();
    auto* plain = new UBaseView(Rect(100, 10, 150, 60), 0, nullptr);
    plain->setController(plainController.get());
    outer->addView(inner);
    outer->addView(plain);
    UPanel* panel = panelAround(outer);

    struct Case
    {
        const char* where;
        Point point;
        IController* claimed;
    };
    // The inner view covers 10 to 60 both ways and holds (20, 20). The plain view spans 100 to 150
    // across and holds (110, 20); it has a controller but did not enable the focus, so the claim
    // passes up to the outer view. (180, 80) lies in neither.
    const Case cases[] = {
        {"in the inner view", Point(20, 20), innerController.get()},
        {"in a view without controller focus", Point(110, 20), outerController.get()},
        {"in the outer view alone", Point(180, 80), outerController.get()},
    };
    for (const Case& test : cases)
    {
        // Cleared before each click, since the last two cases expect the same controller and a
        // claim left over from one would satisfy the other.
        panel->setFocusController(nullptr);
        Point local = test.point;
        outer->onMouseDown(local);
        EXPECT_EQ(panel->getFocusController(), test.claimed) << test.where;
    }
    // Hiding the view gives its claim up.
    outer->hide();
    // The last click left the outer controller in place, so null here is the work of hide.
    EXPECT_EQ(panel->getFocusController(), nullptr);
    panel->closeNow();
}

// A control that acts without a click through the views (a native scroll
// bar) claims the window for the nearest base view above it that takes the
// focus for its controller, as a click there would.
TEST_F(BaseViewTest, AControlActingOnItsOwnClaimsTheWindowForTheNearestBaseViewThatTakesIt)
{
    SharedRef<RecordingController> outerController(new RecordingController);
    SharedRef<RecordingController> innerController(new RecordingController);
    SharedRef<RecordingController> plainController(new RecordingController);
    SharedRef<UBaseView> outer(new UBaseView(Rect(0, 0, 200, 100), 0, nullptr));
    outer->setController(outerController.get());
    outer->enableControllerFocus();
    auto* inner = new UBaseView(Rect(10, 10, 60, 60), 0, nullptr);
    inner->setController(innerController.get());
    inner->enableControllerFocus();
    auto* plain = new UBaseView(Rect(100, 10, 150, 60), 0, nullptr);
    plain->setController(plainController.get());
    auto* inInner = new UControl(Rect(0, 0, 20, 20), nullptr, nullptr, 0);
    inner->addView(inInner);
    auto* inPlain = new UControl(Rect(0, 0, 20, 20), nullptr, nullptr, 0);
    plain->addView(inPlain);
    // Lies clear of the inner and the plain view and is added to the outer view directly, so the
    // outer view is the first base view above it.
    auto* inOuter = new UControl(Rect(170, 70, 190, 90), nullptr, nullptr, 0);
    outer->addView(inner);
    outer->addView(plain);
    outer->addView(inOuter);
    UPanel* panel = panelAround(outer);

    struct Case
    {
        const char* where;
        UControl* control;
        IController* claimed;
    };
    const Case cases[] = {
        {"in the inner view", inInner, innerController.get()},
        {"in a view without controller focus", inPlain, outerController.get()},
        {"in the outer view alone", inOuter, outerController.get()},
    };
    for (const Case& test : cases)
    {
        panel->setFocusController(nullptr);
        // No point is passed: the search starts at the control and climbs through its parents, so
        // only the nesting of the views decides who claims.
        test.control->updateEnclosingBaseView();
        EXPECT_EQ(panel->getFocusController(), test.claimed) << test.where;
    }

    // Without any base view that takes the focus nothing is claimed.
    outer->setController(nullptr);
    panel->setFocusController(nullptr);
    inPlain->updateEnclosingBaseView();
    EXPECT_EQ(panel->getFocusController(), nullptr);
    panel->closeNow();
}

TEST_F(BaseViewTest, MessagesGoToTheControllerUnlessTheViewStandsForItsWindow)
{
    SharedRef<RecordingController> owner(new RecordingController);
    owner->answers["Custom"] = 7;
    SharedRef<UBaseView> view(new UBaseView(Rect(0, 0, 200, 100), 0, nullptr));
    view->setController(owner.get());
    UPanel* panel = panelAround(view);
    FMessage custom("Custom");
    EXPECT_EQ(view->receiveMessage(&custom), 0); // it stands for the window: handled as an object
    panel->addView(new UView(Rect(0, 0, 10, 10)));
    // The second view in the panel ends the standing for the window, so the same message now
    // reaches the controller, whose answer 7 comes back.
    EXPECT_EQ(view->receiveMessage(&custom), 7);
    // The window's own controller has had its say already.
    panel->setController(owner.get());
    owner->received.clear();
    FMessage pane("SetActivePane");
    // One controller serves both the window and the view here. The view answers 1 without passing
    // the message on, or that controller could hear it twice.
    EXPECT_EQ(view->receiveMessage(&pane), 1);
    EXPECT_FALSE(owner->got("SetActivePane"));
    panel->closeNow();
}
