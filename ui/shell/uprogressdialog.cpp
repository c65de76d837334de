/*
 * Shows the progress of a long task, estimates the time left and passes on the user's wish to
 * abort. The texts, positions and the abort command live in values of dialogController, found by
 * tag; the views, from a template or the built-in layout, display those values. Setters change a
 * value, and a new position also refreshes the estimate. Aborting only raises the caller's flag,
 * which the task must poll, for instance through Reporter. The multi-step dialog adds a second bar
 * and bases its estimate on all steps together.
 */
#include "ui/shell/uprogressdialog.h"

#include "files/translatedtext.h"
#include "platform/win32.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/uplatformprogressbar.h"
#include "ui/controls/utextview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/progressdialogcontroller.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
const TranslatedText abortText("Abort");
const TranslatedText progressText("Progress");
const TranslatedText remainingText("Estimated Time Remaining:");
const TranslatedText hourText("hour");
const TranslatedText minutesText("minutes");
const TranslatedText secondsText("sec");

// The initial maximum of both bars in the built-in layout; setProgressMax and setStepMax choose
// another scale.
constexpr std::int32_t kBarMaximum = 100;
constexpr std::int32_t kAbortWidth = 100;
// Text view styles of the built-in layout: the info line shortens an
// over-long text with "...".
constexpr std::uint32_t kInfoLineStyle = UTextView::kFitString | UTextView::kAlignLeft;
constexpr std::uint32_t kLineStyle = UTextView::kAlignLeft;

void keepResponsive()
{
    if (UController* controller = UController::get())
        controller->keepResponsive();
}

// The template of the current description named after the dialog's class.
UITemplateElement* findDialogTemplate(const char* className)
{
    UIWizard* wizard = UIWizard::current();
    UIElement* element = wizard ? wizard->getDescription()->findTemplate(className) : nullptr;
    // An element of that name that is not a template element counts as no template.
    return element && element->isType(UITemplateElement::kType) ? static_cast<UITemplateElement*>(element)
                                                                : nullptr;
}

// The scheme's standard progress bar.
UControl* makeProgressBar(const Rect& frame, UValue* value, std::int32_t style)
{
    return new UPlatformProgressBar(frame, value, static_cast<std::uint32_t>(style));
}
} // namespace

// ---- Time estimate ----

bool estimateRemainingTime(double fraction, std::uint32_t now, std::uint32_t& startTick,
                           std::uint32_t& lastShown, String& text)
{
    // Written as a negation so that NaN lands here too. While there is no progress the clock keeps
    // restarting, so time spent before the first real step does not distort the estimate.
    if (!(fraction > 0.0))
    {
        startTick = now;
        return false;
    }
    fraction = std::min(fraction, 1.0);
    const double elapsed = static_cast<double>(now - startTick) / 1000.0;
    // Under half a second the measurement is too short to extrapolate from.
    if (elapsed < 0.5)
        return false;
    // Assumes a steady pace: 30 seconds for a fraction of 0.25 make 120 in total and leave 90. The
    // 0.5 rounds to the nearest second.
    auto remaining = static_cast<std::uint32_t>(elapsed / fraction - elapsed + 0.5);
    if (remaining > 60)
    {
        // Early estimates are coarse, so longer ones are rounded down: at a fraction of 0.005
        // after 2 seconds, 398 becomes 390. Between 0.01 and 0.03 the step is 5 seconds.
        if (fraction < 0.01)
            remaining -= remaining % 10;
        else if (fraction < 0.03)
            remaining -= remaining % 5;
    }
    // False tells the caller to leave the displayed text as it is.
    if (remaining == lastShown)
        return false;
    // Small rises are held back so that the display does not jump up and down: after 90, a result
    // of 95 is not shown but 96 is. Above 600 seconds the tolerance grows to one percent. Falls
    // are shown at once.
    if (lastShown != UProgressDialog::kNoneShown && remaining > lastShown &&
        remaining - lastShown <= std::max<std::uint32_t>(remaining / 100, 5))
        return false;
    lastShown = remaining;
    const int hours = static_cast<int>(remaining / 3600);
    const int minutes = static_cast<int>((remaining % 3600) / 60);
    const int seconds = static_cast<int>(remaining % 60);
    // Only the two largest units appear: 3725 seconds show 1 hour and 02 minutes, and the
    // remaining 5 seconds are dropped.
    if (hours > 0)
        text.printf16(u"%s %d%s %02d%s", remainingText.text(), hours, hourText.text(), minutes,
                      minutesText.text());
    else if (minutes > 0)
        text.printf16(u"%s %d%s %02d%s", remainingText.text(), minutes, minutesText.text(), seconds,
                      secondsText.text());
    else
        text.printf16(u"%s %d%s", remainingText.text(), seconds, secondsText.text());
    return true;
}

