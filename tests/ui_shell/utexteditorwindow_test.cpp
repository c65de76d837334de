// The windows that hold one text editor view: the document window and the
// panel that answer which buffer they edit, and the modal dialog in which
// a text is edited. No native editor here: the dialog keeps its text.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "teststandardbutton.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/utexteditordialog.h"
#include "ui/shell/utexteditorwindow.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <memory>

namespace
{
// Gives each test the application schemes and a maker for standard buttons, without which the
// dialog test would have no OK button of the test's kind to press.
class TextEditorWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        UStandardDialog::setStandardButtonMaker(makeTestStandardButton);
    }
    void TearDown() override
    {
        UStandardDialog::setStandardButtonMaker(nullptr);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};

// Asks a window whether it edits the given buffer and returns its answer: 1 for the buffer it
// holds, 0 for another one or for null.
std::int32_t compare(UWindow& window, UTextEditorBuffer* model)
{
    FMessage message("ModelCompare");
    message.setObject("Model", model, false);
    return window.receiveMessage(&message);
}
} // namespace

TEST_F(TextEditorWindowTest, AWindowOrPanelTellsWhetherItEditsABuffer)
{
    // Declared before the windows, so the test's references to both buffers last until the windows
    // have been released.
    SharedRef<UTextEditorBuffer> edited(new UTextEditorBuffer(true));
    SharedRef<UTextEditorBuffer> other(new UTextEditorBuffer(true));
    const UFont font(UFont::kCourierFace, 10);
    // The windows are given up by release() rather than delete, so each pointer carries a deleter;
    // a lambda without captures fits the function pointer type.
    std::unique_ptr<UWindow, void (*)(UWindow*)> windows[] = {
        {new UTextEditorWindow(Rect(10, 10, 410, 310), u"Notes", edited.get(), UTextEditorView::kWordWrap,
                               &font),
         [](UWindow* w) { w->release(); }},
        {new UTextEditorPanel(Rect(10, 10, 410, 310), u"Notes", edited.get(), 0, nullptr),
         [](UWindow* w) { w->release(); }},
    };
    for (auto& window : windows)
    {
        EXPECT_EQ(window->getStyleFlags(), UTextEditorWindow::kWindowStyle);
        UView* first = window->getFirstSubView();
        ASSERT_TRUE(first && first->isTypeOf("UTextEditorView", true));
        auto* view = static_cast<UTextEditorView*>(first);
        EXPECT_EQ(view->getBuffer(), edited.get());
        // The view fills the window: 410 - 10 is 400 wide and 310 - 10 is 300 high, starting at
        // the window's own origin.
        EXPECT_EQ(view->getFrame(), Rect(0, 0, 400, 300));
        EXPECT_EQ(view->getAttachment(), UView::kAttachAll);
        EXPECT_EQ(window->getFocusView(), view);

        EXPECT_EQ(compare(*window, edited.get()), 1);
        EXPECT_EQ(compare(*window, other.get()), 0);
        EXPECT_EQ(compare(*window, nullptr), 0);
    }
    // The cast relies on the order of the array, where the document window comes first and the
    // panel second.
    auto* document = static_cast<UTextEditorWindow*>(windows[0].get());
    EXPECT_TRUE(document->getEditorView()->hasStyle(UTextEditorView::kWordWrap));
    EXPECT_EQ(document->getEditorView()->getFont().getSize(), 10);
    const UFont larger(UFont::kCourierFace, 14);
    document->setFont(larger);
    EXPECT_EQ(document->getEditorView()->getFont().getSize(), 14);
    // The panel was made without a font or style flags; its style still has a white background.
    EXPECT_EQ(windows[1]->getStyle()->getColor().toColorRef(), RGB(255, 255, 255));
}

TEST_F(TextEditorWindowTest, TheDialogEditsItsTextWithinTheMarginAndEndsAcceptedOnOk)
{
    UScheme* scheme = UScheme::getDefault();
    ASSERT_TRUE(scheme);
    const std::int32_t margin = scheme->getMetric(UScheme::schemeMetricIndex("margin"));
    auto* dialog = new UTextEditorDialog(Rect(0, 0, 300, 200), u"Comment", UTextEditorView::kWordWrap);
    UTextEditorView* view = dialog->getEditorView();
    ASSERT_TRUE(view);
    // One margin is left free on each side, so the view loses two in width and two in height.
    EXPECT_EQ(view->getWidth(), 300 - 2 * margin);
    EXPECT_EQ(view->getHeight(), 200 - 2 * margin);
    // The border was not asked for in the constructor call, unlike the word wrap: the dialog adds
    // it to the style it is given.
    EXPECT_TRUE(view->hasStyle(UTextEditorView::kBorder));
    EXPECT_TRUE(view->hasStyle(UTextEditorView::kWordWrap));
    Rect limits;
    dialog->getSizeLimits(limits);
    // In a limits rectangle, left and top hold the smallest width and height, here 200 by 150.
    EXPECT_EQ(limits.left, 200);
    EXPECT_EQ(limits.top, 150);

    dialog->setText(String(u"first draft"));
    EXPECT_TRUE(dialog->getText().equals16(u"first draft"));
    TestPlatformWindow::setModalStep(
        [dialog]
        {
            // The editor must already have the focus when the modal loop takes its first step, so
            // that typing goes to the text.
            EXPECT_EQ(UDesktop::get()->getFocusView(), dialog->getEditorView());
            UControl* ok = UModalDialog::findControlByTag(dialog, UStandardDialog::kOkTag);
            ASSERT_TRUE(ok);
            ok->getValueObject()->editIntValue(1);
        });
    // Returns once the step has pressed OK. The dialog outlives the run, so its outcome and text
    // can still be read until the release below.
    dialog->runModal();
    EXPECT_FALSE(dialog->isCancelled());
    EXPECT_TRUE(dialog->getText().equals16(u"first draft"));
    dialog->release();
}
