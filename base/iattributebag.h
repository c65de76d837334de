#pragma once

// IAttributeBag: a stand-alone list of named values that components obtain
// from the class registry (FAttributeBag). Names are terminated 8-bit texts;
// texts are 16-bit and copied.

#include "base/funknown.h"

#include <cstdint>

class CmObject;

class IAttributeBag : public FUnknown
{
public:
    // The setters of numbers and texts answer 1.
    virtual std::int32_t setInt(const char* name, std::int64_t value) = 0;
    // False when absent.
    virtual bool getInt(const char* name, std::int64_t* value) = 0;
    // 0 when absent.
    virtual std::int64_t getIntValue(const char* name) = 0;
    virtual std::int32_t setFloat(const char* name, double value) = 0;
    virtual bool getFloat(const char* name, double* value) = 0;
    virtual double getFloatValue(const char* name) = 0;
    virtual std::int32_t setString(const char* name, const char16_t* text) = 0;
    // Null when absent.
    virtual const char16_t* getString(const char* name) = 0;
    virtual bool hasAttribute(const char* name) = 0;
    virtual bool removeAttribute(const char* name) = 0;
    virtual bool isEmpty() = 0;
    // Hands every integer, float and text, in name order, to the target's
    // setters; values of other types are skipped.
    virtual void copyTo(IAttributeBag* target) = 0;
    // Stores a copy of the bytes; false for a null name or data or a size
    // of 0 or less.
    virtual bool setBinary(const char* name, const void* data, std::int32_t size) = 0;
    // The bytes stored under the name when there are at least minimumSize
    // of them, else null.
    virtual const void* getBinaryData(const char* name, std::uint32_t minimumSize) = 0;
    // The bytes and their count; false when an argument is null or no bytes
    // are stored under the name.
    virtual bool getBinary(const char* name, const void** data, std::int32_t* size) = 0;
    // Null removes the value. A framework object is stored as a plain
    // pointer; a foreign one is wrapped, and the bag takes over the caller's
    // reference. True.
    virtual bool setObject(const char* name, FUnknown* object) = 0;
    // The framework object stored under the name, or null. Borrowed.
    virtual CmObject* getObject(const char* name) = 0;

    // Both IDs lead to this interface and name the class of the bag.
    static constexpr FUID iid{0xE72A95FB, 0xCBBC460E, 0xB8DEDE53, 0x82F79F25};
    static constexpr FUID otherIID{0xDA76D0E4, 0x50CA4F1F, 0xB5CF917F, 0xC146583D};
};
