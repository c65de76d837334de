#pragma once

// UCommonDialog: the small modal prompt that asks the user for one value: a
// text (or a password), a text with a list of choices, an integer, a number,
// or a name and a password (askText and the other ask functions below). The
// dialog owns a small value container (title, prompt type, prompt and the
// user's input) that is the controller of its content. When the current UI
// description has the template "CommonDialog", that template is the content,
// so a skin restyles every prompt; its views named "title" and "userinput"
// are the title shown and the field the user types into. Otherwise each ask
// function lays its fields out itself.
//
// The OK button (tag 1) accepts and closes the dialog; Cancel (tag -1),
// Escape and the close box close it without accepting. The caller's outputs
// change only when the dialog was accepted.
//
// Passwords: the prompt's own copies of a password (the field's value, the
// texts it is read into) are wiped as soon as the answer was handed over;
// the caller's output holds the password from then on.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/shell/umodaldialog.h"

#include <cstdint>

class UValue;
class UValueContainer;

class UCommonDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UCommonDialog, UModalDialog)

    // Tags of the dialog's values: "title", "type", "prompt" and "userinput".
    static constexpr std::int32_t kTitleTag = 2000;
    static constexpr std::int32_t kTypeTag = 2001;
    static constexpr std::int32_t kPromptTag = 2002;
    static constexpr std::int32_t kUserInputTag = 2003;
    // Prompt types.
    static constexpr std::int32_t kTextPrompt = 2;
    static constexpr std::int32_t kPasswordPrompt = 4;
    // The template of the skin's prompts.
    static constexpr const char* kTemplateName = "CommonDialog";

    // With the template, the window takes the template's style (marked
    // 0x80000000) when it has one and the built view becomes the content,
    // the dialog sized to it; without it, styleFlags | 0x800420F0 and no
    // content yet.
    UCommonDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title, std::int32_t type,
                  const char16_t* prompt);
    // A copy with copies of the values and without content views.
    UCommonDialog(const UCommonDialog& other);
    ~UCommonDialog() override;
    CmObject* clone() const override { return new UCommonDialog(*this); }

    // OK (tag 1) accepts and closes; Cancel (tag -1) closes.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Fits the title view to its text and the dialog around the difference;
    // the input takes the keyboard.
    bool attached(UView* parent) override;

    // The user input view shows and edits the string value (counted by the
    // view) and takes the focus.
    void setUserInput(UValue* value);
    // The view takes the keyboard when the dialog is shown.
    void focusInput(UView* view);
    // The input's focus, posted to the dialog as it is shown.
    std::int32_t receiveMessage(FMessage* message) override;
    void forgetView(UView* view) override;

    [[nodiscard]] bool isAccepted() const { return accepted; }
    // True when the template made the content.
    [[nodiscard]] bool hasTemplateContent() const { return templateContent; }
    UValueContainer* getValues() const;
    UView* getUserInputView() const { return userInputView; }
    UView* getTitleView() const { return titleView; }

    // The content's frame inside the margins above the button row, for the
    // ask functions' own layouts (dialog coordinates).
    Rect contentArea() const;
    // The window scheme's metrics the layouts use: margin, button-row height
    // and field height.
    std::int32_t margin() const;
    std::int32_t buttonRowHeight() const;
    std::int32_t fieldHeight() const;

private:
    class Values;
    friend class Values;

    void viewBuilt(UView* view, const char* name);

    bool accepted = false;
    bool templateContent = false;
    Values* values; // owned; the dialog's controller
    UView* userInputView = nullptr;
    UView* titleView = nullptr;
    UView* inputView = nullptr; // the view that takes the keyboard
};

// The ask functions: each runs a prompt and answers only what was accepted.
// Text and password prompts answer whether OK was pressed and change text
// only then; askInteger and askFloat answer the entered value, or 0 when
// cancelled.
[[nodiscard]] bool askText(const char16_t* title, const char16_t* prompt, const char16_t* defaultText,
                           String& text, bool password = false);
[[nodiscard]] bool askPassword(const char16_t* title, const char16_t* prompt, const char16_t* defaultText,
                               String& text);
// The entries of options (from its minimum to its maximum) are offered in
// a drop-down beside the field.
[[nodiscard]] bool askTextWithOption(const char16_t* title, const char16_t* prompt,
                                     const char16_t* defaultText, String& text, UValue* options);
// Within the range of rangeValue (its minimum and maximum); flags are
// given to the value that is edited.
[[nodiscard]] std::int32_t askInteger(const char16_t* title, const char16_t* prompt, std::int32_t value,
                                      UValue* rangeValue, std::uint32_t flags);
[[nodiscard]] float askFloat(const char16_t* title, const char16_t* prompt, float value, float minimum,
                             float maximum);
// The caption (may be null) above a name and a password field.
[[nodiscard]] bool askLogin(const char16_t* title, const char16_t* caption, const char16_t* defaultName,
                            const char16_t* defaultPassword, String& name, String& password);
