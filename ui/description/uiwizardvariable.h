#pragma once

// UIWizardVariable: a variable of a template walk, defined by a "for" loop
// (an integer, the pass's value) or a "mutable" element (a text), while the
// element's children are built. Its name, wherever it stands in a text of
// the template, is replaced by its value (UIWizard::substituteVariables).
// The wizard keeps its variables by value, the last pushed searched first.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <string>

class UIWizardVariable : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UIWizardVariable, CmObject)

    UIWizardVariable(const char* name, std::int64_t number) : name(name ? name : ""), number(number) {}
    UIWizardVariable(const char* name, const char* text)
        : name(name ? name : ""), isText(true), text(text ? text : "")
    {
    }
    CmObject* clone() const override { return new UIWizardVariable(*this); }

    [[nodiscard]] const std::string& getName() const { return name; }
    [[nodiscard]] bool holdsText() const { return isText; }
    void setNumber(std::int64_t value) { number = value; }
    // The value as it replaces the name: a text as it is, a number in
    // decimal.
    [[nodiscard]] std::string valueText() const { return isText ? text : std::to_string(number); }

private:
    std::string name;
    bool isText = false;
    std::int64_t number = 0;
    std::string text;
};
