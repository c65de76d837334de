#pragma once

// IUrl: the face through which components use URLs (FUrl). Texts are
// zero-terminated.

#include "base/funknown.h"
#include "base/ibytestream.h"

#include <cstdint>

class IUrl : public FUnknown
{
public:
    // Also the class ID that makes a new empty URL and answers its IUrl.
    static constexpr FUID iid{0xF9B5EF29, 0x21924B75, 0xAC5C3C6B, 0xB33C54A7};

    // The size in characters of the buffer getUrlText fills.
    static constexpr std::int32_t kTextBufferSize = 1024;

    // 0.
    virtual std::int32_t setUrlText(const char16_t* text) = 0;
    // The text form, cut to kTextBufferSize - 1 characters; 0.
    virtual std::int32_t getUrlText(char16_t* buffer) = 0;
    // The URL of these four with no user and password; 0.
    virtual std::int32_t setComponents(const char* protocol, const char* host, std::uint16_t port,
                                       const char16_t* file) = 0;
    // Opens the URL through its protocol's handler. E_INVALIDARG for a null
    // out pointer, 1 when no handler opens it, else 0 with the handler's
    // stream, which stays the handler's (no reference is added).
    virtual std::int32_t openStream(IByteStream** stream) = 0;
};
