#pragma once

// UrlPathConverter: the converter between native paths and "file" URLs. A
// native path C:\Data\a.txt becomes the URL file://C:/Data/a.txt (the text
// is not escaped); a "file" URL becomes the native path of its unescaped
// file. registerUrlPathConverter adds one to the program's converter
// registry (Converter); nothing in the program calls it yet.

#include "base/objectconverter.h"

class UrlPathConverter : public ObjectConverter
{
public:
    DECLARE_CLASS_NAMES(UrlPathConverter, ObjectConverter)

    CmObject* clone() const override { return new UrlPathConverter; }

    // A native path to "FUrl", "FPath" or "CmObject"; a "file" URL to
    // "FNPath", "FPath" or "CmObject".
    std::int32_t canConvert(FUnknown* object, const char* className) override;
    // The new URL or native path; null for anything else.
    FUnknown* convert(FUnknown* object, const char* className) override;
};

// Adds one converter to the registry on the first call; later calls do
// nothing. Main thread.
void registerUrlPathConverter();
