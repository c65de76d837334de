#pragma once

// The process-wide observer of edits (UValue::setEditObserver): it hears of
// every value that a user edits, unless the value opts out.

class UValue;

class IValueEditObserver
{
public:
    virtual void valueEdited(UValue* value) = 0;

protected:
    ~IValueEditObserver() = default;
};
