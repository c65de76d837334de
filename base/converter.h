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

private:
    TArray<IConverter*> converters{0, 10};
};
