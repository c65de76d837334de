/*
 * Presents one plug-in parameter as a framework value. The parameter holds the number, range and
 * text; where it offers the extended interface, that takes over range changes, normalized
 * positions and edit gestures. Changes come back by one of two routes, the plug-in's own observer
 * list or the update handler, and both end in changed(). The parameter is counted from
 * construction to destruction; without one, the number and its limits read as 0 and the text as
 * empty.
 */
#include "components/upluginvalue.h"

#include "base/ivalue.h"
#include "base/updatehandler.h"

#include <vector>

namespace
{
constexpr std::int32_t kTextBufferSize = 512;
constexpr std::int32_t kNotifyKind = 1;
} // namespace

UPluginValue::UPluginValue(IPlugParameter* plugParameter, const char* parameterName)
    : name(parameterName ? parameterName : ""), parameter(plugParameter)
{
    setFlag(kPluginValue, true);
    if (!parameter)
        return;
    parameter->addRef();
    void* ex = nullptr;
    if (parameter->queryInterface(IValue::iid, &ex) == 0 && ex)
    {
        parameterEx = static_cast<IValue2*>(ex);
        // The reference is given back at once: parameterEx belongs to the object that the counted
        // parameter already keeps alive.
        parameterEx->release();
    }
    void* observable = nullptr;
    if (parameter->queryInterface(IPlugParameterObservable::iid, &observable) == 0 && observable)
    {
        static_cast<IPlugParameterObservable*>(observable)->addObserver(this);
        static_cast<IPlugParameterObservable*>(observable)->release();
        // Remembers the route taken, because the destructor must detach by the same one.
        observing = true;
    }
    else
        UpdateHandler::instance()->addDependent(parameter, static_cast<IDependent*>(static_cast<UValue*>(this)));
}

UPluginValue::~UPluginValue()
{
    if (!parameter)
        return;
    // Detaching comes before the parameter is released, so that it cannot report to a value that
    // is gone.
    if (observing)
    {
        void* observable = nullptr;
        if (parameter->queryInterface(IPlugParameterObservable::iid, &observable) == 0 && observable)
        {
            static_cast<IPlugParameterObservable*>(observable)->removeObserver(this);
            static_cast<IPlugParameterObservable*>(observable)->release();
        }
    }
    else
        UpdateHandler::instance()->removeDependent(parameter,
                                                   static_cast<IDependent*>(static_cast<UValue*>(this)));
    parameter->release();
}

std::int32_t UPluginValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == FUnknown::iid || iid == IDependent::iid)
    {
        *obj = static_cast<IDependent*>(static_cast<UValue*>(this));
        return 0;
    }
    if (iid == IParameterObserver::iid)
    {
        *obj = static_cast<IParameterObserver*>(this);
        return 0;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

void UPluginValue::notifyChanged(FUnknown* /*changed*/, std::int32_t message)
{
    changed(message);
}

std::int32_t UPluginValue::findParameter(const char* wanted, IPlugParameter** found)
{
    if (found && wanted && name.equals8(wanted))
    {
        *found = parameter;
        return 0;
    }
    if (found)
        *found = nullptr;
    return 1;
}

std::int32_t UPluginValue::parameterChanged(FUnknown*, std::int32_t)
{
    changed(1);
    return 0;
}

std::int32_t UPluginValue::getValue()
{
    return parameter ? parameter->getValue() : 0;
}

void UPluginValue::setValue(std::int32_t value)
{
    if (!parameter)
        return;
    if (!parameterEx)
    {
        parameter->setValue(value);
        return;
    }
    // Constrained before the comparison, so a request that ends up at the current value sends
    // nothing: if 150 is constrained to 100 and the parameter holds 100, the call stops here.
    value = constrain(value);
    if (value != parameter->getValue())
        parameterEx->setIntValue(value, false);
}

void UPluginValue::editIntValue(std::int32_t value)
{
    // Passes true where setValue passes false, and skips its constraining and comparison, so even
    // an unchanged value reaches the parameter.
    if (parameterEx)
        parameterEx->setIntValue(value, true);
    else if (parameter)
        parameter->setValue(value);
}

std::int32_t UPluginValue::getMin()
{
    return parameter ? parameter->getMin() : 0;
}

std::int32_t UPluginValue::getMax()
{
    return parameter ? parameter->getMax() : 0;
}

void UPluginValue::setMin(std::int32_t value)
{
    if (parameterEx)
        parameterEx->setIntMin(value);
}

void UPluginValue::setMax(std::int32_t value)
{
    if (parameterEx)
        parameterEx->setIntMax(value);
}

void UPluginValue::setNormalized(float position)
{
    if (parameterEx)
        parameterEx->setNormalizedValue(position, false);
    else
        UValue::setNormalized(position);
}

float UPluginValue::getNormalized()
{
    return parameterEx ? parameterEx->getNormalized() : UValue::getNormalized();
}

void UPluginValue::setString(const char16_t* text)
{
    if (parameter)
        parameter->fromString(text);
}

void UPluginValue::toString(String& out)
{
    if (!parameter)
    {
        out = String();
        return;
    }
    if (parameterEx)
    {
        std::int32_t length = 0;
        parameterEx->getText(nullptr, &length);
        // The first call gave the length without a terminator: 5 characters need a buffer of 6,
        // and 6 is the size the second call is told. A negative length counts as 0.
        std::vector<char16_t> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
        std::int32_t size = static_cast<std::int32_t>(buffer.size());
        parameterEx->getText(buffer.data(), &size);
        buffer.back() = u'\0';
        out = String(buffer.data());
        return;
    }
    std::vector<char16_t> buffer(kTextBufferSize, u'\0');
    // This call is given no size, so the plug-in's text must fit in kTextBufferSize characters,
    // terminator included.
    parameter->getText(buffer.data());
    buffer.back() = u'\0';
    out = String(buffer.data());
}

void UPluginValue::enableNotify(bool on)
{
    UValue::enableNotify(on);
    if (parameterEx)
        parameterEx->enableNotify(on);
    void* notifySwitch = nullptr;
    // Queried apart from parameterEx, so a parameter without the extended interface can still have
    // its notifications switched.
    if (parameter && parameter->queryInterface(IPlugNotifySwitch::iid, &notifySwitch) == 0 && notifySwitch)
    {
        static_cast<IPlugNotifySwitch*>(notifySwitch)->setNotify(kNotifyKind, on);
        static_cast<IPlugNotifySwitch*>(notifySwitch)->release();
    }
}

void UPluginValue::beginEdit()
{
    if (parameterEx)
        parameterEx->editGesture(true);
    UValue::beginEdit();
}

void UPluginValue::endEdit(bool report)
{
    if (parameterEx)
        parameterEx->editGesture(false);
    UValue::endEdit(report);
}

bool UPluginValue::isEditing()
{
    return parameterEx ? parameterEx->isEditing() : (getFlags() & kEditing) != 0;
}

void UPluginValue::setEditing(bool on)
{
    if (parameterEx)
        parameterEx->editGesture(on);
    // Set in both cases, but isEditing reads this flag only when there is no extended interface to
    // ask.
    setFlag(kEditing, on);
}