// ---- Construction ----

UProgressDialog::UProgressDialog(const char16_t* title, std::uint8_t* abortFlag, std::int32_t barStyle)
    : UProgressDialog(Rect(0, 0, 400, 140), title, abortFlag, barStyle)
{
    // Called here and not in the constructor delegated to, because a virtual call made while a
    // base is under construction does not reach the derived class. The multi-step dialog therefore
    // builds its own content, so that its setStepBar is the one called.
    buildContent();
}

// Prepares the window and its values but adds no views; each public constructor does that through
// buildContent. The controller must exist first, since both layouts bind their views to its
// values.
UProgressDialog::UProgressDialog(const Rect& frame, const char16_t* title, std::uint8_t* givenAbortFlag,
                                 std::int32_t givenBarStyle)
    : UModalDialog(frame, 0, title ? title : progressText.text()), startTick(GetTickCount()),
      abortFlag(givenAbortFlag), barStyle(givenBarStyle)
{
    const UITemplateElement* layout = findDialogTemplate(className());
    setStyleFlags(layout ? layout->style : kDefaultWindowStyle);
    dialogController = new ProgressDialogController(this);
    dialogController->setString(ProgressDialogController::kTitleTag, getTitle().text16());
    // Clears what an earlier run may have left, so the caller's flag starts as not aborted.
    if (abortFlag)
        *abortFlag = 0;
}

UProgressDialog::~UProgressDialog()
{
    // Views may keep the controller and its values beyond the dialog.
    valueByTag(ProgressDialogController::kAbortTag)
        ->setTarget(nullptr, ProgressDialogController::kAbortTag, false);
    // The controller may outlive this dialog through its views, so it must drop its pointer to the
    // dialog before the reference is released.
    dialogController->forgetOwner();
    dialogController->release();
}

void UProgressDialog::buildContent()
{
    if (!buildFromTemplate())
        buildDefaultLayout();
    // Placed last, because a template can change the dialog's size.
    placeOnScreen();
}

bool UProgressDialog::buildFromTemplate()
{
    UITemplateElement* layout = findDialogTemplate(className());
    if (!layout)
        return false;
    // The template was found through the current wizard, so that pointer is not null here.
    UIViewBuilder builder(*UIWizard::current());
    UView* view = builder.buildTemplate(className(), dialogController);
    if (!view)
        return false;
    addView(view);
    // Lets the dialog take its size from the template's view instead of the constructor's frame.
    sizeToFit(0, 0);
    return true;
}

void UProgressDialog::buildDefaultLayout()
{
    UScheme* dialogScheme = getScheme();
    // Without a scheme the margin is 0 and the views reach the dialog's edges.
    const std::int32_t m = dialogScheme ? dialogScheme->getMetric(UScheme::kMargin) : 0;
    const std::int32_t right = getWidth() - m;
    const bool multiStep = isTypeOf("UMultiStepProgressDialog", true);
    addView(new UTextView(Rect(m, 30, right, 50), nullptr, kInfoLineStyle,
                          valueByTag(ProgressDialogController::kInfoTag)));
    progressBar = makeProgressBar(Rect(m, 50, right, 75), valueByTag(ProgressDialogController::kProgressTag),
                                  barStyle | kFramed);
    progressBar->setMax(kBarMaximum);
    addView(progressBar);
    // The line is decided once, here. Without it showEstimate still writes the text into the time
    // value.
    if (barStyle & kShowTime)
        addView(new UTextView(Rect(m, 85, right, 105), nullptr, kLineStyle,
                              valueByTag(ProgressDialogController::kTimeTag)));
    // The step views lie between 110 and 155, which is why the multi-step dialog is 210 high
    // instead of 140.
    if (multiStep)
    {
        addView(new UTextView(Rect(m, 110, right, 130), nullptr, kLineStyle,
                              valueByTag(ProgressDialogController::kStepTag)));
        UControl* steps =
            makeProgressBar(Rect(m, 130, right, 155), valueByTag(ProgressDialogController::kStepProgressTag),
                            barStyle | kFramed);
        steps->setMax(kBarMaximum);
        addView(steps);
        setStepBar(steps);
    }
    if (abortFlag)
        makeAbortButton();
}

