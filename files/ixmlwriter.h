#pragma once

// IXmlWriter: the XML writer (FXmlWriter) as a component object, made by the
// class registry from its class ID, which is also this interface's ID.

#include "base/funknown.h"

#include <cstdint>

class IXmlWriter : public FUnknown
{
public:
    // Writes to the framework stream behind the object from now on (none for
    // null or any other object). 0.
    virtual std::int32_t setStream(FUnknown* stream) = 0;
    // Writes a start tag with the attributes (count names and values) on a
    // line of its own; an element that is not empty stays open. 0, or 1 when
    // the line could not be written.
    virtual std::int32_t startElement(const char* name, std::int32_t attributeCount, const char* const* names,
                                      const char* const* values, bool empty) = 0;
    // Closes the innermost open element, which must have that name. 1 when it
    // has not (nothing is written) or the line could not be written.
    virtual std::int32_t endElement(const char* name) = 0;
    // Writes a terminated text unescaped, each part between line feeds as a
    // line of its own. 1 when length is 0 (nothing written) or a line could
    // not be written.
    virtual std::int32_t writeText(const char* text, std::int32_t length) = 0;

    static constexpr FUID iid{0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7};
};
