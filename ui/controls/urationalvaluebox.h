#pragma once

// URationalValueBox: edits a fraction ("3/4", a URationalValue). A text
// field in the middle shows and takes the fraction's text; a small up/down
// control at the left steps the numerator and one at the right the
// denominator (1 to 10000, whole steps). The field follows the box's size;
// the up/down controls keep to the left and right edges.
//
// The box's value is the rational value itself or a proxy whose final
// source is one; a box made without a value makes its own.
//
// Threads: main thread only.

#include "ui/controls/utextdisplay.h"

class URationalValue;
class UTextEdit;
class UValueBox;

class URationalValueBox : public UTextDisplay
{
public:
    DECLARE_CLASS_NAMES(URationalValueBox, UTextDisplay)

    // The tags under which the up/down controls report to the box.
    static constexpr std::int32_t kNumeratorTag = 6;
    static constexpr std::int32_t kDenominatorTag = 7;
    static constexpr std::int32_t kLargestPart = 10000;

    URationalValueBox(const Rect& frame, std::uint32_t style, const char16_t* title, UValue* value);
    // The same value and looks, with sub-views of its own.
    URationalValueBox(const URationalValueBox& other);
    CmObject* clone() const override { return new URationalValueBox(*this); }

    // The fraction edited, borrowed; null when the value is none.
    URationalValue* getRational() const;
    // Borrowed.
    UTextEdit* getTextField() const { return textField; }
    UValueBox* getNumeratorControl() const { return numeratorControl; }
    UValueBox* getDenominatorControl() const { return denominatorControl; }

    // The fraction's changes reach the up/down controls; theirs change the
    // fraction as an edit.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Only the background: the sub-views draw themselves.
    bool drawContent(Rect& update) override;
    bool drawBackground(Rect& update) override;
    // The field takes the style without the border bit.
    void setStyleFlags(std::uint32_t flags) override;
    void setFont(const UFont& newFont) override;
    void setTextAlign(std::uint8_t flags) override;
    void setBrush(const UBrush& newBrush) override;

private:
    void buildSubViews();
    // The up/down controls show the fraction's parts.
    void refresh();

    UTextEdit* textField = nullptr;
    UValueBox* numeratorControl = nullptr;
    UValueBox* denominatorControl = nullptr;
};
