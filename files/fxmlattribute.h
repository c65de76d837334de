#pragma once

// FXmlAttribute: one attribute of an XML tag as the XML reader hands it to
// its element handler: the name as 8-bit text and the value, 8-bit, or
// 16-bit when the reader widened it (XmlReader::kAnsiValues). The reader
// owns these objects and reuses them for later tags; a handler that wants to
// keep an attribute copies it.

#include "base/cmobject.h"
#include "base/fstring.h"

class FXmlAttribute : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FXmlAttribute, CmObject)

    FXmlAttribute() = default;
    // Both texts copied as 8-bit strings.
    FXmlAttribute(const char* name, const char* value);

    CmObject* clone() const override { return new FXmlAttribute(*this); }

    FString name;
    FString value;
    // The value as written, before the reader decoded its references into
    // bytes; empty when it held none. In a value of UTF-8 text a reference
    // stands for a character, which a byte of 0x80 or above is not.
    FString written;

private:
    FXmlAttribute(const FXmlAttribute& other) = default;
};
