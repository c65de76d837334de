/*
 * Lets one value stand for another that can be exchanged while in use. Operations are forwarded to
 * the source, or get a default answer when there is none, and messages of the source come in
 * through updateFrom and go out again as the proxy's own. A plain proxy also mirrors the target
 * and tag of its source, whereas the alias keeps its own. The selector is a proxy that picks its
 * source from a list by an index value. A proxy holds a reference to its source and is its
 * dependent, and setSource sets up and ends both.
 */
#include "ui/values/uvalueproxy.h"

#include "platform/win32/wintypes.h"
#include "base/mainthread.h"

MetaClass UValueProxy::metaClassRecord("UValueProxy", createObject<UValueProxy>, nullptr,
                                       &UValue::metaClassRecord);
MetaClass UAliasValue::metaClassRecord("UAliasValue", createObject<UAliasValue>, nullptr,
                                       &UValueProxy::metaClassRecord);

namespace
{
FUnknown* createProxyInterface()
{
    return static_cast<IValue2*>(new UValueProxy);
}
constexpr FUID kProxyID{0xE0D57FEA, 0x26C34C06, 0xAAD697C8, 0xD61F8B57};
MetaClass proxyByClassID(nullptr, createProxyInterface, &kProxyID);
} // namespace

UValueProxy::UValueProxy(UValue* initial)
{
    tag = -1;
    if (initial)
        setSource(initial);
}

UValueProxy::UValueProxy(const UValueProxy& other) : UValue(other), IValueProxy()
{
    if (other.source)
        setSource(other.source);
}

UValueProxy::~UValueProxy()
{
    setSource(static_cast<UValue*>(nullptr));
}

// Order matters: the proxy answers for IValueProxy and for what UValue offers, and only the rest
// goes to the source. An interface obtained that way belongs to the source and not to the proxy,
// so it does not follow a later setSource.
std::int32_t UValueProxy::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IValueProxy::iid)
    {
        addRef();
        *obj = static_cast<IValueProxy*>(this);
        return S_OK;
    }
    if (UValue::queryInterface(iid, obj) == S_OK)
        return S_OK;
    if (source)
        return source->queryInterface(iid, obj);
    *obj = nullptr;
    return E_NOINTERFACE;
}

// Needs a source; callers test for one first. The comparison comes before setTarget, which
// overwrites the old pair: own tag -1 against source tag 7 answers true, and a second call with
// nothing changed answers false.
bool UValueProxy::takeOverTarget()
{
    CmObject* sourceTarget = source->getTarget();
    const std::int32_t sourceTag = static_cast<IValue2*>(source)->getTag();
    const bool differs = target != sourceTarget || tag != sourceTag;
    UValue::setTarget(sourceTarget, sourceTag, false);
    return differs;
}

void UValueProxy::announceSource()
{
    // On the main thread the FObject version is called directly, past any override of changed; on
    // other threads the call goes through the class's own changed.
    if (isMainThread())
        FObject::changed(kChanged);
    else
        changed(kChanged);
}

void UValueProxy::setSource(UValue* value)
{
    // Setting the same source again leaves reference and dependency alone, but still picks up a
    // changed target or tag and reports only then.
    if (value == source)
    {
        if (source && takeOverTarget())
            announceSource();
        return;
    }
    if (source)
    {
        source->removeDependent(this);
        // Without a source the proxy falls back to no target and tag 0, not to the -1 that a new
        // proxy starts with.
        UValue::setTarget(nullptr, 0, false);
        UValue* old = source;
        source = nullptr;
        old->release();
    }
    source = value;
    if (source)
    {
        source->addRef();
        source->addDependent(this);
        takeOverTarget();
    }
    announceSource();
}

void UValueProxy::setSource(FUnknown* value)
{
    UValue* found = nullptr;
    void* object = nullptr;
    if (value && value->queryInterface(FObject::iid, &object) == S_OK && object)
    {
        auto* framework = static_cast<FObject*>(object);
        if (framework->isTypeOf("UValue", true))
            found = static_cast<UValue*>(static_cast<CmObject*>(framework));
        // This gives back the reference from queryInterface; setSource takes its own. An object
        // that is no UValue leaves found null, which clears the source.
        framework->release();
    }
    setSource(found);
}

void UValueProxy::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!source || changed != static_cast<CmObject*>(source))
        return;
    if (message == kDestroyed)
    {
        setSource(static_cast<UValue*>(nullptr));
        return;
    }
    // Taken over before the message goes on, so that dependents which ask for target or tag
    // already get the new ones.
    takeOverTarget();
    FObject::changed(message);
}

