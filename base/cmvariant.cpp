/*
 * Holds one value that may be empty, a number, a text or an object, and converts, compares and
 * stores it. The type word carries the kind together with the kOwned flag, which decides whether
 * clear frees the text or releases the object. The setters clear the old value first and then set
 * the kind, the value and, where needed, the flag. Texts and objects may thus be borrowed, in
 * which case they must outlive their use here; copying a variant through assign gives the copy its
 * own. Exchange with FVariant records, IValue2 targets and attribute lists builds on the same
 * setters and getters.
 */
#include "base/cmvariant.h"

#include "base/attributeaccess.h"
#include "base/cmdate.h"
#include "base/cmdelegatingunknown.h"
#include "base/cmstring.h"
#include "base/cmtime.h"
#include "base/fstring.h"
#include "base/fvariant.h"
#include "base/ivalue.h"
#include "base/textfunctions.h"
#include "platform/win32.h"

#include <cstdlib>
#include <cstring>

MetaClass CmVariant::metaClassRecord("CmVariant", createObject<CmVariant>, nullptr,
                                     &CmObject::metaClassRecord);

namespace
{

bool isText(std::uint16_t type)
{
    return type == CmVariant::kString8 || type == CmVariant::kString16;
}

// A difference that is not a number fails both tests and gives 0, so such values count as equal in
// compareFVariants.
std::int32_t sign(double difference)
{
    return difference > 0 ? 1 : (difference < 0 ? -1 : 0);
}

} // namespace

CmVariant::CmVariant(std::int32_t number)
{
    setInt64(number);
}

CmVariant::CmVariant(double number)
{
    setFloat(number);
}

CmVariant::CmVariant(const char16_t* text)
{
    // The pointer is borrowed: the caller's text must stay valid until the variant is changed,
    // destroyed or given its own copy by makeOwned.
    setString16(text, false);
}

CmVariant::CmVariant(const CmVariant& other) : CmObject(other)
{
    assign(other);
}

CmVariant& CmVariant::operator=(const CmVariant& other)
{
    assign(other);
    return *this;
}

CmVariant::~CmVariant()
{
    clear();
}

void CmVariant::clear()
{
    // Borrowed texts and objects are left alone. Owned texts go back through free, so an owned
    // text must come from the C heap; an owned object gives up one reference.
    if (isOwned())
    {
        switch (getType())
        {
        case kString8:
            std::free(const_cast<char*>(value.string8));
            break;
        case kString16:
            std::free(const_cast<char16_t*>(value.string16));
            break;
        case kObject:
            if (value.object)
                value.object->release();
            break;
        default:
            break;
        }
    }
    // This also drops kOwned, so clearing again, as the destructor does, cannot free the same
    // value twice.
    type = kEmpty;
    value.integer = 0;
}

void CmVariant::setOwned(bool owned)
{
    // Just the flag changes: no text is copied and no reference is taken or given up. A caller
    // that sets it hands over a text or a reference that clear will then dispose of.
    type = owned ? (type | kOwned) : (type & ~kOwned);
}

void CmVariant::setInt64(std::int64_t number)
{
    clear();
    type = kInteger;
    value.integer = number;
}

void CmVariant::setFloat(double number)
{
    clear();
    type = kFloat;
    value.number = number;
}

void CmVariant::setString8(const char* text, bool copy)
{
    // The old value goes before the new text is read, so text must not point into a text this
    // variant owns.
    clear();
    type = kString8;
    if (copy && text)
    {
        value.string8 = duplicateText8(text);
        type |= kOwned;
    }
    else
        value.string8 = text;
}

void CmVariant::setString16(const char16_t* text, bool copy)
{
    clear();
    type = kString16;
    // A null text is stored as null and never marked as owned, whatever copy says.
    if (copy && text)
    {
        value.string16 = duplicateText16(text);
        type |= kOwned;
    }
    else
        value.string16 = text;
}