void UProgressDialog::makeAbortButton()
{
    UStandardDialog::ButtonMaker maker = UStandardDialog::getStandardButtonMaker();
    // The button triggers the abort value, whose change comes back to updateFrom; no direct link
    // from the button to the dialog is needed.
    UControl* button =
        maker ? maker(getScheme(), abortText.text(), valueByTag(ProgressDialogController::kAbortTag))
              : nullptr;
    // Without a maker, or when it makes nothing, the dialog has no button; Escape still aborts.
    if (!button)
        return;
    UScheme* dialogScheme = getScheme();
    const std::int32_t m = dialogScheme ? dialogScheme->getMetric(UScheme::kMargin) : 0;
    const std::int32_t b = dialogScheme ? dialogScheme->getMetric(UScheme::kButtonHeight) : 0;
    const std::int32_t right = getWidth() - m;
    // Bottom right, inside the margin: in a 400 x 140 dialog with m = 10 and b = 20 the frame is
    // (290, 110, 390, 130).
    button->setFrame(Rect(right - kAbortWidth, getHeight() - m - b, right, getHeight() - m), false);
    addView(button);
    abortButton = button;
    setDefaultButton(button);
}

// Adopts a bar made outside the built-in layout. It gets barStyle as it stands, without the
// kFramed that the built-in bars receive.
void UProgressDialog::takeProgressBar(UControl* bar)
{
    progressBar = bar;
    if (bar)
        bar->setStyleFlags(static_cast<std::uint32_t>(barStyle));
}

void UProgressDialog::takeAbortButton(UControl* button)
{
    // Remembered even when hidden below, so that setAbortFlag can show this button later instead
    // of making another.
    abortButton = button;
    // A dialog that cannot be aborted shows no abort button.
    if (button && !abortFlag)
        button->hide();
}

UValue* UProgressDialog::valueByTag(std::int32_t tag)
{
    return dialogController->getValueByTag(tag);
}

// ---- The window ----

void UProgressDialog::updateFrom(CmObject* changed, std::int32_t)
{
    // Compared by identity, so changes of the other values are ignored here.
    if (changed && changed == valueByTag(ProgressDialogController::kAbortTag))
        abort();
}

// Raises the caller's flag and leaves the dialog open; ending the task and closing are up to the
// caller. Without a flag the dialog cannot be aborted, and Escape has no effect. Repeated calls do
// no more than the first.
void UProgressDialog::abort()
{
    if (!abortFlag)
        return;
    *abortFlag = 1;
    aborted = true;
}

bool UProgressDialog::show()
{
    // A second call neither shows nor activates the window again.
    if (hasFlag(kVisible))
        return true;
    UModalDialog::show();
    if (platformWindow)
        static_cast<void>(platformWindow->activate());
    // Gives the controller a turn before the caller goes on with its work.
    keepResponsive();
    return true;
}

bool UProgressDialog::onMouseDown(Point& local)
{
    // Goes straight to UView and passes over the handling of the dialog classes in between;
    // onMouseUp does the same.
    return UView::onMouseDown(local);
}

bool UProgressDialog::onMouseUp(Point& local)
{
    return UView::onMouseUp(local);
}

// Reports all keys as handled and passes none on to the base class, so Escape is the only key with
// an effect here.
bool UProgressDialog::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey == UKeyCode::kEscape)
        abort();
    return true;
}

// ---- Progress ----

void UProgressDialog::setInfo(const char16_t* text)
{
    dialogController->setString(ProgressDialogController::kInfoTag, text);
    keepResponsive();
}

void UProgressDialog::setProgressMin(std::int32_t value)
{
    valueByTag(ProgressDialogController::kProgressTag)->setMin(value);
}

void UProgressDialog::setProgressMax(std::int32_t value)
{
    valueByTag(ProgressDialogController::kProgressTag)->setMax(value);
}

void UProgressDialog::setProgress(std::int32_t value)
{
    // The value comes first, because the estimate is computed from it.
    valueByTag(ProgressDialogController::kProgressTag)->setValue(value);
    updateTimeEstimate();
}

