#pragma once

// UPathSelectorView: one file or folder path. Its sub-views are an optional
// label, a text edit where the user types the path, held in a string value,
// and a "Browse..." button (the scheme's push button) that asks the user
// through the path dialog service. It keeps the accepted path (FNPath) and
// the shown text (UStringValue); with kMustExist a text naming nothing that
// exists is refused and the edit shows the held path again. An accepted
// text shows in the path's own form ("/tmp/a.chf" typed shows as
// "C:\tmp\a.chf", as the dialog gives it), so the field has one form.
//
// Typing and choosing end alike: a path typed and taken with Return reaches
// the value's target as an edit from the text edit; a path chosen with
// Browse is written into the value as an edit too, so the target reads the
// new path in both cases. The target hears of an edit before the selector
// (a dependent, told at idle) checks the text: a target that acts on the
// path asks applyText first and takes what it answers.
//
// Parts (frame coordinates of the selector; the label only with a title,
// the button only with a button text and a scheme that makes push
// buttons): the label is centred in a row of the data field height, the
// edit follows it (to its right, or below with kLabelAbove), the button
// stands at the right. A selector narrower than twice the scheme's button
// width lays its parts out for that width.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uview.h"

#include <vector>

class FFileType;
class FNPath;
class UStringValue;

class UPathSelectorView : public UView
{
public:
    DECLARE_CLASS_NAMES(UPathSelectorView, UView)

    // Style bits.
    static constexpr std::int32_t kLabelAbove = 0x01;
    static constexpr std::int32_t kTextEditStyleFlag = 0x02;
    static constexpr std::int32_t kMustExist = 0x04;
    static constexpr std::int32_t kModeMask = 0xF0;
    static constexpr std::int32_t kFileMode = 0x10;

    // With a value the path is made from its text (path is not used);
    // without one the selector makes its own value and holds path (or a
    // new empty one). Both are counted.
    UPathSelectorView(const Rect& frame, std::int32_t style, FNPath* path, const char16_t* title,
                      const char16_t* buttonText, UStringValue* value);
    // The same style, path, value, button and file types, with sub-views
    // of its own.
    UPathSelectorView(const UPathSelectorView& other);
    ~UPathSelectorView() override;
    CmObject* clone() const override { return new UPathSelectorView(*this); }

    // Borrowed.
    FNPath* getPath() const { return path; }
    UStringValue* getValue() const { return value; }
    // Null is ignored; then updateText.
    void setPath(FNPath* newPath);
    // Writes the held path's text into the value, then tells the
    // selector's dependents.
    void updateText();
    // Takes the value's text as the held path unless kMustExist refuses it
    // (then the held path's text goes back into the value); a taken text is
    // written back in the path's own form. False when refused.
    [[nodiscard]] bool applyText();
    [[nodiscard]] bool checkPath(FNPath& candidate) const;
    bool hasPath() const;
    bool isFolderMode() const { return (style & kModeMask) != kFileMode; }
    // Enables the value and the button.
    void setEnabled(bool on) override;
    bool isValueEnabled() const;
    // Appended, not owned.
    void addFileType(FFileType* type) { fileTypes.push_back(type); }
    // Opens the dialog (first taking a typed text); a choice becomes the
    // held path and reaches the value's target as an edit. False when
    // there is no dialog or nothing was chosen.
    bool browse();

    // The parts (borrowed sub-views); null when absent.
    UView* getLabel() const { return label; }
    UView* getTextEdit() const { return edit; }
    UView* getButton() const { return button; }

    // The value's text changed: the button follows its enabled state and
    // the text is taken. The button pressed: browse.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    // The tag of the button's value.
    static constexpr std::int32_t kBrowseTag = 101;

    std::uint16_t pathType() const;
    void makeParts();

    std::int32_t style;
    FNPath* path = nullptr;
    UStringValue* value = nullptr;
    String buttonText;
    std::vector<FFileType*> fileTypes;
    UView* label = nullptr;
    UView* edit = nullptr;
    UView* button = nullptr;
};
