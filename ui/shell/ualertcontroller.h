#pragma once

// UAlertController: the controller of an alert, a small modal dialog with
// an icon, a message (or a view in its place), one to three buttons and an
// optional check box for not showing the alert again. The dialog is the
// template "AlertBox": the application's description's own when it has
// one, else the built-in one (alertboxtemplate.h). The controller answers
// what the template asks for:
//
// - values: 101 "button1" always, 102 "button2" and 103 "button3" when
//   their texts are given, 104 "notAgain" when a place for its state is
//   given, and on request the string value 100 "message" with the text;
// - conditions: "hasOwnButtons", "hasButton2", "hasButton3",
//   "hasNotAgainOption", "hasMessageView", "isWarning", "isQuestion",
//   "isInformation";
// - views: "message" (the given view, else a text view of the message that
//   grows with it, up to 800 wide, and wraps beyond, a word longer than the
//   line such as a path broken too) and "icon" (the system icon of the
//   kind, centred);
// - the button titles and the check box's default text, set on the
//   controls the builder made for those values.
//
// A button value that becomes positive (an edit or a stored change) is the
// result, 1 to 3, and closes the alert's dialog at the next idle turn; the
// check box's value is written to the caller's bool as it changes.
//
// Threads: main thread only. Other threads reach alerts through the
// main-thread relay (mainthreadrequestrelay.h).

#include "ui/values/uvaluecontainer.h"

#include <cstdint>

class UView;

class UAlertController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UAlertController, UValueContainer)

    // Alert kinds.
    static constexpr std::int32_t kWarning = 0;
    static constexpr std::int32_t kQuestion = 1;
    static constexpr std::int32_t kInformation = 2;

    // Value tags.
    static constexpr std::int32_t kMessageTag = 100;
    static constexpr std::int32_t kButton1Tag = 101;
    static constexpr std::int32_t kButton2Tag = 102;
    static constexpr std::int32_t kButton3Tag = 103;
    static constexpr std::int32_t kNotAgainTag = 104;

    // The texts stay the caller's and must outlive the alert. A null first
    // button is "OK"; a null second or third button is none; a null notAgain
    // gives no check box. The message view, when given, takes the message
    // text's place (a reference is kept).
    UAlertController(std::int32_t kind, const char16_t* message, UView* messageView,
                     const char16_t* button1Text, const char16_t* button2Text, const char16_t* button3Text,
                     bool* notAgain);
    UAlertController(const UAlertController& other);
    UAlertController& operator=(const UAlertController&) = delete;
    ~UAlertController() override;

    CmObject* clone() const override { return new UAlertController(*this); }

    // The button pressed (1 to 3), 0 until one is.
    std::int32_t getResult() const { return result; }
    std::int32_t getKind() const { return kind; }

    // Builds the template "AlertBox" and runs it as a modal dialog titled
    // with the application's title, with the wait cursor hidden meanwhile;
    // the result. An alert that would be wider than the screen's work area
    // (its window's frame counted) is built again with its message wrapped
    // that much narrower.
    std::int32_t run();

    UValue* findValue(const char* name) override;
    bool supports(const char* name) override;
    UView* createView(UIElement* element, UIWizard* builder) override;
    UView* viewCreated(UView* view, UIElement* element) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void addAlertValue(std::int32_t tag, const char* name);
    // Titles of the buttons and the check box's default text.
    void titleControl(UView* view);

    std::int32_t kind;
    const char16_t* message;
    UView* messageView;
    const char16_t* button1Text;
    const char16_t* button2Text;
    const char16_t* button3Text;
    bool* notAgain;
    std::int32_t result = 0;
    // The dialog's close is posted once.
    bool closing = false;
    // The width the message text wraps at, and the text view made for it
    // in the dialog being built (null without one; it lives in that dialog).
    std::int32_t messageWidth;
    UView* madeMessage = nullptr;
};

// A modal alert of the kind (UAlertController's kinds) on the main thread;
// the number of the button pressed, 0 when the alert ended otherwise or
// could not be built.
std::int32_t runAlert(const char16_t* message, std::int32_t kind, const char16_t* button1Text = nullptr,
                      const char16_t* button2Text = nullptr, const char16_t* button3Text = nullptr,
                      bool* notAgain = nullptr);
// The same with a view in place of the message text (a reference is kept
// while the alert runs).
std::int32_t runAlertWithView(UView* messageView, std::int32_t kind, const char16_t* button1Text = nullptr,
                              const char16_t* button2Text = nullptr, const char16_t* button3Text = nullptr,
                              bool* notAgain = nullptr);
