#pragma once

// Converter: the program's registry of converters (IConverter), asked in
// the order they were added when an object must become an object of another
// class (a path, a text, a bitmap, ...).
//
// Threads: converters are added by start-up procedures and the registry is
// used from the main thread.

#include "base/cmobject.h"
#include "base/tarray.h"

class IConverter;
class FUnknown;

class Converter : public CmObject
{
public:
    DECLARE_CLASS_NAMES(Converter, CmObject)

    Converter() = default;
    // Each converter gains a reference.
    Converter(const Converter& other);
    Converter& operator=(const Converter&) = delete;
    ~Converter() override;

    // The registry, alive from static initialisation to exit.
    static Converter& instance();

    CmObject* clone() const override { return new Converter(*this); }

    // Takes over the caller's reference; null is ignored.
    void addConverter(IConverter* converter);
    // True at the first converter that answers it can; a converter that
    // refuses the object ends the test with false.
    [[nodiscard]] bool canConvert(FUnknown* object, const char* className);
    // The object made by the first converter that answers it can (null when
    // that one makes none), with one reference for the caller; null without
    // a taker. Converters that refuse are passed over.
    [[nodiscard]] FUnknown* convert(FUnknown* object, const char* className);

    // The three kinds the data transfer asks for ("CmString", "FPath",
    // "UBitmap"): a registered conversion, else the object itself when it is
    // of that class. The conversions answer a framework object with one
    // reference for the caller, or null.
    [[nodiscard]] bool canConvertToString(FUnknown* object) { return canConvertTo(object, "CmString"); }
    [[nodiscard]] CmObject* convertToString(FUnknown* object) { return convertTo(object, "CmString"); }
    [[nodiscard]] bool canConvertToPath(FUnknown* object) { return canConvertTo(object, "FPath"); }
    [[nodiscard]] CmObject* convertToPath(FUnknown* object) { return convertTo(object, "FPath"); }
    [[nodiscard]] bool canConvertToBitmap(FUnknown* object) { return canConvertTo(object, "UBitmap"); }
    [[nodiscard]] CmObject* convertToBitmap(FUnknown* object) { return convertTo(object, "UBitmap"); }
    [[nodiscard]] bool canConvertTo(FUnknown* object, const char* className);
    [[nodiscard]] CmObject* convertTo(FUnknown* object, const char* className);

    // The framework object behind the pointer when it is of the class (base
    // classes included), borrowed; null otherwise.
    static CmObject* objectOfClass(FUnknown* object, const char* className);

private:
    TArray<IConverter*> converters{0, 10};
};
