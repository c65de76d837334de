/*
 * Keeps a text under a lock and reports its changes. The setters replace the text inside a short
 * lock scope and call changed() after the scope has closed, so a dependent told at once can call
 * toString without finding the lock still held. assign and the IValue2 setString go through
 * editString, which adds the edit report to the plain store.
 */
#include "ui/values/ustringvalue.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/lockscope.h"
#include "files/fattributes.h"

MetaClass UStringValue::metaClassRecord("UStringValue", createObject<UStringValue>, nullptr,
                                        &UValue::metaClassRecord);

UStringValue::UStringValue(const char16_t* initial)
{
    if (initial)
        text.assign16(initial);
}

UStringValue::UStringValue(const UStringValue& other) : UValue(other)
{
    // The source's lock is taken because another thread may be setting its text; locking alters
    // the lock object, hence the const_cast.
    LockScope<FLock> scope(const_cast<FLock&>(other.textLock));
    text = other.text;
}

bool UStringValue::readBinary(FObjectArchive& archive)
{
    String read;
    const bool good = archive.stream && read.read(*archive.stream);
    {
        LockScope<FLock> scope(textLock);
        text.take(read);
    }
    valueEdited();
    changed(kChanged);
    return good && archive.status() == 0;
}

bool UStringValue::writeBinary(FObjectArchive& archive)
{
    LockScope<FLock> scope(textLock);
    return archive.stream && text.write(*archive.stream) && archive.status() == 0;
}

bool UStringValue::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    LockScope<FLock> scope(textLock);
    return attributes->setString("String", text, true);
}

bool UStringValue::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    String stored;
    if (!attributes->getString("String", stored))
        return false;
    {
        LockScope<FLock> scope(textLock);
        text.take(stored);
    }
    changed(kChanged);
    return true;
}

std::int32_t UStringValue::getValue()
{
    LockScope<FLock> scope(textLock);
    return text.isEmpty() ? 0 : 1;
}

void UStringValue::assign(UValue* other)
{
    if (!other || !other->isTypeOf("UStringValue", true) || other == this)
        return;
    auto* source = static_cast<UStringValue*>(other);
    // The copy lets the source's lock go before editString takes this value's own, so the two are
    // never held together and need no fixed order.
    String copy;
    {
        LockScope<FLock> scope(source->textLock);
        copy = source->text;
    }
    editString(copy);
}

void UStringValue::toString(String& out)
{
    // The delegate runs before the lock is taken, since it is handed this value and may call back
    // into it.
    if (toStringByRepresentation(out))
        return;
    LockScope<FLock> scope(textLock);
    out = text;
}

void UStringValue::setString(const char16_t* newText)
{
    if (fromStringByRepresentation(newText))
        return;
    editString(ConstString(newText));
}

bool UStringValue::setString(const ConstString& newText)
{
    {
        LockScope<FLock> scope(textLock);
        // Comparing and storing share one lock scope, so no other thread's text can slip in
        // between.
        if (text.equals(newText))
            return false;
        text.assign(newText);
    }
    changed(kChanged);
    return true;
}

UStringValue* UStringValue::assignString(const ConstString& newText)
{
    setString(newText);
    return this;
}

void UStringValue::editString(const ConstString& newText)
{
    setString(newText);
    valueEdited();
}

void UStringValue::wipeText()
{
    LockScope<FLock> scope(textLock);
    text.wipe();
}
