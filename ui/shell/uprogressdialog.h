#pragma once

// UProgressDialog: the window that shows the progress of a long operation:
// an info line, a progress bar, with bar style kShowTime a line with the
// estimated time remaining, and, when the operation can be aborted, an
// "Abort" button. UMultiStepProgressDialog adds a line with the current
// step's name and a second bar for the steps.
//
// The parts are the values of a ProgressDialogController; a template named
// after the dialog's class ("UProgressDialog", "UMultiStepProgressDialog")
// in the current UI description replaces the built-in layout.
//
// The operation makes the dialog, shows it, updates it from its loop (each
// text and each progress change keeps the program responsive) and closes
// it with cancel, which releases the reference the dialog was made with.
// The user cannot close the dialog; with an abort flag given, the abort
// button and Escape set the caller's byte to 1, and the operation, which
// polls it, ends and closes the dialog.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "base/progressreporter.h"
#include "ui/shell/umodaldialog.h"

#include <cstdint>

class ProgressDialogController;
class UControl;
class UValue;

class UProgressDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UProgressDialog, UModalDialog)

    // Bar style bits. The bars get the style with kFramed added; a
    // template's progress bar gets it as it stands.
    static constexpr std::int32_t kFramed = 0x1;
    static constexpr std::int32_t kBusy = 0x4;
    static constexpr std::int32_t kShowTime = 0x10;
    // The window style when no template gives one.
    static constexpr std::uint32_t kDefaultWindowStyle = 0x400C0;
    // An estimate of all ones: none shown yet.
    static constexpr std::uint32_t kNoneShown = 0xFFFFFFFF;

    // title null: the translated "Progress". abortFlag (the caller's, may
    // be null) is cleared here.
    UProgressDialog(const char16_t* title, std::uint8_t* abortFlag, std::int32_t barStyle);
    UProgressDialog(const UProgressDialog&) = delete;
    UProgressDialog& operator=(const UProgressDialog&) = delete;
    ~UProgressDialog() override;

    CmObject* clone() const override { return nullptr; }

    // A press of the abort button aborts.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Shows the window once, brings it to the front and lets it paint.
    bool show() override;
    bool onMouseDown(Point& local) override;
    bool onMouseUp(Point& local) override;
    // Escape aborts; every key is taken.
    bool onKeyDown(UKeyCode& key) override;
    // The user cannot close the dialog.
    bool canClose() override { return false; }

    // The control of "stepprogress"; only the multi-step dialog keeps it.
    virtual void setStepBar(UControl*) {}
    // The time-remaining line follows the progress.
    virtual void updateTimeEstimate();

    void setInfo(const char16_t* text);
    void setProgressMin(std::int32_t value);
    void setProgressMax(std::int32_t value);
    void setProgress(std::int32_t value);
    void setBarStyle(std::int32_t flags);
    void setStepText(const char16_t* text);
    void setStepMin(std::int32_t value);
    void setStepMax(std::int32_t value);
    void setStepPosition(std::int32_t value);
    std::int32_t getStepPosition();
    // A first flag shows the abort button (made when there is none).
    void setAbortFlag(std::uint8_t* flag);
    std::uint8_t* getAbortFlag() const { return abortFlag; }
    bool wasAborted() const { return aborted; }

    // What the controller hands over from a template.
    void takeProgressBar(UControl* bar);
    void takeAbortButton(UControl* button);

    ProgressDialogController* getDialogController() const { return dialogController; }
    UControl* getProgressBar() const { return progressBar; }
    UControl* getAbortButton() const { return abortButton; }
    std::int32_t getBarStyle() const { return barStyle; }
    // The progress record that the dialog hands to long operations: its
    // range and position are the progress value's, its text the info
    // line, its cancel flag the abort flag. Owned by the dialog.
    ProgressReporter* getProgressReporter() { return &reporter; }

protected:
    // For the multi-step dialog: steps 1 and 2 of the construction; the
    // concrete constructor builds the content (buildContent) once the
    // object is of its class.
    UProgressDialog(const Rect& frame, const char16_t* title, std::uint8_t* abortFlag, std::int32_t barStyle);
    // The template named after the class, else the built-in layout.
    void buildContent();
    UValue* valueByTag(std::int32_t tag);
    // The estimate for the fraction done; the time line changes when it
    // does.
    void showEstimate(double fraction);

    ProgressDialogController* dialogController = nullptr;
    UControl* progressBar = nullptr; // a sub-view, not owned
    UControl* abortButton = nullptr; // a sub-view, not owned
    std::uint32_t startTick = 0;
    std::uint32_t lastShownSeconds = kNoneShown;
    std::uint8_t* abortFlag = nullptr;
    bool aborted = false;
    std::int32_t barStyle = 0;

private:
    class Reporter : public ProgressReporter
    {
    public:
        explicit Reporter(UProgressDialog& dialog) : dialog(dialog) {}
        bool isAborted() const override;
        void setText(const char16_t* text) override;
        void setAbortFlag(std::uint8_t* flag) override { dialog.setAbortFlag(flag); }
        std::uint8_t* getAbortFlag() const override { return dialog.getAbortFlag(); }
        void setMin(std::int32_t value) override;
        void setMax(std::int32_t value) override;
        void setPosition(std::int32_t value) override;
        std::int32_t getPosition() const override;
        void advance(std::int32_t amount) override { setPosition(getPosition() + amount); }

    private:
        UProgressDialog& dialog;
    };

    void abort();
    // The built-in layout, for a dialog with a step line and bar or not.
    void buildDefaultLayout();
    void makeAbortButton();
    bool buildFromTemplate();

    Reporter reporter{*this};
};

class UMultiStepProgressDialog : public UProgressDialog
{
public:
    DECLARE_CLASS_NAMES(UMultiStepProgressDialog, UProgressDialog)

    UMultiStepProgressDialog(const char16_t* title, std::uint8_t* abortFlag, std::int32_t barStyle);

    // Keeps the control and gives it the bar style.
    void setStepBar(UControl* bar) override;
    // The steps done and the part of the current one, over the steps.
    void updateTimeEstimate() override;

    UControl* getStepBar() const { return stepBar; }

private:
    UControl* stepBar = nullptr; // a sub-view, not owned
};

// The estimated time remaining for a fraction done (0..1, more counts as
// 1) at tick now (milliseconds), against the estimate started at startTick
// and the one on display (lastShown, in seconds; kNoneShown for none):
//
// - A fraction of 0 restarts the estimate at now; none is given before
//   half a second has passed.
// - Above a minute, estimates are rounded down to 10 s below 1 % done and
//   to 5 s below 3 %.
// - An estimate that grows by no more than 5 s or 1 % is not shown, so
//   the line does not flicker up and down; a smaller one is.
//
// True with lastShown and text set when the line should change; the units
// follow their numbers as the translation gives them ("Estimated Time
// Remaining: 1minutes 30sec").
[[nodiscard]] bool estimateRemainingTime(double fraction, std::uint32_t now, std::uint32_t& startTick,
                                         std::uint32_t& lastShown, String& text);
