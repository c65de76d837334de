#pragma once

// ProgressForwarder: a progress record that passes every operation to a
// target record unchanged (or drops it without target). The offset form,
// ProgressOffsetForwarder, remembers where the target stood when it was
// made and adds that to every position, so an operation that reports one
// entry's positions from 0 moves the overall progress on from there.
//
// Driven from the thread doing the work, like every progress record.

#include "base/progressreporter.h"

#include <cstdint>

class ProgressForwarder : public ProgressReporter
{
public:
    explicit ProgressForwarder(ProgressReporter* target) : target(target) {}

    bool isActive() const override { return target && target->isActive(); }
    bool isAborted() const override { return target && target->isAborted(); }
    void begin() override
    {
        if (target)
            target->begin();
    }
    void end() override
    {
        if (target)
            target->end();
    }
    void setText(const char16_t* text) override
    {
        if (target)
            target->setText(text);
    }
    void setAbortFlag(std::uint8_t* flag) override
    {
        if (target)
            target->setAbortFlag(flag);
    }
    std::uint8_t* getAbortFlag() const override { return target ? target->getAbortFlag() : nullptr; }
    void setMin(std::int32_t value) override
    {
        if (target)
            target->setMin(value);
    }
    void setMax(std::int32_t value) override
    {
        if (target)
            target->setMax(value);
    }
    void setPosition(std::int32_t value) override
    {
        if (target)
            target->setPosition(value);
    }
    std::int32_t getPosition() const override { return target ? target->getPosition() : 0; }
    void advance(std::int32_t amount) override
    {
        if (target)
            target->advance(amount);
    }
    void setFlag(bool on) override
    {
        if (target)
            target->setFlag(on);
    }
    bool getFlag() const override { return target && target->getFlag(); }
    std::int32_t getStepCount() const override { return target ? target->getStepCount() : 1; }

protected:
    ProgressReporter* target; // not owned
};

class ProgressOffsetForwarder : public ProgressForwarder
{
public:
    explicit ProgressOffsetForwarder(ProgressReporter* target)
        : ProgressForwarder(target), offset(target ? target->getPosition() : 0)
    {
    }

    void setPosition(std::int32_t value) override { ProgressForwarder::setPosition(value + offset); }
    std::int32_t getPosition() const override { return ProgressForwarder::getPosition() - offset; }

private:
    std::int32_t offset;
};
