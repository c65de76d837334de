#pragma once

// UPathSelectorView: one file or folder path. An optional label, a field
// showing the path's text held in a string value, and a "Browse..." button
// that asks the user through the path dialog service. It keeps the accepted
// path (FNPath) and the shown text (UStringValue); with kMustExist a text
// naming nothing that exists is refused and the field shows the held path
// again.
//
// Parts (frame coordinates of the selector; the label only with a title,
// the button only with a button text): the label is centred in a row of the
// data field height, the field follows it (to its right, or below with
// kLabelAbove), the button stands at the right. A selector narrower than
// twice the scheme's button width lays its parts out for that width.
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
    static constexpr std::int32_t kMustExist = 0x04;
    static constexpr std::int32_t kModeMask = 0xF0;
    static constexpr std::int32_t kFileMode = 0x10;

    // With a value the path is made from its text (path is not used);
    // without one the selector makes its own value and holds path (or a
    // new empty one). Both are counted.
    UPathSelectorView(const Rect& frame, std::int32_t style, FNPath* path, const char16_t* title,
                      const char16_t* buttonText, UStringValue* value);
    // The same style, path, value, button and file types, with references
    // of its own; a copy is not the value's dependent.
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
    // (then the held path's text goes back into the value).
    void applyText();
    [[nodiscard]] bool checkPath(FNPath& candidate) const;
    bool hasPath() const;
    bool isFolderMode() const { return (style & kModeMask) != kFileMode; }
    // Enables the value and the button.
    void setEnabled(bool on) override;
    bool isValueEnabled() const;
    // Appended, not owned.
    void addFileType(FFileType* type) { fileTypes.push_back(type); }
    // Opens the dialog (first taking a typed text); a choice becomes the
    // held path. False when there is no dialog or nothing was chosen.
    bool browse();

    // The parts, in frame coordinates; empty when absent.
    const Rect& getLabelRect() const { return labelRect; }
    const Rect& getFieldRect() const { return fieldRect; }
    const Rect& getButtonRect() const { return buttonRect; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool sizeChanged(const Rect& oldBounds) override;

private:
    std::uint16_t pathType() const;
    void layoutParts();

    std::int32_t style;
    FNPath* path = nullptr;
    UStringValue* value = nullptr;
    String buttonText;
    std::vector<FFileType*> fileTypes;
    Rect labelRect;
    Rect fieldRect;
    Rect buttonRect;
};
