#pragma once

// The check boxes and radio buttons drawn with the scheme's elements, 13
// pixels square: UCustomCheckBox (a check mark), UCrossCheckBox (a cross)
// and UCustomRadioButton (a dot in a circle). The box is a data field
// while the value is enabled and not pressed, else a panel field.
//
// A radio button keeps the width its base gave it (measured without the
// box) until it is sized again.
//
// Threads: main thread only.

#include "ui/controls/ucheckboxbase.h"

class UCustomCheckBox : public UCheckBoxBase
{
public:
    DECLARE_CLASS_NAMES(UCustomCheckBox, UCheckBoxBase)

    static constexpr std::int32_t kBoxSize = 13;

    UCustomCheckBox(const Rect& frame, UValue* value, const char16_t* title);
    UCustomCheckBox(const UCustomCheckBox& other) = default;
    ~UCustomCheckBox() override;
    CmObject* clone() const override { return new UCustomCheckBox(*this); }

    void drawBox(UDrawDevice& device) override;
    std::int32_t getBoxSize() override { return kBoxSize; }
};

// Answers the class name "UCheckBoxBase".
class UCrossCheckBox : public UCheckBoxBase
{
public:
    UCrossCheckBox(const Rect& frame, UValue* value, const char16_t* title);
    UCrossCheckBox(const UCrossCheckBox& other) = default;
    ~UCrossCheckBox() override;
    CmObject* clone() const override { return new UCrossCheckBox(*this); }

    void drawBox(UDrawDevice& device) override;
    std::int32_t getBoxSize() override { return UCustomCheckBox::kBoxSize; }
};

class UCustomRadioButton : public UCheckBoxBase
{
public:
    DECLARE_CLASS_NAMES(UCustomRadioButton, UCheckBoxBase)

    UCustomRadioButton(const Rect& frame, UValue* value, const char16_t* title);
    UCustomRadioButton(const UCustomRadioButton& other) = default;
    ~UCustomRadioButton() override;
    CmObject* clone() const override { return new UCustomRadioButton(*this); }

    void drawBox(UDrawDevice& device) override;
    std::int32_t getBoxSize() override { return UCustomCheckBox::kBoxSize; }
};
