#pragma once

// FVariant: a small tagged value that interfaces use to pass an integer, a
// floating-point number, a text of either width or an object.
//
// Setters keep texts and objects as given, without copying and without
// taking ownership. A copy of a variant owns its texts (duplicated) and holds
// a reference to its object, and frees or releases them when cleared.

#include <cstdint>

class FUnknown;

class FVariant
{
public:
    enum Type : std::uint16_t
    {
        kEmpty = 0,
        kInteger = 0x1,
        kFloat = 0x2,
        kString8 = 0x4,
        kObject = 0x8,
        kOwner = 0x10, // the variant frees the text or releases the object when cleared
        kString16 = 0x20,
        kFunction = 0x200, // a script engine's opaque handle of a script function
    };

    FVariant() = default;
    FVariant(const FVariant& other);
    FVariant& operator=(const FVariant& other);
    ~FVariant() { clear(); }

    void clear();

    void setInt(std::int64_t value);
    void setFloat(double value);
    void setString8(const char* text);
    void setString16(const char16_t* text);
    void setObject(FUnknown* object);
    void setFunction(void* handle);

    std::uint16_t getType() const { return type; }
    bool isOwner() const { return (type & kOwner) != 0; }

    // Each getter answers 0 or null when the variant holds another kind.
    std::int64_t getInt64() const { return (type & kInteger) ? value.integer : 0; }
    double getFloat() const { return (type & kFloat) ? value.number : 0.0; }
    const char* getString8() const { return (type & kString8) ? value.string8 : nullptr; }
    const char16_t* getString16() const { return (type & kString16) ? value.string16 : nullptr; }
    FUnknown* getObject() const { return (type & kObject) ? value.object : nullptr; }
    void* getFunction() const { return (type & kFunction) ? value.function : nullptr; }

private:
    void copyFrom(const FVariant& other);

    std::uint16_t type = kEmpty;
    union
    {
        std::int64_t integer;
        double number;
        const char* string8;
        const char16_t* string16;
        FUnknown* object;
        void* function;
    } value = {0};
};
