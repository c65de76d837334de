/*
 * Keeps a list of converters and lets the first one that agrees turn an object into one of another
 * class. The list holds one reference to each converter, which the destructor gives back.
 * canConvertTo and convertTo ask the converters first and fall back on the object itself.
 */
#include "base/converter.h"

#include "base/iconverter.h"

Converter::Converter(const Converter& other) : CmObject(other)
{
    for (std::int32_t i = 0; i < other.converters.count(); ++i)
    {
        IConverter* converter = *const_cast<Converter&>(other).converters.at(i);
        converter->addRef();
        converters.add(converter);
    }
}

Converter::~Converter()
{
    for (std::int32_t i = 0; i < converters.count(); ++i)
        (*converters.at(i))->release();
}

Converter& Converter::instance()
{
    static Converter registry;
    return registry;
}

void Converter::addConverter(IConverter* converter)
{
    // A converter that could not be stored is released here, since the caller has already given
    // its reference away.
    if (converter && !converters.add(converter))
        converter->release();
}

bool Converter::canConvert(FUnknown* object, const char* className)
{
    for (std::int32_t i = 0; i < converters.count(); ++i)
    {
        const std::int32_t answer = (*converters.at(i))->canConvert(object, className);
        if (answer == IConverter::kCanConvert)
            return true;
        if (answer == IConverter::kRefused)
            return false;
    }
    return false;
}

FUnknown* Converter::convert(FUnknown* object, const char* className)
{
    for (std::int32_t i = 0; i < converters.count(); ++i)
    {
        IConverter* converter = *converters.at(i);
        if (converter->canConvert(object, className) == IConverter::kCanConvert)
            return converter->convert(object, className);
    }
    return nullptr;
}

CmObject* Converter::objectOfClass(FUnknown* object, const char* className)
{
    void* answer = nullptr;
    if (!object || object->queryInterface(FObject::iid, &answer) != 0 || !answer)
        return nullptr;
    auto* identity = static_cast<FObject*>(answer);
    // The reference from queryInterface goes back at once, so the result lives only as long as the
    // caller's own hold on the object.
    identity->release();
    auto* framework = dynamic_cast<CmObject*>(identity);
    return framework && framework->isTypeOf(className, true) ? framework : nullptr;
}

bool Converter::canConvertTo(FUnknown* object, const char* className)
{
    // A refusal ends only the search among the converters; the object may still pass by its own
    // class.
    return canConvert(object, className) || objectOfClass(object, className);
}

CmObject* Converter::convertTo(FUnknown* object, const char* className)
{
    if (FUnknown* made = convert(object, className))
    {
        // Only framework objects are handed on; the conversion's reference goes with it.
        void* answer = nullptr;
        if (made->queryInterface(FObject::iid, &answer) == 0 && answer)
        {
            auto* identity = static_cast<FObject*>(answer);
            identity->release();
            if (auto* framework = dynamic_cast<CmObject*>(identity))
                return framework;
        }
        // The caller gets null and could not release the made object, so it is done here.
        made->release();
        return nullptr;
    }
    CmObject* itself = objectOfClass(object, className);
    // Turns the borrowed pointer into a counted one, as on the conversion path.
    if (itself)
        itself->addRef();
    return itself;
}
