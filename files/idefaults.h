#pragma once

// IDefaults: the defaults pool (fdefaultpool.h) as components reach it.
// Every operation names a group and a key (8-bit texts) and works on the
// group of that name with version 0, made when missing. IDefaultsFile adds
// loading and saving a pool as an XML object document.

#include "base/funknown.h"

#include <cstdint>

class IDefaults : public FUnknown
{
public:
    virtual bool setInt(const char* group, const char* key, std::int32_t value) = 0;
    virtual bool getInt(const char* group, const char* key, std::int32_t& value) = 0;
    virtual bool setFloat(const char* group, const char* key, double value) = 0;
    virtual bool getFloat(const char* group, const char* key, double& value) = 0;
    virtual bool setString(const char* group, const char* key, const char* text) = 0;
    // The value as 8-bit text (a text, or a string object's text); null
    // when there is none. Borrowed from the group.
    virtual const char* getString(const char* group, const char* key) = 0;
    // A framework object is kept as an object the group owns (a reference
    // added); any other interface as an interface value.
    virtual bool setObject(const char* group, const char* key, FUnknown* object) = 0;
    // Borrowed; null when there is none.
    virtual FUnknown* getObject(const char* group, const char* key) = 0;
    virtual bool setWideString(const char* group, const char* key, const char16_t* text) = 0;
    virtual const char16_t* getWideString(const char* group, const char* key) = 0;
    virtual bool setWideString2(const char* group, const char* key, const char16_t* text) = 0;
    virtual const char16_t* getWideString2(const char* group, const char* key) = 0;

    static constexpr FUID iid{0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC};
    // Two further IDs under which the same interface is asked for.
    static constexpr FUID iid2{0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13};
    static constexpr FUID iid3{0x1464F3B4, 0x08D64A65, 0xAFB8066A, 0x898649A4};
};

class IDefaultsFile : public IDefaults
{
public:
    // The pool from, or to, the object file of that name (without folder)
    // in the settings folder, under the root element rootName.
    virtual bool load(const char16_t* fileName, const char* rootName) = 0;
    virtual bool save(const char16_t* fileName, const char* rootName) = 0;

    static constexpr FUID iid{0x29B1D8E3, 0x917342F5, 0xB2D5ED9B, 0x77AB84DF};
};
