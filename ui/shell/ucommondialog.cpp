#include "ui/shell/ucommondialog.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/translatedtext.h"
#include "ui/controls/ucombobox.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/upassworddisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/uvaluecontainer.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kDefaultStyle = 0x800420F0;
// Posted to the dialog when it is shown: the input takes the keyboard.
constexpr const char* kFocusInputMessage = "focusInput";
constexpr std::uint32_t kTemplateStyleMark = 0x80000000;
// Fields of the prompts: a border, the title beside the field, and an
// edit that ends with Return or Escape.
constexpr std::uint32_t kTextFieldStyle = 0x20011;
constexpr std::uint32_t kLoginFieldStyle = 0x1;
constexpr std::uint32_t kValueBoxStyle = 0x20001;
// The field of a text with choices: bordered, its title at the left and the
// field across the rest, up to the drop-down arrow.
constexpr std::uint32_t kChoiceFieldStyle = UTextDisplay::kBorder | UTextDisplay::kTitleRight |
                                            UTextDisplay::kSizeDisplay;
constexpr std::int32_t kFieldTextWidth = 150;
// The width of a number box's display area: the arrows and the title come
// beside it, and the box fits its frame to them.
constexpr std::int32_t kIntegerDisplayWidth = 45;
constexpr std::int32_t kFloatDisplayWidth = 60;
// Where every prompt opens.
const Point kPromptPosition(150, 150);

UITemplateElement* findPromptTemplate()
{
    UIWizard* wizard = UIWizard::instance();
    UIDescription* description = wizard ? wizard->getDescription() : nullptr;
    UIElement* found = description ? description->findTemplate(UCommonDialog::kTemplateName) : nullptr;
    if (!found || found->getType() != UITemplateElement::kType)
        return nullptr;
    return static_cast<UITemplateElement*>(found);
}

std::uint32_t promptStyle(std::uint32_t styleFlags)
{
    UITemplateElement* element = findPromptTemplate();
    if (element && element->style != 0)
        return element->style | kTemplateStyleMark;
    return styleFlags | kDefaultStyle;
}

Rect promptFrame(std::int32_t width, std::int32_t height)
{
    return Rect(kPromptPosition.x, kPromptPosition.y, kPromptPosition.x + width, kPromptPosition.y + height);
}

// A text value's text into out.
void readText(UValue* value, String& out)
{
    if (value)
        value->toString(out);
}

// A password value is emptied and its text overwritten once the answer is
// out.
void wipePassword(UStringValue* value)
{
    if (value)
        value->wipeText();
}

// The number of askInteger, which takes the caller's value flags.
class PromptIntValue : public UIntValue
{
public:
    PromptIntValue(std::int32_t minimum, std::int32_t maximum, std::uint32_t flags) : UIntValue(minimum, maximum)
    {
        if (flags)
            setFlag(flags, true);
    }
};

const TranslatedText nameText("Name");
const TranslatedText passwordText("Password");
} // namespace

// The dialog's values; it is the controller of the dialog's content and
// tells the dialog of the views the template makes.
class UCommonDialog::Values : public UValueContainer
{
public:
    explicit Values(UCommonDialog& owner) : owner(&owner) {}
    Values(const Values& other) : UValueContainer(other) {}

    UView* viewCreated(UView* view, UIElement* element) override
    {
        if (owner && view && element)
            owner->viewBuilt(view, element->getName8());
        return view;
    }

    void forgetOwner() { owner = nullptr; }

private:
    UCommonDialog* owner = nullptr;
};

UCommonDialog::UCommonDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title,
                             std::int32_t type, const char16_t* prompt)
    : UModalDialog(frame, promptStyle(styleFlags), title), values(new Values(*this))
{
    setController(values);
    values->addStringValue(nullptr, kTitleTag, "title")->setString(title ? title : u"");
    values->addIntValue(0, kPasswordPrompt, nullptr, kTypeTag, "type")->setValue(type);
    values->addStringValue(nullptr, kPromptTag, "prompt")->setString(prompt ? prompt : u"");
    values->addStringValue(nullptr, kUserInputTag, "userinput");

    if (!findPromptTemplate())
        return;
    UView* content = nullptr;
    {
        UIViewBuilder builder(*UIWizard::instance());
        content = builder.buildTemplate(kTemplateName, values);
    }
    if (!content)
        return;
    templateContent = true;
    if (this->styleFlags & kNoMargins)
        setTransparentColorByName("windowTransparency");
    content->setAttachment(kAttachAll);
    addView(content);
    sizeToFit(0, 0);
    placeOnScreen();
}

