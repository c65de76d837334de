#pragma once

// FMessage: a named request or notification with named, typed arguments.
// Objects receive messages through CmObject::receiveMessage, at once or
// posted for delivery at idle; components outside the object model reach a
// message through IMessageData.
//
// The arguments live in an attribute list, sorted by name and created with
// the first argument. Arguments carrying the local mark are not copied with
// the message; transient ones and raw pointers are not stored with it.
//
// The binary form: the name in the string binary form, an int32 count of the
// stored arguments, then each argument in the binary form of a keyed
// attribute value, in name order.
//
// A message is not locked: one thread builds it; once posted, only the
// delivering thread reads it.

#include "base/cmobject.h"
#include "base/fattributelist.h"
#include "base/fstring.h"
#include "base/imessagedata.h"

#include <cstdint>

class FMessage : public CmObject, public IMessageData
{
public:
    DECLARE_CMOBJECT_CLASS(FMessage, CmObject)

    // Each with a count of 1 and no arguments; the default name is empty.
    FMessage();
    explicit FMessage(const char* name);
    // The name and a copy of every argument without the local mark.
    FMessage(const FMessage& other);
    FMessage& operator=(const FMessage&) = delete;

    // The two IMessageData IDs give IMessageData, the rest as FObject.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    bool isNamed(const char* name) override;
    const char* getName() override;
    std::int32_t setName(const char* name) override;

    // Setters create the argument or replace its value and answer 0. The
    // getters without an out parameter answer 0, 0.0 or null when the
    // argument is missing.
    std::int32_t setInt(const char* name, std::int64_t value) override;
    std::int64_t getInt(const char* name);
    std::int32_t getInt(const char* name, std::int64_t* value) override;
    std::int32_t setFloat(const char* name, double value) override;
    double getFloat(const char* name);
    std::int32_t getFloat(const char* name, double* value) override;
    std::int32_t setString8(const char* name, const char* text) override;
    const char* getString8(const char* name) override;
    std::int32_t setString16(const char* name, const char16_t* text) override;
    const char16_t* getString16(const char* name) override;
    std::int32_t setString(const char* name, const char16_t* text) override;
    const char16_t* getString(const char* name) override;
    std::int32_t setUnknown(const char* name, FUnknown* object) override;
    FUnknown* getUnknown(const char* name) override;

    // Stores an object without adding a reference: with owned the message
    // takes over the caller's reference, otherwise it only points to it.
    std::int32_t setObject(const char* name, CmObject* object, bool owned);
    // The object, or the framework object behind an interface. Borrowed.
    CmObject* getObject(const char* name);
    // A raw pointer; it never leaves the process.
    std::int32_t setPointer(const char* name, void* pointer);
    void* getPointer(const char* name);

    bool hasAttribute(const char* name) const { return attributes.indexOf(name) >= 0; }
    bool removeAttribute(const char* name) { return attributes.remove(name); }
    const FAttributeList& getAttributes() const { return attributes; }
    FAttributeList& getAttributes() { return attributes; }

    // False as soon as the name or an argument fails to be written.
    bool writeBinary(FObjectArchive& archive) override;
    // A stored count of 0 or less keeps the arguments the message has;
    // otherwise they are replaced by those read. An argument that the
    // archive could not read or resolve (an unknown class) is skipped; any
    // other failure ends the read with false.
    bool readBinary(FObjectArchive& archive) override;

    CmObject* clone() const override { return new FMessage(*this); }

private:
    FString name;
    FAttributeList attributes;
};

// The message behind an interface pointer, or null. Borrowed.
FMessage* castToFMessage(FUnknown* unknown);
