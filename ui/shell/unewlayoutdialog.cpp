/*
 * Builds a modal dialog around one text edit and writes the typed name into the caller's layout
 * when OK is pressed. The constructor nests the edit in a frame above the standard buttons, whose
 * values report back through updateFrom. As the dialog is attached it posts a message to itself,
 * and receiveMessage answers that message by moving the keyboard to the edit.
 */
#include "ui/shell/unewlayoutdialog.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/translatedtext.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/values/uframe.h"
#include "ui/values/uvalue.h"

namespace
{
const TranslatedText workspaceNameText("Workspace Name");
const TranslatedText layoutNameText("Layout Name");

const Rect kFrame(150, 150, 500, 240);
constexpr std::uint32_t kStyle = 0x80002000;
// A border, and Return and Escape end the edit as they end the dialog.
constexpr std::uint32_t kEditStyle = UTextDisplay::kBorder | UTextEdit::kCloseOnReturnEscape;
constexpr std::int32_t kTitleWidth = 150;
// Posted to the dialog as it is shown: the modal run gives the keyboard
// to the default button as it starts, the name edit takes it afterwards.
constexpr const char* kFocusNameMessage = "focusName";
} // namespace

UNewLayoutDialog::UNewLayoutDialog(UWindowLayout& layout, const char16_t* title)
    : UModalDialog(kFrame, kStyle, title), layout(layout)
{
    UScheme* scheme = getScheme();
    // Without a scheme each metric is 0, so the layout still computes, only without margins.
    auto metric = [scheme](const char* name)
    { return scheme ? scheme->getMetric(UScheme::schemeMetricIndex(name)) : 0; };
    const std::int32_t m = metric("margin");
    // The bottom edge leaves room for the button row with one margin above and one below it:
    // height 90, button height 20 and margin 10 put it at 50.
    auto* frame = new UFrame(Rect(m, m, getWidth() - m, getHeight() - metric("buttonheight") - 2 * m),
                             UFrame::kWorkArea, nullptr);
    frame->setAttachment(kAttachAll);
    addView(frame);
    const std::int32_t height = metric("datafieldheight");
    const std::int32_t top = (frame->getHeight() - height) / 2;
    nameEdit = new UTextEdit(
        Rect(m, top, frame->getWidth() - m, top + height), kEditStyle, layout.getName().text16(),
        layout.hasFlag(UWindowLayout::kWorkspace) ? workspaceNameText.text() : layoutNameText.text(),
        kTitleWidth);
    nameEdit->setAttachment(kAttachLeft | kAttachRight);
    frame->addView(nameEdit);
    addStandardButtons(kOkTag, kCancelTag, nullptr);
    setFocusView(nameEdit);
}

void UNewLayoutDialog::updateFrom(CmObject* changed, std::int32_t)
{
    // The type is tested before the cast because the parameter is only a CmObject.
    if (!changed || !changed->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changed);
    if (value->getValue() <= 0)
        return;
    if (value->getTag() == kOkTag)
    {
        accepted = true;
        String name;
        if (nameEdit && nameEdit->getValueObject())
            nameEdit->getValueObject()->toString(name);
        // The name is stored before the dialog closes. An edit without a value object would give
        // the layout an empty name.
        layout.setName(name.text16());
        closeNow();
    }
    else if (value->getTag() == kCancelTag)
        close();
}

bool UNewLayoutDialog::attached(UView* parent)
{
    const bool answer = UModalDialog::attached(parent);
    if (nameEdit)
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(this, new FMessage(kFocusNameMessage), true);
    return answer;
}

std::int32_t UNewLayoutDialog::receiveMessage(FMessage* message)
{
    if (message && message->isNamed(kFocusNameMessage))
    {
        // The message arrives after attached has returned, so the dialog may have left the screen
        // by then.
        if (nameEdit && isAttached())
            nameEdit->takeFocus();
        return 1;
    }
    return UModalDialog::receiveMessage(message);
}
