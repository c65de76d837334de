#pragma once

// IDataSource: data offered by the clipboard and by drags: framework
// objects, text, rich text, files and a bitmap, each kind asked for first
// (has...) and then read. IDataContainer is a source that a sender fills.
//
// Pointers answered by the get operations are borrowed from the source.

#include "base/funknown.h"

#include <cstdint>

class CmObject;
class ConstString;
class FPath;
class String;
class UBitmap;

class IDataSource : public FUnknown
{
public:
    static constexpr FUID iid{0x1C4B2851, 0xDEE64EFC, 0x81B89FB4, 0xD0E42072};

    virtual bool hasObjects() = 0;
    virtual std::int32_t countObjects() = 0;
    // Null when there is none at the index.
    virtual CmObject* getObject(std::int32_t index) = 0;
    virtual bool hasText() = 0;
    // The text copied into out; false when there is none.
    virtual bool getText(String& out) = 0;
    virtual bool hasRichText() = 0;
    virtual bool getRichText(String& out) = 0;
    virtual bool hasFiles() = 0;
    virtual std::int32_t countFiles() = 0;
    // Null outside the list or when the element is no path.
    virtual FPath* getFile(std::int32_t index) = 0;
    virtual bool hasBitmap() = 0;
    virtual UBitmap* getBitmap() = 0;
};

class IDataContainer : public IDataSource
{
public:
    static constexpr FUID iid{0xC602D174, 0xA35D4C27, 0x8166B667, 0xE33FCFDF};

    // The container adds its own reference; the caller keeps its own.
    virtual bool addObject(CmObject* object) = 0;
    // The texts are copied.
    virtual bool setText(const ConstString& text) = 0;
    virtual bool setRichText(const ConstString& text) = 0;
    // The container takes over the caller's reference.
    virtual bool addFile(FPath* path) = 0;
    // Takes over the caller's reference; the previous bitmap is released.
    virtual bool setBitmap(UBitmap* bitmap) = 0;
};
