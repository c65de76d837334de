#pragma once

// AlertService: the one object behind IAlertService, registered by the
// interface's class ID. It runs alerts with runAlert (ualertcontroller.h).
//
// Threads: main thread only.

#include "ui/shell/ialertservice.h"

class AlertService final : public IAlertService
{
public:
    // The static service.
    static AlertService& instance();

    // Its own interface and FUnknown's.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // A static object: counting does nothing.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    std::int32_t showWarning(const char16_t* message, const char16_t* button1Text,
                             const char16_t* button2Text, const char16_t* button3Text) override;
    std::int32_t showQuestion(const char16_t* message, const char16_t* button1Text,
                              const char16_t* button2Text, const char16_t* button3Text,
                              bool* notAgain) override;
};
