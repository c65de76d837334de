#pragma once

// IPath: the face through which components exchange paths. Every operation
// answers 0 on success and 1 for false. Texts are zero-terminated 16-bit
// buffers of bufferSize characters given by the caller; a text that does not
// fit is not copied (the buffer gets an empty text) and the answer is 1.

#include "base/ffiletype.h"
#include "base/funknown.h"

#include <cstdint>

class IPath : public FUnknown
{
public:
    // The interface answers either ID; both are also class IDs that make a
    // new empty native path and answer its IPath.
    static constexpr FUID iid{0x0AF38EA1, 0x40F24B14, 0x965BF97C, 0xA4FF94D1};
    static constexpr FUID iid2{0xABB7F02D, 0xFB4C40CC, 0x818F7450, 0x366BE173};

    virtual std::int32_t getFullPath(char16_t* buffer, std::int32_t bufferSize) = 0;
    // Types 1, 2 and 3 are kept, any other becomes 0 (a file).
    virtual std::int32_t setFullPath(const char16_t* text, std::int32_t type) = 0;
    virtual std::int32_t setName(const char16_t* text) = 0;
    virtual std::int32_t getName(char16_t* buffer, std::int32_t bufferSize) = 0;
    virtual std::int32_t getDirectory(char16_t* buffer, std::int32_t bufferSize) = 0;
    virtual std::int32_t getPathType(std::int32_t* type) = 0;
    virtual std::int32_t descend(const char16_t* name, std::int32_t type) = 0;
    // 0 whatever the outcome.
    virtual std::int32_t ascend() = 0;
    virtual std::int32_t getFileType(FileTypeRecord* record) = 0;
    virtual std::int32_t setFileType(const FileTypeRecord* record) = 0;
    virtual std::int32_t makeUniqueName() = 0;
    // A new copy's IPath, null when none could be made.
    virtual std::int32_t clone(IPath** copy) = 0;
    virtual std::int32_t addExtension(std::int32_t replace) = 0;
    // 1 when the name has no extension or one of 32 characters or more.
    virtual std::int32_t getExtension(char16_t* buffer, std::int32_t bufferSize) = 0;
    virtual std::int32_t getBaseName(char16_t* buffer, std::int32_t bufferSize) = 0;
};
