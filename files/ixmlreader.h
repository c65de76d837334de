#pragma once

// IXmlReader: the XML reader as a component object (XmlReaderObject), made
// by the class registry from either of its class IDs. Its events go to a
// plain callback object, IXmlReaderHandler.

#include "base/funknown.h"

#include <cstdint>

class IXmlReaderHandler;

class IXmlReader : public FUnknown
{
public:
    // S_FALSE when a handler is already set. Otherwise keeps the handler and
    // reads the stream when it is a framework stream (S_OK); any other
    // stream gives E_INVALIDARG, the handler kept.
    virtual std::int32_t open(FUnknown* stream, IXmlReaderHandler* handler) = 0;
    // E_UNEXPECTED without handler; S_OK when the document was read without
    // error, else S_FALSE.
    virtual std::int32_t parse(void* user) = 0;
    // Stops parsing at the next token: reason 1 with the "unexpected tag"
    // error, any other with the "malformed" one. E_UNEXPECTED without handler.
    virtual std::int32_t abort(std::int32_t reason) = 0;
    // The innermost open element's name, valid until parsing goes on.
    virtual std::int32_t getCurrentElement(const char** name) = 0;
    virtual std::int32_t setBlanksAsText(bool state) = 0;
    virtual std::int32_t setStopAfterRoot() = 0;
    // Moves the stream back to the first byte the reader has not consumed.
    virtual std::int32_t syncStream() = 0;

    // Both IDs lead to this interface and name the class of the reader.
    static constexpr FUID iid{0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC};
    static constexpr FUID otherIID{0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312};
};

class IXmlReaderHandler
{
public:
    virtual ~IXmlReaderHandler() = default;
    // The attribute names and values are valid during the call. False stops
    // parsing with the "unexpected tag" error.
    virtual bool startElement(IXmlReader* reader, const char* name, std::int32_t attributeCount,
                              const char* const* names, const char* const* values, bool empty,
                              void* user) = 0;
    virtual bool endElement(IXmlReader* reader, const char* name, void* user) = 0;
    // A run of text in parts; a part of length 0 ends it.
    virtual void characterData(IXmlReader* reader, const char* text, std::int32_t length, void* user) = 0;
};
