#pragma once

// ProgressReporter: the progress record that a progress dialog hands to long
// operations (file copies, file streams, archive building). The operations
// report what they do through it and ask it whether the user aborted. The
// record belongs to the dialog; callers neither count nor free it.
//
// This base keeps the values itself, so an operation can be driven and
// tested without a dialog; a dialog derives and shows them. Every operation
// is virtual so that forwarding records can pass each one on.
//
// Not thread-safe: it is driven from the thread doing the work.

#include <cstdint>
#include <string>

class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;

    // True while at least one begin is open.
    virtual bool isActive() const { return activeLevels > 0; }
    // True once the abort flag (when one was given) is set.
    virtual bool isAborted() const { return abortFlag && *abortFlag != 0; }
    // Opens and closes one level of activity.
    virtual void begin() { ++activeLevels; }
    virtual void end()
    {
        if (activeLevels > 0)
            --activeLevels;
    }
    // The info text shown beside the progress.
    virtual void setText(const char16_t* newText) { text = newText ? newText : u""; }
    // A byte of the caller's that becomes 1 when the user aborts.
    virtual void setAbortFlag(std::uint8_t* flag) { abortFlag = flag; }
    virtual std::uint8_t* getAbortFlag() const { return abortFlag; }
    virtual void setMin(std::int32_t value) { rangeMin = value; }
    virtual void setMax(std::int32_t value) { rangeMax = value; }
    virtual void setPosition(std::int32_t value) { position = value; }
    virtual std::int32_t getPosition() const { return position; }
    virtual void advance(std::int32_t amount) { position += amount; }
    // A flag that the operation's caller sets for it; kept and answered
    // unchanged.
    virtual void setFlag(bool on) { optionFlag = on; }
    virtual bool getFlag() const { return optionFlag; }
    // The divisor that callers apply to byte counts before passing them as
    // positions; 1 unless set.
    virtual std::int32_t getStepCount() const { return stepCount; }

    void setStepCount(std::int32_t count) { stepCount = count; }
    // Aborts as the user does: the abort flag's byte becomes 1 (nothing
    // without a flag).
    void abort()
    {
        if (std::uint8_t* byte = getAbortFlag())
            *byte = 1;
    }

    const std::u16string& getText() const { return text; }
    std::int32_t getMin() const { return rangeMin; }
    std::int32_t getMax() const { return rangeMax; }

private:
    std::int32_t activeLevels = 0;
    std::uint8_t* abortFlag = nullptr;
    std::u16string text;
    std::int32_t rangeMin = 0;
    std::int32_t rangeMax = 0;
    std::int32_t position = 0;
    std::int32_t stepCount = 1;
    bool optionFlag = false;
};
