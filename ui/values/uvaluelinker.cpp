/*
 * Copies the normalised position of a source value to a list of targets. A new source, a new
 * target and each message from the source other than its destruction lead to propagate, which sets
 * every target.
 */
#include "ui/values/uvaluelinker.h"

#include "ui/values/uvalue.h"

MetaClass UValueLinker::metaClassRecord("UValueLinker", createObject<UValueLinker>, nullptr,
                                        &CmObject::metaClassRecord);

UValueLinker::UValueLinker(const UValueLinker& other)
    : CmObject(other), targets(other.targets), source(other.source)
{
}

UValueLinker::~UValueLinker()
{
    if (source)
        source->removeDependent(this);
}

void UValueLinker::setSource(UValue* value)
{
    if (source)
        source->removeDependent(this);
    source = value;
    if (source)
    {
        source->addDependent(this);
        propagate();
    }
}

void UValueLinker::addTarget(UValue* value)
{
    if (!value || targets.contains(value))
        return;
    targets.append(value);
    // All targets are set again, not only the new one.
    propagate();
}

void UValueLinker::removeTarget(UValue* value)
{
    targets.remove(value);
}

void UValueLinker::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!source || changed != static_cast<CmObject*>(source))
        return;
    if (message == UValue::kDestroyed)
    {
        // The linker holds no reference that would keep the source alive, so the pointer must be
        // cleared; propagate then does nothing until setSource brings another value.
        source->removeDependent(this);
        source = nullptr;
        return;
    }
    propagate();
}

void UValueLinker::propagate()
{
    if (!source)
        return;
    const float position = source->getNormalized();
    for (std::int32_t i = 0; i < targets.count(); ++i)
        static_cast<UValue*>(targets.at(i))->setNormalizedValue(position, true);
}