UCommonDialog::UCommonDialog(const UCommonDialog& other)
    : UModalDialog(other), values(new Values(*other.values))
{
    setController(values);
}

UCommonDialog::~UCommonDialog()
{
    values->forgetOwner();
    // The values are released after the views that show them.
    removeAllViews();
    setController(nullptr);
    values->release();
}

UValueContainer* UCommonDialog::getValues() const
{
    return values;
}

void UCommonDialog::viewBuilt(UView* view, const char* name)
{
    if (!name)
        return;
    if (std::strcmp(name, "title") == 0)
        titleView = view;
    else if (std::strcmp(name, "userinput") == 0)
        userInputView = view;
}

void UCommonDialog::updateFrom(CmObject* changed, std::int32_t)
{
    if (!changed || !changed->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changed);
    if (value->getValue() <= 0)
        return;
    if (value->getTag() == kOkTag)
    {
        accepted = true;
        closeNow();
    }
    else if (value->getTag() == kCancelTag)
        close();
}

bool UCommonDialog::attached(UView* parentView)
{
    const bool answer = UModalDialog::attached(parentView);
    // The input takes the keyboard once the dialog has its native window.
    // The modal run gives the dialog window the keyboard as it starts; the
    // input takes it once the run is under way.
    if (inputView)
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(this, new FMessage(kFocusInputMessage), true);
    if (titleView && titleView->isDescendantOf(this))
    {
        const std::int32_t before = titleView->getFrame().width();
        titleView->sizeToFit(0, 0);
        const std::int32_t grown = titleView->getFrame().width() - before;
        if (grown != 0)
        {
            Rect outer = getFrame();
            outer.left -= grown / 2;
            outer.right += grown - grown / 2;
            setFrame(outer, true);
        }
    }
    return answer;
}

void UCommonDialog::setUserInput(UValue* value)
{
    if (!userInputView || !userInputView->isTypeOf("UControl", true))
        return;
    static_cast<UControl*>(userInputView)->setValueObject(value);
    focusInput(userInputView);
}

void UCommonDialog::focusInput(UView* view)
{
    inputView = view;
    setFocusView(view);
}

std::int32_t UCommonDialog::receiveMessage(FMessage* message)
{
    if (message && message->isNamed(kFocusInputMessage))
    {
        if (inputView && isAttached())
            inputView->takeFocus();
        return 1;
    }
    return UModalDialog::receiveMessage(message);
}

void UCommonDialog::forgetView(UView* view)
{
    if (view && inputView && (inputView == view || inputView->isDescendantOf(view)))
        inputView = nullptr;
    UModalDialog::forgetView(view);
}

std::int32_t UCommonDialog::margin() const
{
    UScheme* scheme = const_cast<UCommonDialog*>(this)->getScheme();
    return scheme ? scheme->getMetric(UScheme::kMargin) : 0;
}

std::int32_t UCommonDialog::buttonRowHeight() const
{
    UScheme* scheme = const_cast<UCommonDialog*>(this)->getScheme();
    return scheme ? scheme->getMetric(UScheme::kButtonHeight) : 0;
}

std::int32_t UCommonDialog::fieldHeight() const
{
    UScheme* scheme = const_cast<UCommonDialog*>(this)->getScheme();
    return scheme ? scheme->getMetric(UScheme::schemeMetricIndex("datafieldheight")) : 0;
}

Rect UCommonDialog::contentArea() const
{
    const std::int32_t m = margin();
    return Rect(m, m, getWidth() - m, getHeight() - buttonRowHeight() - 2 * m);
}