// Replaces the flags of an existing bar completely, so kFramed stays only if the new flags contain
// it. A change of kShowTime does not add or remove the time line.
void UProgressDialog::setBarStyle(std::int32_t flags)
{
    barStyle = flags;
    if (progressBar)
        progressBar->setStyleFlags(static_cast<std::uint32_t>(flags));
}

void UProgressDialog::setStepText(const char16_t* text)
{
    dialogController->setString(ProgressDialogController::kStepTag, text);
    keepResponsive();
}

void UProgressDialog::setStepMin(std::int32_t value)
{
    valueByTag(ProgressDialogController::kStepProgressTag)->setMin(value);
}

void UProgressDialog::setStepMax(std::int32_t value)
{
    valueByTag(ProgressDialogController::kStepProgressTag)->setMax(value);
}

void UProgressDialog::setStepPosition(std::int32_t value)
{
    valueByTag(ProgressDialogController::kStepProgressTag)->setValue(value);
    updateTimeEstimate();
}

std::int32_t UProgressDialog::getStepPosition()
{
    UValue* steps = valueByTag(ProgressDialogController::kStepProgressTag);
    return steps ? steps->getValue() : 0;
}

void UProgressDialog::setAbortFlag(std::uint8_t* flag)
{
    // Going from no flag to a flag makes the dialog abortable: a button kept hidden by
    // takeAbortButton is shown, otherwise one is made. The new flag is not cleared, unlike the one
    // given to the constructor.
    if (!abortFlag && flag)
    {
        if (abortButton)
            abortButton->show();
        else
            makeAbortButton();
    }
    abortFlag = flag;
}

// Writes the time text only when the estimate has something new to show; startTick and
// lastShownSeconds carry its state from call to call.
void UProgressDialog::showEstimate(double fraction)
{
    String text;
    if (estimateRemainingTime(fraction, GetTickCount(), startTick, lastShownSeconds, text))
        dialogController->setString(ProgressDialogController::kTimeTag, text.text16());
}

void UProgressDialog::updateTimeEstimate()
{
    showEstimate(valueByTag(ProgressDialogController::kProgressTag)->getNormalized());
}

// ---- The progress record ----

bool UProgressDialog::Reporter::isAborted() const
{
    // Asked anew each time, so a flag exchanged by setAbortFlag takes effect. Without a flag the
    // task is never reported as aborted.
    const std::uint8_t* flag = dialog.getAbortFlag();
    return flag && *flag != 0;
}

void UProgressDialog::Reporter::setText(const char16_t* text)
{
    dialog.setInfo(text);
}

void UProgressDialog::Reporter::setMin(std::int32_t value)
{
    dialog.setProgressMin(value);
}

void UProgressDialog::Reporter::setMax(std::int32_t value)
{
    dialog.setProgressMax(value);
}

void UProgressDialog::Reporter::setPosition(std::int32_t value)
{
    dialog.setProgress(value);
}

std::int32_t UProgressDialog::Reporter::getPosition() const
{
    return dialog.valueByTag(ProgressDialogController::kProgressTag)->getValue();
}

// ---- Multi-step ----

UMultiStepProgressDialog::UMultiStepProgressDialog(const char16_t* title, std::uint8_t* abortFlag,
                                                   std::int32_t barStyle)
    : UProgressDialog(Rect(0, 0, 400, 210), title, abortFlag, barStyle)
{
    buildContent();
}

// Keeps the bar from either source and sets its style to barStyle alone, which also replaces the
// kFramed given by the built-in layout.
void UMultiStepProgressDialog::setStepBar(UControl* bar)
{
    stepBar = bar;
    if (bar)
        bar->setStyleFlags(static_cast<std::uint32_t>(barStyle));
}

void UMultiStepProgressDialog::updateTimeEstimate()
{
    UValue* steps = valueByTag(ProgressDialogController::kStepProgressTag);
    // The bar's own value is preferred, as the bar may be bound to another one than the
    // controller's.
    UValue* within =
        progressBar ? progressBar->getValueObject() : valueByTag(ProgressDialogController::kProgressTag);
    // The step maximum serves as the number of steps; 1 stands in for 0 to avoid a division by
    // zero.
    const std::int32_t count = steps->getMax() != 0 ? steps->getMax() : 1;
    // Finished steps plus the part done of the current one: position 1 of 4 with the bar half full
    // gives (1 + 0.5) / 4 = 0.375.
    showEstimate((static_cast<double>(steps->getValue()) + within->getNormalized()) / count);
}
