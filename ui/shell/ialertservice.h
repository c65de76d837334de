#pragma once

// IAlertService: alerts for components, which make the service by its class
// ID (the interface's ID). The service is one static object: counting does
// nothing. Main thread only, as alerts are.

#include "base/funknown.h"

#include <cstdint>

class IAlertService : public FUnknown
{
public:
    static constexpr FUID iid{0x37BDB6A1, 0x65FB4994, 0x98860454, 0x9461A2BB};

    // A warning without the "not again" check box; the button pressed (1 to
    // 3), 0 when the alert ended otherwise. Null button texts: "OK", no
    // second or third button.
    virtual std::int32_t showWarning(const char16_t* message, const char16_t* button1Text,
                                     const char16_t* button2Text, const char16_t* button3Text) = 0;
    // A question; notAgain (may be null) receives the check box's state.
    virtual std::int32_t showQuestion(const char16_t* message, const char16_t* button1Text,
                                      const char16_t* button2Text, const char16_t* button3Text,
                                      bool* notAgain) = 0;
};
