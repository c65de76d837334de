#pragma once

// CmStringWithId: a string that carries a number, the row of a translated
// string list (the number finds the row's key).

#include "base/cmstring.h"

#include <cstdint>

class CmStringWithId : public CmString
{
public:
    DECLARE_CLASS_NAMES(CmStringWithId, CmString)

    CmStringWithId(const char16_t* text, std::int32_t id) : CmString(text), id(id) {}
    CmStringWithId(const CmStringWithId& other) = default;
    // Text and id.
    CmObject* clone() const override { return new CmStringWithId(*this); }

    std::int32_t getId() const { return id; }

private:
    std::int32_t id;
};