void CmVariant::makeOwned()
{
    // The whole type word is compared, so a text with kOwned set matches neither test and is not
    // copied again. For a borrowed text the setter's clear frees nothing, and the pointer passed
    // in is still good when it is duplicated.
    if (type == kString8)
        setString8(value.string8, true);
    else if (type == kString16)
        setString16(value.string16, true);
}

void CmVariant::setObject(FUnknown* object)
{
    clear();
    type = kObject;
    // A framework object is borrowed without taking a reference. Another FUnknown is wrapped in a
    // new CmDelegatingUnknown, and the variant owns that wrapper. With null, the kind is kObject
    // and the pointer stays null from clear.
    if (CmObject* framework = unknownToCmObject(object))
        value.object = framework;
    else if (object)
    {
        value.object = new CmDelegatingUnknown(object);
        type |= kOwned;
    }
}

void CmVariant::adoptObject(CmObject* object)
{
    clear();
    type = kObject;
    // No reference is added: the one the caller held becomes the variant's and is released by
    // clear. A new object or a clone can therefore be passed straight in.
    value.object = object;
    if (object)
        type |= kOwned;
}

CmObject* CmVariant::getObject(const char* className) const
{
    if (getType() != kObject || !value.object)
        return nullptr;
    // A null class name accepts an object of whatever class.
    return !className || value.object->isTypeOf(className, true) ? value.object : nullptr;
}

const char* CmVariant::getString8() const
{
    return getType() == kString8 ? value.string8 : nullptr;
}

const char16_t* CmVariant::getString16() const
{
    return getType() == kString16 ? value.string16 : nullptr;
}

std::int64_t CmVariant::getInt64() const
{
    switch (getType())
    {
    case kInteger:
        return value.integer;
    case kFloat:
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(value.number);
    case kString8:
    {
        std::int64_t number = 0;
        // The null test must come first, since strlen needs a text. Scanning stops at the first
        // character that does not fit, so "12abc" gives 12, while "abc" converts nothing and gives
        // 0.
        if (!value.string8 || _snscanf(value.string8, std::strlen(value.string8), "%I64d", &number) != 1)
            return 0;
        return number;
    }
    case kString16:
    {
        std::int64_t number = 0;
        return ConstString(value.string16).scanInt64(number) ? number : 0;
    }
    default:
        return 0;
    }
}

double CmVariant::getFloat() const
{
    switch (getType())
    {
    case kFloat:
        return value.number;
    case kInteger:
        return static_cast<double>(value.integer);
    case kString8:
    {
        double number = 0;
        if (!value.string8 || _snscanf(value.string8, std::strlen(value.string8), "%lf", &number) != 1)
            return 0;
        return number;
    }
    case kString16:
    {
        double number = 0;
        return ConstString(value.string16).scanFloat(number) ? number : 0;
    }
    default:
        return 0;
    }
}