namespace
{
// A prompt of the ask functions, released when the ask ends.
class Prompt
{
public:
    Prompt(std::int32_t width, std::int32_t height, const char16_t* title, std::int32_t type,
           const char16_t* prompt)
        : dialog(new UCommonDialog(promptFrame(width, height), 0, title, type, prompt))
    {
    }
    ~Prompt() { dialog->release(); }
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;

    UCommonDialog* operator->() const { return dialog; }
    UCommonDialog& get() const { return *dialog; }

    // A frame view over the content area, attached on all sides, that the
    // caller fills; borrowed.
    UView* addFrameView()
    {
        auto* frame = new UFrame(dialog->contentArea(), UFrame::kWorkArea, nullptr);
        frame->setAttachment(UView::kAttachAll);
        dialog->addView(frame);
        return frame;
    }

    // A field of field height across the frame view at the margin, at y,
    // or centred vertically when y is negative.
    Rect fieldRect(UView* frame, std::int32_t y) const
    {
        const std::int32_t m = dialog->margin();
        const std::int32_t height = dialog->fieldHeight();
        const std::int32_t top = y >= 0 ? y : (frame->getHeight() - height) / 2;
        return Rect(m, top, frame->getWidth() - m, top + height);
    }

    // The field of a number box, centred vertically at the margin, whose
    // display area is displayWidth wide beside the box's arrows.
    Rect numberFieldRect(UView* frame, std::int32_t displayWidth) const
    {
        Rect field = fieldRect(frame, -1);
        field.right = field.left + displayWidth + UValueBox::kArrowWidth;
        return field;
    }

    // The standard buttons, the focus on the input, the modal run; whether
    // it was accepted.
    bool run(UView* input)
    {
        dialog->addStandardButtons(UModalDialog::kOkTag, UModalDialog::kCancelTag, nullptr);
        if (input)
            dialog->focusInput(input);
        dialog->runModal();
        return dialog->isAccepted();
    }

    // run, then the typed text into text when accepted; a password is wiped
    // from the value either way. Releases input.
    bool runForText(UView* focus, UStringValue* input, bool password, String& text)
    {
        const bool accepted = run(focus);
        if (accepted)
            readText(input, text);
        if (password)
            wipePassword(input);
        input->release();
        return accepted;
    }

private:
    UCommonDialog* dialog;
};

void addField(UView* frame, UView* field)
{
    field->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    frame->addView(field);
}

// A number box keeps its size: its display area, arrows and title.
void addNumberField(UView* frame, UView* box)
{
    box->setAttachment(UView::kAttachLeft);
    frame->addView(box);
}
} // namespace

bool askText(const char16_t* title, const char16_t* prompt, const char16_t* defaultText, String& text,
             bool password)
{
    Prompt dialog(350, 90, title,
                  password ? UCommonDialog::kPasswordPrompt : UCommonDialog::kTextPrompt, prompt);
    const std::int32_t height = dialog->getHeight();
    dialog->setSizeLimits(Rect(300, height, 1000, height));

    if (dialog->hasTemplateContent())
    {
        auto* input = new UStringValue(text.text16());
        dialog->setUserInput(input);
        return dialog.runForText(dialog->getUserInputView(), input, password, text);
    }

    UView* frame = dialog.addFrameView();
    auto* input = new UStringValue(defaultText ? defaultText : u"");
    const Rect field = dialog.fieldRect(frame, -1);
    UTextEdit* edit = password ? new UPasswordDisplay(field, kTextFieldStyle, input, prompt, kFieldTextWidth)
                               : new UTextEdit(field, kTextFieldStyle, input, prompt, kFieldTextWidth);
    addField(frame, edit);
    return dialog.runForText(edit, input, password, text);
}

bool askPassword(const char16_t* title, const char16_t* prompt, const char16_t* defaultText, String& text)
{
    return askText(title, prompt, defaultText, text, true);
}

