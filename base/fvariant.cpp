/*
 * Carries out the ownership rules of the variant through the kOwner bit. The setters first clear
 * the old value, then store a plain type without that bit, so what they hold is borrowed. Copies
 * go through copyFrom, which sets the bit once it has a duplicate or a reference of its own, and
 * clear gives back only what the bit marks.
 */
#include "base/fvariant.h"

#include "base/funknown.h"
#include "base/textfunctions.h"

#include <cstdlib>
#include <cstring>

FVariant::FVariant(const FVariant& other)
{
    copyFrom(other);
}

FVariant& FVariant::operator=(const FVariant& other)
{
    // Clearing first would free an owned text before it could be copied from itself.
    if (this != &other)
    {
        clear();
        copyFrom(other);
    }
    return *this;
}

// Overwrites without releasing, so the variant must hold nothing owned on entry.
void FVariant::copyFrom(const FVariant& other)
{
    type = other.type;
    value = other.value;
    bool copied;
    if ((type & kString8) && value.string8)
        copied = (value.string8 = duplicateText8(value.string8)) != nullptr;
    else if ((type & kString16) && value.string16)
        copied = (value.string16 = duplicateText16(value.string16)) != nullptr;
    else if ((type & kObject) && value.object)
    {
        value.object->addRef();
        copied = true;
    }
    else
        return; // numbers and null pointers are copied as they are
    // A borrowed 8-bit text, type 0x4, becomes 0x14 in the copy.
    if (copied)
        type |= kOwner;
    else
        type = kEmpty; // no memory for the duplicate
}

void FVariant::clear()
{
    if (type & kOwner)
    {
        if (type & kString8)
            std::free(const_cast<char*>(value.string8));
        else if (type & kString16)
            std::free(const_cast<char16_t*>(value.string16));
        else if ((type & kObject) && value.object)
            value.object->release();
    }
    type = kEmpty;
    value.integer = 0;
}

void FVariant::setInt(std::int64_t integer)
{
    clear();
    type = kInteger;
    value.integer = integer;
}

void FVariant::setFloat(double number)
{
    clear();
    type = kFloat;
    value.number = number;
}

void FVariant::setString8(const char* text)
{
    clear();
    type = kString8;
    value.string8 = text;
}

void FVariant::setString16(const char16_t* text)
{
    clear();
    type = kString16;
    value.string16 = text;
}

void FVariant::setObject(FUnknown* object)
{
    clear();
    type = kObject;
    value.object = object;
}

void FVariant::setFunction(void* handle)
{
    clear();
    type = kFunction;
    value.function = handle;
}
