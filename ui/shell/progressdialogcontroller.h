#pragma once

// ProgressDialogController: the values of a progress dialog, by tag and
// name, so that a template named after the dialog's class can lay the
// dialog out in its own way:
//
//   200 "title"        the dialog's title
//   201 "info"         the info line (a multi-step dialog's overall text)
//   202 "time"         the time-remaining line
//   203 "progress"     the progress (a UProgressIntValue; in a multi-step
//                      dialog the progress within the current step)
//   204 "stepprogress" the step index (value) and step count (maximum)
//   205 "step"         the name of the current step
//   206 "abort"        the abort button's value; its target is the dialog
//
// It passes the messages it receives on to its dialog, supports
// "canCancel" while the dialog can be aborted, and takes the views a
// template builds under the names "progress", "stepprogress" and "abort" as
// the dialog's progress bar, step bar and abort button.
//
// Threads: main thread only.

#include "ui/values/uvaluecontainer.h"

class UProgressDialog;

class ProgressDialogController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(ProgressDialogController, UValueContainer)

    static constexpr std::int32_t kTitleTag = 200;
    static constexpr std::int32_t kInfoTag = 201;
    static constexpr std::int32_t kTimeTag = 202;
    static constexpr std::int32_t kProgressTag = 203;
    static constexpr std::int32_t kStepProgressTag = 204;
    static constexpr std::int32_t kStepTag = 205;
    static constexpr std::int32_t kAbortTag = 206;

    // The dialog owns the controller; it is not counted.
    explicit ProgressDialogController(UProgressDialog* owner);
    ProgressDialogController(const ProgressDialogController&) = delete;
    ProgressDialogController& operator=(const ProgressDialogController&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t receiveMessage(FMessage* message) override;
    bool supports(const char* name) override;
    UView* viewCreated(UView* view, UIElement* element) override;

    UProgressDialog* getOwner() const { return owner; }
    // The dialog goes before its controller.
    void forgetOwner() { owner = nullptr; }

private:
    UProgressDialog* owner;
};