bool CmVariant::toString(String& string) const
{
    switch (getType())
    {
    case kString8:
        string.assign8(value.string8 ? value.string8 : "");
        return true;
    case kString16:
        string.assign16(value.string16 ? value.string16 : u"");
        return true;
    case kInteger:
        string.printInt64(value.integer);
        return true;
    case kFloat:
        // Two decimals are kept, so 3.14159 becomes "3.14" and reading the text back does not
        // restore the number.
        string.printf8("%.2lf", value.number);
        return true;
    case kObject:
        if (CmObject* text = getObject("CmString"))
        {
            string.assign(*static_cast<CmString*>(text));
            return true;
        }
        // A time is written as its local short date, a space and the time of day without seconds.
        // Objects other than strings and times have no text, and the answer is false.
        if (CmObject* time = getObject("CmTime"))
        {
            const auto* moment = static_cast<const CmTime*>(time);
            String date;
            String clock;
            moment->getDate().toString(date, CmDate::kShortDate);
            moment->toString(clock, false);
            string.assign(date);
            string.appendChar16(u' ').append(clock);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CmVariant::applyTo(FUnknown* value) const
{
    if (!value)
        return false;
    IValue2* target = nullptr;
    // The parameter hides the member of the same name, so the variant's own value is reached
    // through the getters from here on. The interface obtained here carries a reference, which the
    // release at the end gives back.
    if (value->queryInterface(IValue2::iid, reinterpret_cast<void**>(&target)) != S_OK || !target)
        return false;
    bool applied = true;
    switch (getType())
    {
    case kInteger:
        target->setIntValue(static_cast<std::int32_t>(getInt64()), false);
        break;
    case kFloat:
    {
        // Derived float kinds take fractions as well as the plain one does.
        auto* object = dynamic_cast<CmObject*>(value);
        // An object that is not a CmObject gives null in the cast and takes the integer path, as
        // do other framework classes: 2.75 arrives there as 2.
        if (object && object->isTypeOf("UFloatValue", true))
            target->setFloatValue(static_cast<float>(getFloat()), false);
        else
            target->setIntValue(static_cast<std::int32_t>(getInt64()), false);
        break;
    }
    case kString16:
        target->setText(getString16() ? getString16() : u"", false);
        break;
    // 8-bit texts and objects go through toString and are widened for setText. An empty variant,
    // or an object without a text form, leaves the target untouched and answers false.
    default:
    {
        String text;
        applied = toString(text);
        if (applied)
        {
            if (!text.isWideString())
                (void)text.toWideString(0);
            target->setText(text.text16() ? text.text16() : u"", false);
        }
        break;
    }
    }
    target->release();
    return applied;
}

void CmVariant::assign(const CmVariant& other)
{
    // Without this test, clear would destroy the value that is about to be copied.
    if (&other == this)
        return;
    clear();
    switch (other.getType())
    {
    case kString8:
        setString8(other.value.string8, true);
        break;
    case kString16:
        setString16(other.value.string16, true);
        break;
    case kObject:
        // The clone's first reference is adopted, so the copy owns a separate object even where
        // the source only borrowed its own.
        adoptObject(other.value.object ? other.value.object->clone() : nullptr);
        break;
    default:
        type = other.getType();
        // Floats pass through here too: their bits are copied by way of the integer member, which
        // shares its storage with the number.
        value.integer = other.value.integer;
        break;
    }
}

void CmVariant::fromFVariant(const FVariant& record)
{
    clear();
    // The owner flag is masked out so that the tests below see the kind alone. Texts are copied,
    // which frees the variant from the record's lifetime.
    const std::uint16_t kind = record.getType() & ~FVariant::kOwner;
    if (kind & FVariant::kInteger)
        setInt64(record.getInt64());
    else if (kind & FVariant::kFloat)
        setFloat(record.getFloat());
    else if (kind & FVariant::kString8)
        setString8(record.getString8(), true);
    else if (kind & FVariant::kString16)
        setString16(record.getString16(), true);
    else if (kind & FVariant::kObject)
    {
        setObject(record.getObject());
        // An object the record owned is kept with a reference of our own.
        if (record.isOwner() && !isOwned() && value.object)
        {
            // When setObject made a wrapper, the variant is already owning and this step is passed
            // over; one more reference on the wrapper would never be released.
            value.object->addRef();
            type |= kOwned;
        }
    }
}

void CmVariant::toFVariant(FVariant& record) const
{
    record.clear();
    switch (getType())
    {
    case kInteger:
        record.setInt(getInt64());
        break;
    case kFloat:
        record.setFloat(getFloat());
        break;
    case kString8:
        record.setString8(value.string8);
        break;
    case kString16:
        record.setString16(value.string16);
        break;
    case kObject:
        // For an owned object, the assignment from a second record gives the result its own
        // reference, so it stays valid after this variant is cleared. A borrowed object is passed
        // on as borrowed.
        if (isOwned() && value.object)
        {
            // A copy of a record owns its object with a reference of its own.
            FVariant borrowed;
            borrowed.setObject(value.object);
            record = borrowed;
        }
        else
            record.setObject(value.object);
        break;
    default:
        break;
    }
}

void CmVariant::copyToFVariant(FVariant& target) const
{
    // The target's ownership is noted before its content is replaced, because it decides how the
    // new value is handed over.
    const bool owning = target.isOwner();
    FVariant borrowed;
    toFVariant(borrowed);
    if (owning)
        target = borrowed; // copies texts and references the object
    else
    {
        // Values are set one by one here, since assigning the record would make the target an
        // owner. Its text or object still belongs to this variant's side and must outlive the
        // target's use of it.
        target.clear();
        switch (borrowed.getType() & ~FVariant::kOwner)
        {
        case FVariant::kInteger:
            target.setInt(borrowed.getInt64());
            break;
        case FVariant::kFloat:
            target.setFloat(borrowed.getFloat());
            break;
        case FVariant::kString8:
            target.setString8(borrowed.getString8());
            break;
        case FVariant::kString16:
            target.setString16(borrowed.getString16());
            break;
        case FVariant::kObject:
            target.setObject(borrowed.getObject());
            break;
        default:
            break;
        }
    }
}

std::int32_t CmVariant::compareFVariants(const FVariant& a, const FVariant& b)
{
    const std::uint16_t kindA = a.getType() & ~FVariant::kOwner;
    const std::uint16_t kindB = b.getType() & ~FVariant::kOwner;
    // Different kinds are ordered by their type numbers without conversion, so an integer 1 and a
    // float 1.0 differ here, although isEqual on two variants treats them as equal.
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    switch (kindA)
    {
    case FVariant::kInteger:
        return a.getInt64() < b.getInt64() ? -1 : (a.getInt64() > b.getInt64() ? 1 : 0);
    case FVariant::kFloat:
        return sign(a.getFloat() - b.getFloat());
    case FVariant::kString8:
    {
        const char* textA = a.getString8();
        const char* textB = b.getString8();
        // A missing text sorts before a present one, and two missing texts are equal.
        if (!textA || !textB)
            return textA ? 1 : (textB ? -1 : 0);
        const std::int32_t order = ConstString(textA).compare(0, ConstString(textB), -1, true);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case FVariant::kString16:
    {
        const std::int32_t order =
            ConstString(a.getString16()).compare(0, ConstString(b.getString16()), -1, true);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case FVariant::kObject:
    {
        CmObject* objectA = unknownToCmObject(a.getObject());
        CmObject* objectB = unknownToCmObject(b.getObject());
        // An object that yields no CmObject is treated like a missing one and sorts first.
        if (!objectA || !objectB)
            return objectA ? 1 : (objectB ? -1 : 0);
        const std::int32_t order = objectA->compare(objectB);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    default:
        return 0;
    }
}

std::int32_t CmVariant::compareText8(const char* a, const char* b)
{
    const std::int32_t order = std::strcmp(a, b); // unsigned bytes
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool CmVariant::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("CmVariant", true))
        return other == this;
    const auto* variant = static_cast<const CmVariant*>(other);
    // Empty equals empty and nothing else. Without these two tests, an empty variant would read as
    // 0 below and match a zero number.
    if (variant->isEmpty())
        return isEmpty();
    if (isEmpty())
        return false;
    if (getType() != variant->getType())
    {
        // Unless both are texts, different kinds meet as floating-point numbers: the text "1.5"
        // equals the number 1.5. A text that does not start with a number reads as 0.
        if (!isText(getType()) || !isText(variant->getType()))
            return getFloat() == variant->getFloat();
        String mine;
        String theirs;
        toString(mine);
        variant->toString(theirs);
        return mine.equals(theirs);
    }
    switch (getType())
    {
    case kFloat:
        return value.number == variant->value.number;
    case kString8:
    {
        const char* a = value.string8;
        const char* b = variant->value.string8;
        if (a && b)
            return std::strcmp(a, b) == 0;
        // Null and the empty text count as the same.
        return (!a || !*a) && (!b || !*b);
    }
    case kString16:
        return ConstString(value.string16).equals(ConstString(variant->value.string16));
    case kObject:
        return value.object && variant->value.object && value.object->isEqual(variant->value.object);
    default:
        return value.integer == variant->value.integer;
    }
}

std::int32_t CmVariant::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("CmVariant", true))
        return CmObject::compare(other);
    const auto* variant = static_cast<const CmVariant*>(other);
    // An 8-bit and a 16-bit text are brought into String form and compared as texts, not as
    // numbers.
    if (getType() != variant->getType() && isText(getType()) && isText(variant->getType()))
    {
        String mine;
        String theirs;
        toString(mine);
        variant->toString(theirs);
        return mine.compare(0, theirs);
    }
    if (getType() == variant->getType())
    {
        switch (getType())
        {
        case kString8:
            // If either pointer is null, control leaves the switch and the number comparison below
            // decides, with the null side counting as 0.
            if (value.string8 && variant->value.string8)
                return compareText8(value.string8, variant->value.string8);
            break;
        case kString16:
            if (value.string16 && variant->value.string16)
                return ConstString(value.string16).compare(0, ConstString(variant->value.string16));
            break;
        case kObject:
            if (value.object && variant->value.object)
                return value.object->compare(variant->value.object);
            break;
        default:
            break;
        }
    }
    // Numbers and mixed kinds are ordered by their floating-point values: the text "10" against
    // the integer 9 compares as 10 against 9 and gives 1, whereas two texts "10" and "9" were
    // already ordered as texts above.
    const double mine = getFloat();
    const double theirs = variant->getFloat();
    if (mine == theirs)
        return 0;
    return theirs < mine ? 1 : -1;
}

bool CmVariant::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    // The word is written with its kOwned flag. restoreAttributes masks the flag out and sets
    // ownership anew from what it creates.
    access->setInt64(attributes, "type", type);
    switch (getType())
    {
    case kObject:
        access->setObject(attributes, "obj", value.object);
        break;
    case kFloat:
        access->setDouble(attributes, "fValue", value.number);
        break;
    case kString8:
        access->setString(attributes, "str", ConstString(value.string8 ? value.string8 : ""));
        break;
    case kString16:
        access->setString(attributes, "str", ConstString(value.string16 ? value.string16 : u""));
        break;
    default:
        access->setInt64(attributes, "lValue", value.integer);
        break;
    }
    return true;
}

bool CmVariant::restoreAttributes(FAttributes* attributes)
{
    // Clearing comes before the checks, so a failed restore leaves the variant empty and not with
    // its old value. Only a missing "type" or missing access makes it fail; the answers of the
    // later reads are not checked.
    clear();
    AttributeAccess* access = AttributeAccess::getInstance();
    std::int64_t word = 0;
    if (!access || !attributes || !access->getInt64(attributes, "type", word))
        return false;
    switch (static_cast<std::uint16_t>(word) & ~kOwned)
    {
    case kObject:
        adoptObject(access->getObject(attributes, "obj", nullptr));
        type = kObject | (value.object ? kOwned : 0);
        break;
    case kFloat:
    {
        double number = 0;
        access->getDouble(attributes, "fValue", number);
        setFloat(number);
        break;
    }
    case kString8:
    case kString16:
    {
        // This String ends with the block, so the setters below must copy its text.
        String text;
        access->getString(attributes, "str", text);
        if ((static_cast<std::uint16_t>(word) & ~kOwned) == kString8)
            setString8(text.text8(), true);
        else
            setString16(text.text16(), true);
        break;
    }
    default:
    {
        std::int64_t number = 0;
        access->getInt64(attributes, "lValue", number);
        // The kind is set directly and not through setInt64, so that a stored empty variant comes
        // back empty and not as the integer 0.
        type = static_cast<std::uint16_t>(word) & ~kOwned;
        value.integer = number;
        break;
    }
    }
    return true;
}