bool askTextWithOption(const char16_t* title, const char16_t* prompt, const char16_t* defaultText, String& text,
                       UValue* options)
{
    Prompt dialog(350, 90, title, UCommonDialog::kTextPrompt, prompt);
    const std::int32_t m = dialog->margin();
    const std::int32_t height = dialog->fieldHeight();
    const std::int32_t above = dialog->getHeight() - dialog->buttonRowHeight() - 2 * m;
    const std::int32_t top = (above - height) / 2;
    auto* input = new UStringValue(defaultText ? defaultText : u"");
    auto* combo = new UComboBox(Rect(m, top, dialog->getWidth() - m, top + height), kChoiceFieldStyle, input,
                                options, prompt, -1);
    combo->setTextAlign(UTextDisplay::kAlignLeft);
    combo->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    dialog->addView(combo);
    const bool accepted = dialog.run(combo->getTextEdit());
    if (accepted)
        readText(input, text);
    input->release();
    return accepted;
}

std::int32_t askInteger(const char16_t* title, const char16_t* prompt, std::int32_t value, UValue* rangeValue,
                        std::uint32_t flags)
{
    Prompt dialog(250, 100, title, UCommonDialog::kTextPrompt, prompt);
    UView* frame = dialog.addFrameView();
    auto* number = rangeValue ? new PromptIntValue(rangeValue->getMin(), rangeValue->getMax(), flags)
                              : new PromptIntValue(0, 1, flags);
    number->setValue(value);
    auto* box =
        new UValueBox(dialog.numberFieldRect(frame, kIntegerDisplayWidth), kValueBoxStyle, number, prompt);
    addNumberField(frame, box);
    const bool accepted = dialog.run(box);
    const std::int32_t answer = accepted ? number->getValue() : 0;
    number->release();
    return answer;
}

float askFloat(const char16_t* title, const char16_t* prompt, float value, float minimum, float maximum)
{
    Prompt dialog(250, 100, title, UCommonDialog::kTextPrompt, prompt);
    UView* frame = dialog.addFrameView();
    auto* number = new UFloatValue(minimum, maximum);
    number->setPrecision(3);
    number->setDefaultFloat(value);
    number->setFloatValue(value, false);
    auto* box =
        new UValueBox(dialog.numberFieldRect(frame, kFloatDisplayWidth), kValueBoxStyle, number, prompt);
    addNumberField(frame, box);
    // The frame closes around the box and the dialog around the frame,
    // which keeps its fitted size meanwhile; the standard buttons widen the
    // dialog again where their row needs more.
    const std::int32_t m = dialog->margin();
    frame->sizeToFit(m, m);
    const Rect framed = frame->getFrame();
    dialog->suspendAutoLayout(true, false);
    dialog->setSize(Point(framed.right + m, framed.bottom + dialog->buttonRowHeight() + 2 * m));
    dialog->suspendAutoLayout(false, false);
    const bool accepted = dialog.run(box);
    const float answer = accepted ? number->getFloatValue() : 0.0f;
    number->release();
    return answer;
}

bool askLogin(const char16_t* title, const char16_t* caption, const char16_t* defaultName,
              const char16_t* defaultPassword, String& name, String& password)
{
    Prompt dialog(350, 90, title, UCommonDialog::kTextPrompt, caption);
    // Three rows of fields with margins around and between them.
    const std::int32_t m = dialog->margin();
    const std::int32_t f = dialog->fieldHeight();
    dialog->setSize(Point(350, dialog->buttonRowHeight() + 3 * f + 7 * m));
    UView* frame = dialog.addFrameView();
    const std::int32_t row = f + m;
    if (caption && *caption)
        addField(frame, new ULabel(dialog.fieldRect(frame, m), caption, ULabel::kAlignLeft, 0));
    auto* nameValue = new UStringValue(defaultName ? defaultName : u"");
    auto* passwordValue = new UStringValue(defaultPassword ? defaultPassword : u"");
    auto* nameEdit = new UTextEdit(dialog.fieldRect(frame, m + row), kLoginFieldStyle, nameValue,
                                   nameText.text(), kFieldTextWidth);
    addField(frame, nameEdit);
    addField(frame, new UPasswordDisplay(dialog.fieldRect(frame, m + 2 * row), kLoginFieldStyle,
                                         passwordValue, passwordText.text(), kFieldTextWidth));
    const bool accepted = dialog.run(nameEdit);
    if (accepted)
    {
        readText(nameValue, name);
        readText(passwordValue, password);
    }
    wipePassword(passwordValue);
    nameValue->release();
    passwordValue->release();
    return accepted;
}
