#pragma once

// IAttributes: the interface through which objects and components store
// named, typed values into an attribute tree and read them back. Values
// travel as FVariant. Results are 0 for success and 1 when nothing was done;
// names are terminated 8-bit texts.

#include "base/funknown.h"

#include <cstdint>

class FVariant;

class IAttributes : public FUnknown
{
public:
    // Replaces the value of the name.
    virtual std::int32_t set(const char* name, const FVariant& value) = 0;
    // Appends to the list of the name, creating it on first use.
    virtual std::int32_t append(const char* name, const FVariant& value) = 0;
    virtual std::int32_t setBinary(const char* name, const void* data, std::uint32_t size,
                                   bool copyBytes) = 0;
    // Reads the value of the name; 1 when there is none.
    virtual std::int32_t get(const char* name, FVariant& value) = 0;
    // Reads the next item of the list of the name and advances its cursor.
    virtual std::int32_t next(const char* name, FVariant& value) = 0;
    virtual std::int32_t count(const char* name) = 0;
    virtual std::int32_t rewindList(const char* name) = 0;
    virtual std::int32_t rewindAll() = 0;
    virtual std::int32_t getBinary(const char* name, void* buffer, std::uint32_t size) = 0;
    virtual std::uint32_t getBinarySize(const char* name) = 0;

    static constexpr FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};
};