void UValueProxy::setSharedTarget(CmObject* newTarget, std::int32_t newTag)
{
    UValue::setTarget(newTarget, newTag, false);
    if (source)
        source->setTarget(newTarget, newTag, false);
    FObject::changed(kChanged);
}

// Follows proxies to the end: a proxy on a proxy on value V answers V, and null if the inner proxy
// has no source. The chain must not lead back to itself, or the recursion would not end.
UValue* UValueProxy::getFinalSource()
{
    if (source && source->isTypeOf("UValueProxy", true))
        return static_cast<UValueProxy*>(source)->getFinalSource();
    return source;
}

void UValueProxy::setTag(std::int32_t newTag)
{
    tag = newTag;
    if (source)
        source->setTag(newTag);
}

// Forwarding: with a source its operation, else the answer of a proxy
// that stands for nothing.
void UValueProxy::setValue(std::int32_t value)
{
    if (source)
        source->setValue(value);
}

std::int32_t UValueProxy::getValue()
{
    return source ? source->getValue() : UValue::getValue();
}

std::int32_t UValueProxy::getMin()
{
    return source ? source->getMin() : 0;
}

void UValueProxy::setMin(std::int32_t value)
{
    if (source)
        source->setMin(value);
}

std::int32_t UValueProxy::getMax()
{
    return source ? source->getMax() : 1;
}

void UValueProxy::setMax(std::int32_t value)
{
    if (source)
        source->setMax(value);
}

std::int32_t UValueProxy::constrain(std::int32_t value)
{
    return source ? source->constrain(value) : 0;
}

void UValueProxy::setNormalized(float position)
{
    if (source)
        source->setNormalized(position);
}

void UValueProxy::enableNotify(bool on)
{
    if (source)
        source->enableNotify(on);
    UValue::enableNotify(on);
}

void UValueProxy::setImmediateNotify(bool on)
{
    if (source)
        source->setImmediateNotify(on);
    UValue::setImmediateNotify(on);
}

void UValueProxy::decrement()
{
    if (source)
        source->decrement();
}

void UValueProxy::increment()
{
    if (source)
        source->increment();
}

void UValueProxy::assign(UValue* other)
{
    if (source)
        source->assign(other);
}

bool UValueProxy::getDefault(std::int32_t* value)
{
    return source && source->getDefault(value);
}

bool UValueProxy::setDefault(std::int32_t value)
{
    return source && source->setDefault(value);
}

void UValueProxy::valueEdited()
{
    if (source)
        source->valueEdited();
}

void UValueProxy::beginEdit()
{
    if (source)
        source->beginEdit();
}

void UValueProxy::endEdit(bool report)
{
    if (source)
        source->endEdit(report);
}

bool UValueProxy::hasEditGestures()
{
    return source && source->hasEditGestures();
}

void UValueProxy::setEditGestures(bool on)
{
    if (source)
        source->setEditGestures(on);
}

bool UValueProxy::isStepwise()
{
    return source ? source->isStepwise() : true;
}

void UValueProxy::setStepwise(bool on)
{
    if (source)
        source->setStepwise(on);
}

bool UValueProxy::isEditing()
{
    return source && source->isEditing();
}

void UValueProxy::setEditing(bool on)
{
    if (source)
        source->setEditing(on);
}

bool UValueProxy::isWrapping()
{
    return source && source->isWrapping();
}

void UValueProxy::setWrapping(bool on)
{
    if (source)
        source->setWrapping(on);
}

void UValueProxy::toString(String& out)
{
    if (source)
        source->toString(out);
}

void UValueProxy::toString(String& out, std::int32_t unused)
{
    if (source)
        source->toString(out, unused);
}

void UValueProxy::setUnit(std::int32_t code)
{
    if (source)
        source->setUnit(code);
}

std::int32_t UValueProxy::getUnit()
{
    return source ? source->getUnit() : 0;
}

void UValueProxy::setString(const char16_t* text)
{
    if (source)
        source->setString(text);
}

void UValueProxy::editIntValue(std::int32_t value)
{
    if (!source)
        return;
    source->editIntValue(value);
    // If the source has a target, the report is left to the source. Otherwise the proxy reports
    // the edit itself, which matters for an alias, as its target is independent of the source.
    if (!source->getTarget() && target)
        UValue::valueEdited();
}

std::int32_t UValueProxy::getValueType()
{
    return source ? source->getValueType() : 0;
}

void UValueProxy::setEnabled(bool on)
{
    if (source)
        source->setEnabled(on);
}

