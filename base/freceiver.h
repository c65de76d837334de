#pragma once

// FReceiver: names a target object by a number that is unique while the
// receiver lives, taken from the process-wide set of receiver numbers (from
// 1000 on). Receivers are ordered by their numbers.

#include "base/cmobject.h"

#include <cstdint>

class FReceiver : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FReceiver, CmObject)

    // Takes a new number; the target is not counted.
    explicit FReceiver(CmObject* target = nullptr);
    // The same number and target. Only the receiver that took the number
    // gives it back, so a copy never frees a number still in use.
    FReceiver(const FReceiver& other);
    FReceiver& operator=(const FReceiver&) = delete;
    ~FReceiver() override;

    std::int32_t getID() const { return id; }
    CmObject* getTarget() const { return target; }

    // 0 for equal numbers, 1 when the other's is smaller, else -1.
    std::int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override { return new FReceiver(*this); }

private:
    std::int32_t id;
    CmObject* target;
    bool ownsID;
};
