#pragma once

// UTextFindConroller: the controller of the text editor's find dialog. It
// owns the dialog's values ("findText" with its "history", the options
// "matchCase" and "matchWholeWord", the buttons "findNext" and "close"),
// keeps the history ("FindHistory") and the options ("Match Case", "Match
// Whole Word") in the defaults group of its name, and runs each search on
// the editor view that shows its buffer. The dialog is built from a
// template, by default "FindTextDialog", which is added to the description
// from the program's own text when the description lacks it.
//
// The history shows at most 31 stored entries when the dialog opens; while
// it is open every search puts its text first (an equal entry, compared
// case-sensitively, moves there), and "close" stores the whole list. The
// initial search text is the editor's selection when it has at most 24
// characters, else the newest history entry.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>

class CmLinkedList;
class FDefaults;
class UControl;
class UTextEditorBuffer;
class UView;

class UTextFindConroller : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UTextFindConroller, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kFindText = 0;
    static constexpr std::int32_t kMatchCase = 1;
    static constexpr std::int32_t kMatchWholeWord = 2;
    static constexpr std::int32_t kFindNext = 3;
    static constexpr std::int32_t kClose = 4;
    static constexpr std::int32_t kHistory = 5;

    // Flags of the editor's find.
    static constexpr std::int32_t kMatchCaseFlag = 0x1;
    static constexpr std::int32_t kWholeWordFlag = 0x2;

    // The history entries shown from the stored list.
    static constexpr std::int32_t kShownHistory = 31;
    // A selection of up to this many characters becomes the search text.
    static constexpr std::int32_t kLongestSelection = 24;

    static constexpr const char* kDialogTemplate = "FindTextDialog";
    // The template added when the description has none of that name.
    static const char* const kDialogText;

    // Holds the buffer (may be null); name names the defaults group.
    UTextFindConroller(UTextEditorBuffer* buffer, const char* name);
    UTextFindConroller(const UTextFindConroller& other);
    ~UTextFindConroller() override;
    CmObject* clone() const override { return new UTextFindConroller(*this); }

    // Builds the dialog from the template (null: the built-in one) with the
    // controller and opens it in a window of its own; false when there is
    // no template, no view or no window to put it in.
    static bool openFindDialog(UTextFindConroller* controller, const char* templateName);

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "ModelCompare" (1 for the own buffer as "Model") and "Windowized"
    // (the search text's control in the "Window" takes the focus).
    std::int32_t receiveMessage(FMessage* message) override;

    const String& getName() const { return name; }
    // The window the dialog lives in, or null.
    UView* getWindow() const { return window; }

private:
    void makeValues();
    // The search with the current text and options; true when found.
    bool search(bool fromText);
    void close();
    // Notes the window (not counted; forgotten when it goes).
    void setWindow(UView* newWindow);
    FDefaults* defaults() const;

    UTextEditorBuffer* buffer = nullptr;
    String name;
    // Owned by the defaults group.
    CmLinkedList* historyList = nullptr;
    UView* window = nullptr;
};

// The first visible control in the view's tree (depth first, each view
// before its sub-views) bound to that very value; with wantingFocus only
// one that wants the keyboard focus. Null when none.
[[nodiscard]] UControl* findControlOfValue(UView* root, UValue* value, bool wantingFocus);
