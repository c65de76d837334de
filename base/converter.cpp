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
