/*
 * Drives one progress dialog at a time on behalf of a component. A successful open creates the
 * dialog, the setters and show act on it, and close detaches and cancels it; without a dialog
 * those operations answer E_UNEXPECTED. The multiStep flag decides whether a call addresses the
 * steps or the plain progress.
 */
#include "ui/shell/progressservice.h"

#include "platform/win32/wintypes.h"
#include "ui/controls/ucontrol.h"
#include "ui/shell/progressdialogcontroller.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/values/uvalue.h"

namespace
{
constexpr std::int32_t kNotApplicable = 1;

FUnknown* createProgressService()
{
    return static_cast<IProgressService*>(new ProgressService);
}

MetaClass progressServiceByID(nullptr, createProgressService, &IProgressService::iid);
} // namespace

// With no dialog open, close merely answers E_UNEXPECTED, so its result can be dropped.
ProgressService::~ProgressService()
{
    static_cast<void>(close());
}

std::int32_t ProgressService::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IProgressService::iid)
    {
        addRef();
        *obj = static_cast<IProgressService*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t ProgressService::open(std::int32_t kind, const char16_t* title, std::uint8_t* abortFlag)
{
    UController* controller = UController::get();
    // A second open is refused until close has run. Having no controller does not prevent opening.
    if ((controller && controller->isQuitting()) || dialog)
        return E_FAIL;
    switch (kind)
    {
    case kWithTime:
        dialog = new UProgressDialog(title, abortFlag, UProgressDialog::kShowTime);
        break;
    case kBusy:
        dialog = new UProgressDialog(title, abortFlag, UProgressDialog::kBusy);
        break;
    case kMultiStep:
        multiStep = true;
        dialog = new UMultiStepProgressDialog(title, abortFlag, 0);
        break;
    default:
        return kNotApplicable;
    }
    return S_OK;
}

// In multi-step mode the minimum, maximum and position count steps; otherwise they describe the
// single progress bar.
std::int32_t ProgressService::setMin(std::int32_t value)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (multiStep)
        dialog->setStepMin(value);
    else
        dialog->setProgressMin(value);
    return S_OK;
}

std::int32_t ProgressService::setMax(std::int32_t value)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (multiStep)
        dialog->setStepMax(value);
    else
        dialog->setProgressMax(value);
    return S_OK;
}

std::int32_t ProgressService::setPosition(std::int32_t value)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (multiStep)
        dialog->setStepPosition(value);
    else
        dialog->setProgress(value);
    return S_OK;
}

// Names the current step in multi-step mode, where the overall line is set through setInfo
// instead.
std::int32_t ProgressService::setText(const char16_t* text)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (multiStep)
        dialog->setStepText(text);
    else
        dialog->setInfo(text);
    return S_OK;
}

std::int32_t ProgressService::setStepMax(std::int32_t value)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (!multiStep)
        return kNotApplicable;
    // The range within the current step. For 4 steps of 100 units each, setMax takes 4 and this
    // takes 100.
    dialog->setProgressMax(value);
    return S_OK;
}

std::int32_t ProgressService::advance(std::int32_t amount)
{
    if (!dialog)
        return E_UNEXPECTED;
    UControl* bar = dialog->getProgressBar();
    // The bar holds the current position if there is one; otherwise the controller's progress
    // value does. At 30, an amount of 5 sets 35.
    const std::int32_t current =
        bar ? bar->getValue()
            : dialog->getDialogController()->getIntValue(ProgressDialogController::kProgressTag);
    dialog->setProgress(current + amount);
    return S_OK;
}

std::int32_t ProgressService::setInfo(const char16_t* text)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (!multiStep)
        return kNotApplicable;
    dialog->setInfo(text);
    return S_OK;
}

std::int32_t ProgressService::show()
{
    if (!dialog)
        return E_UNEXPECTED;
    dialog->show();
    return S_OK;
}

std::int32_t ProgressService::close()
{
    if (!dialog)
        return E_UNEXPECTED;
    UProgressDialog* closing = dialog;
    // Cleared before cancel, so a call that comes back into the service meanwhile finds no dialog
    // and cannot cancel it twice.
    dialog = nullptr;
    closing->cancel();
    return S_OK;
}
