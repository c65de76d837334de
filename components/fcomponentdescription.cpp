/*
 * Holds the facts about one creatable class and makes its objects through the stored create
 * function. Names are kept in two forms that are set together, file queries resolve to the running
 * program's own path, and the number is given out only on request. compare supplies the order in
 * which a registry sorts its descriptions.
 */
#include "components/fcomponentdescription.h"

#include "base/fstring.h"
#include "files/fnpath.h"
#include "platform/win32.h"

MetaClass FComponentDescription::metaClassRecord("FComponentDescription", nullptr, nullptr,
                                                 &CmObject::metaClassRecord);

namespace
{
std::int32_t nextNumber()
{
    // One counter serves all descriptions, so a number is unique within a run, but it depends on
    // the order of asking and must not be stored.
    static std::int32_t counter = 0;
    return ++counter;
}

// The program file's full native path; empty when the platform cannot tell.
std::u16string programFile()
{
    char16_t buffer[FNPath::kNativeSize] = {};
    const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(buffer), FNPath::kNativeSize);
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so a length equal to
    // kNativeSize counts as failure and not as a usable path.
    return length > 0 && length < FNPath::kNativeSize ? std::u16string(buffer, length) : std::u16string();
}
} // namespace

FComponentDescription::FComponentDescription(const char* category, const char* name, CreateFunction create,
                                             std::int32_t cardinality, const FUID* classID)
    : create(create), cardinality(cardinality), category(category ? category : ""),
      classID(classID ? *classID : FUID())
{
    setName(name);
}

void FComponentDescription::setName(const char* text)
{
    String converted(text ? text : "");
    // Both forms come from the same String, so name and name8 cannot drift apart. Lookups and
    // stored settings use name8, sorting uses name.
    name8 = converted.text8();
    name = converted.text16();
}

void FComponentDescription::setName16(const char16_t* text)
{
    String converted(text ? text : u"");
    name = converted.text16();
    name8 = converted.text8();
}

std::u16string FComponentDescription::getVendor() const
{
    return u"Quellflash";
}

std::u16string FComponentDescription::getWebsite() const
{
    return u"";
}

std::u16string FComponentDescription::getContact() const
{
    return u"";
}

std::u16string FComponentDescription::getFileName() const
{
    FNPath path;
    getFilePath(path);
    return path.name().text16();
}

void FComponentDescription::getFilePath(FNPath& out) const
{
    out.fromNative(ConstString(programFile().c_str()));
}

FUnknown* FComponentDescription::createInstance(FUnknown* context)
{
    FUnknown* object = create ? create(context, this) : nullptr;
    // A failed creation leaves the flag as it was; it is not cleared.
    if (object)
        active = true;
    return object;
}

FUnknown* FComponentDescription::getObject(bool)
{
    return createInstance(nullptr);
}

std::int32_t FComponentDescription::getNumber()
{
    // -1 marks a description not yet numbered. Since clone copies the field, a copy of a numbered
    // description shares its number.
    if (number == -1)
        number = nextNumber();
    return number;
}

std::int32_t FComponentDescription::compare(const CmObject* other) const
{
    // The type check guards the cast below; null and foreign objects go to the base class's
    // ordering.
    if (!other || !other->isTypeOf("FComponentDescription", true))
        return CmObject::compare(other);
    const auto* that = static_cast<const FComponentDescription*>(other);
    const int byCategory = category.compare(that->category);
    // std::string::compare promises only a sign, so the result is reduced to -1 or 1 here.
    if (byCategory != 0)
        return byCategory < 0 ? -1 : 1;
    const int byName = name.compare(that->name);
    return byName < 0 ? -1 : (byName > 0 ? 1 : 0);
}