bool UValueProxy::isEnabled()
{
    return source && source->isEnabled();
}

float UValueProxy::getFloatValue()
{
    return source ? source->getFloatValue() : 0.0f;
}

void UValueProxy::setFloatValue(float value, bool edited)
{
    if (source)
        source->setFloatValue(value, edited);
}

float UValueProxy::getFloatMin()
{
    return source ? source->getFloatMin() : 0.0f;
}

float UValueProxy::getFloatMax()
{
    return source ? source->getFloatMax() : 0.0f;
}

void UValueProxy::setFloatMin(float value)
{
    if (source)
        source->setFloatMin(value);
}

void UValueProxy::setFloatMax(float value)
{
    if (source)
        source->setFloatMax(value);
}

float UValueProxy::getNormalized()
{
    return source ? source->getNormalized() : 0.0f;
}

void UValueProxy::setNormalizedValue(float position, bool edited)
{
    if (source)
        source->setNormalized(position);
    if (edited)
        UValue::valueEdited();
}

bool UValueProxy::resetToDefault()
{
    return source && source->resetToDefault();
}

void UValueProxy::setDefaultValue(float value)
{
    if (source)
        source->setDefaultValue(value);
}

bool UValueProxy::getDefaultValue(float* value)
{
    return source && source->getDefaultValue(value);
}

bool UValueProxy::getOption(std::int32_t code)
{
    return source && source->getOption(code);
}

void UValueProxy::setOption(std::int32_t code, bool on)
{
    if (source)
        source->setOption(code, on);
}

UAliasValue::UAliasValue(UValue* initial)
{
    if (initial)
        setSource(initial);
}

// Starts from an empty proxy, because the copy constructor of UValueProxy would attach the source
// and overwrite target and tag.
UAliasValue::UAliasValue(const UAliasValue& other) : UValueProxy(static_cast<UValue*>(nullptr))
{
    // The copy keeps the original's own target and tag.
    UValue::setTarget(other.target, other.tag, false);
    if (other.source)
        setSource(other.source);
}

UAliasValue::~UAliasValue()
{
    // Undone here so that target and tag stay untouched; the base destructor then finds source
    // null and returns at once from setSource.
    if (source)
    {
        source->removeDependent(this);
        UValue* old = source;
        source = nullptr;
        old->release();
        changed(kChanged);
    }
}

// The same swap as in the proxy, but without takeOverTarget, so the alias keeps its target and
// tag, and a source given twice is not reported.
void UAliasValue::setSource(UValue* value)
{
    if (value == source)
        return;
    if (source)
    {
        source->removeDependent(this);
        UValue* old = source;
        source = nullptr;
        old->release();
    }
    source = value;
    if (source)
    {
        source->addRef();
        source->addDependent(this);
    }
    changed(kChanged);
}

void UAliasValue::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (!source || changedObject != static_cast<CmObject*>(source))
        return;
    if (message == kDestroyed)
    {
        setSource(static_cast<UValue*>(nullptr));
        return;
    }
    FObject::changed(message);
}

void UAliasValue::setTag(std::int32_t newTag)
{
    tag = newTag;
}

void UAliasValue::setSharedTarget(CmObject* newTarget, std::int32_t newTag)
{
    if (source)
        source->setTarget(newTarget, newTag, false);
}

UValueSelector::UValueSelector() : indexValue(new UIntValue(0, 0)), values(0, 10)
{
    values.setOwnership(CmContainer::kSharing);
    indexValue->addDependent(this);
}

UValueSelector::UValueSelector(const UValueSelector& other)
    : UValueProxy(other), indexValue(other.indexValue), values(other.values)
{
    // The copy uses the same index object, so moving the index switches both selectors; the extra
    // reference matches the release in the destructor.
    indexValue->addRef();
    indexValue->addDependent(this);
}

UValueSelector::~UValueSelector()
{
    indexValue->removeDependent(this);
    indexValue->release();
    values.removeAll();
}

void UValueSelector::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (changedObject == static_cast<CmObject*>(indexValue))
    {
        // Selects the entry at the new index. If it is the source already, setSource reports only
        // a changed target or tag, so repeated index messages stay quiet.
        if (message != kDestroyed)
            setSource(static_cast<UValue*>(values.at(indexValue->getValue())));
        return;
    }
    UValueProxy::updateFrom(changedObject, message);
}

void UValueSelector::addValue(UValue* value)
{
    if (!value)
        return;
    values.add(value);
    // The largest index is one less than the count: three values give 0 to 2. The source is not
    // set here; that happens once the index reports a change.
    indexValue->setMax(values.count() - 1);
}
