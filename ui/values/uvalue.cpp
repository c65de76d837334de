/*
 * Implements an on/off value whose state and options live in one atomic word of flags, and the
 * range, text and edit handling that derived kinds build on. A store goes through the virtual
 * setValue to changed(), which tells the dependents at once or queues the message. An edit takes a
 * second path as well: editIntValue stores, then valueEdited tells the edit observer and after it
 * the target. beginEdit and endEdit bracket a gesture and, depending on the flags, message the
 * target or report an edit. Float and normalized input is turned into int32 and ends in the same
 * virtual setters.
 */
#include "ui/values/uvalue.h"

#include "base/programmingerror.h"

#include "base/fmessage.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/updatehandler.h"
#include "files/commontexts.h"
#include "files/fattributes.h"
#include "files/translatedtext.h"
#include "platform/win32/wintypes.h"
#include "ui/values/iplugvaluelistener.h"
#include "ui/values/ivalueeditobserver.h"
#include "base/mainthread.h"
#include "ui/values/stringobject.h"
#include "ui/values/uplugtarget.h"

#include <cmath>
#include <limits>

MetaClass UValue::metaClassRecord("UValue", createObject<UValue>, nullptr, &CmObject::metaClassRecord);

namespace
{
// The switch's texts, shown to the user in the current language.
const TranslatedText onText("On");
const TranslatedText offText("Off");

IValueEditObserver* editObserver = nullptr;
} // namespace

std::int32_t truncToInt32(double value)
{
    // The tests must precede the cast, because casting NaN or a double outside the int32 range is
    // undefined in C++. 3e9 gives 2147483647, and -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

UValue::UValue() = default;

UValue::UValue(const UValue& other)
    : CmObject(other), IValue2(), IStringRepresentationTarget(), flags(other.flags.load()), tag(other.tag),
      target(other.target), representation(other.representation)
{
    // The copy needs references of its own, because its destructor releases the delegate and, with
    // kOwnsTarget copied along in the flags, the target.
    if (target && (flags & kOwnsTarget))
        target->addRef();
    if (representation)
        representation->addRef();
}

UValue::~UValue()
{
    if (representation)
        representation->release();
    if (target && (flags & kOwnsTarget))
        target->release();
    target = nullptr;
    UpdateHandler* handler = UpdateHandler::instance(true);
    if (handler)
    {
        // The derived parts are already destroyed here, so a dependent that calls a virtual method
        // from this notification gets UValue's version of it.
        handler->notifyNow(static_cast<FObject*>(this), kDestroyed);
        handler->cancelPending(static_cast<FObject*>(this));
        // Dependents that kept their registration would otherwise be told
        // of changes of the next object made at this address.
        handler->removeDependent(static_cast<FObject*>(this), nullptr);
    }
}

std::int32_t UValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IValue2::iid || iid == IValue::iid || iid == IParameter::iid)
    {
        // The caller owns this reference and must release it. The cast below matters because obj
        // is untyped: it must receive the address of the matching base part, not that of the whole
        // object.
        addRef();
        *obj = static_cast<IValue2*>(this);
        return S_OK;
    }
    if (iid == IStringRepresentationTarget::iid)
    {
        addRef();
        *obj = static_cast<IStringRepresentationTarget*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

void UValue::changed(std::int32_t message)
{
    if (flags & kNotifySuspended)
        return;
    UpdateHandler::instance(true);
    if ((flags & kImmediateNotify) && isMainThread())
        FObject::changed(message);
    else
        FObject::deferChanged(message);
}

bool UValue::readBinary(FObjectArchive& archive)
{
    std::int32_t value = 0;
    if (!archive.stream || !archive.stream->readInt32(value))
        value = 0;
    setValue(value);
    return true;
}

bool UValue::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(getValue()) && archive.status() == 0;
}

bool UValue::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setInt64("Value", getValue());
    attributes->setInt64("Min", getMin());
    attributes->setInt64("Max", getMax());
    return true;
}

bool UValue::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    std::int32_t number = 0;
    // The range goes first so that a kind that limits its value in setValue measures the stored
    // value against the stored range, not the old one.
    if (attributes->getInt("Min", number))
        setMin(number);
    if (attributes->getInt("Max", number))
        setMax(number);
    if (attributes->getInt("Value", number))
        setValue(number);
    return true;
}

// An owned target's reference is taken over, not added: the caller gives up its own. kOwnsTarget
// records whether the next setTarget or the destructor has to release it.
void UValue::setTarget(CmObject* newTarget, std::int32_t newTag, bool owned)
{
    if (target && (flags & kOwnsTarget))
        target->release();
    target = newTarget;
    tag = newTag;
    setFlag(kOwnsTarget, owned && newTarget);
}

void UValue::setTag(std::int32_t newTag)
{
    tag = newTag;
}

void UValue::setValue(std::int32_t value)
{
    // Any non-zero value means on, so 5 reads back as 1. setFlag tells whether the bit flipped, so
    // storing the same state again notifies nobody.
    if (setFlag(kBooleanOn, value != 0))
        changed(kChanged);
}

std::int32_t UValue::getValue()
{
    return (flags & kBooleanOn) ? 1 : 0;
}

std::int32_t UValue::getMin()
{
    return 0;
}

// The switch's range is fixed at 0..1, so this and setMax ignore their argument, also when
// restoreAttributes passes stored limits.
void UValue::setMin(std::int32_t) {}

std::int32_t UValue::getMax()
{
    return 1;
}

void UValue::setMax(std::int32_t) {}

std::int32_t UValue::constrain(std::int32_t value)
{
    // The limits are widened to 64 bits because the count of a full int32 range, 4294967296, does
    // not fit in 32.
    const std::int64_t minimum = getMin();
    const std::int64_t maximum = getMax();
    if (isWrapping() && minimum < maximum)
    {
        if (value >= minimum && value <= maximum)
            return value;
        // With the range 0..4 the count is 5: 7 has offset 2 and becomes 2, while -1 has offset
        // -1, which is raised to 4. The correction is needed because a C++ remainder takes the
        // sign of the dividend.
        const std::int64_t count = maximum - minimum + 1;
        std::int64_t offset = (value - minimum) % count;
        if (offset < 0)
            offset += count;
        return static_cast<std::int32_t>(minimum + offset);
    }
    std::int64_t result = value;
    if (result < minimum)
        result = minimum;
    if (result > maximum)
        result = maximum;
    return static_cast<std::int32_t>(result);
}

void UValue::setNormalized(float position)
{
    // The double keeps a wide range from overflowing int32. The distance is truncated before the
    // minimum is added, so steps are counted from the minimum: in -10..10 at 0.33, 6.6 becomes 6
    // and the value -4, where truncating the sum -3.4 would give -3.
    const double minimum = getMin();
    const double range = static_cast<double>(getMax()) - minimum;
    setValue(truncToInt32(minimum + static_cast<double>(truncToInt32(range * position))));
}

void UValue::enableNotify(bool on)
{
    setFlag(kNotifySuspended, !on);
}

void UValue::setImmediateNotify(bool on)
{
    setFlag(kImmediateNotify, on);
}

void UValue::decrement()
{
    const std::int32_t value = getValue();
    // At the minimum nothing is stored and no edit is reported; increment treats the maximum the
    // same way.
    if (value != getMin())
        editIntValue(value - 1);
}

void UValue::increment()
{
    const std::int32_t value = getValue();
    if (value != getMax())
        editIntValue(value + 1);
}

void UValue::assign(UValue* other)
{
    if (other)
        editIntValue(other->getValue());
}

bool UValue::getDefault(std::int32_t*)
{
    return false;
}

bool UValue::setDefault(std::int32_t)
{
    return false;
}

void UValue::tellEditObserver()
{
    if (editObserver && !(flags & kNotObserved))
        editObserver->valueEdited(this);
}

void UValue::valueEdited()
{
    // The target is a controller, which runs on the main thread only.
    QF_ASSERT(isMainThread(), "a value's edit is reported on a thread other than the main thread");
    tellEditObserver();
    if (target)
        target->updateFrom(this, kChanged);
}

// Requires a target; beginEdit and endEdit both test for one before they call. The result tells
// them whether the target is a UPlugTarget, for which the message replaces the gesture's plain
// edit report.
bool UValue::sendEditMessage(const char* name)
{
    auto* message = new FMessage(name);
    message->setObject("Value", this, false);
    target->receiveMessage(message);
    message->release();
    return target->isTypeOf("UPlugTarget", true);
}

void UValue::beginEdit()
{
    // Set before the observer is told, so that isEditing() already answers true inside its
    // callback; endEdit clears the flag first for the same reason.
    setFlag(kEditing, true);
    tellEditObserver();
    bool plugTarget = false;
    if ((flags & kSendsEditMessages) && target)
        plugTarget = sendEditMessage("BeginEdit");
    if ((flags & kEditGestures) && !plugTarget)
        valueEdited();
}

void UValue::endEdit(bool report)
{
    setFlag(kEditing, false);
    tellEditObserver();
    if ((flags & kSendsEditMessages) && target && sendEditMessage("EndEdit"))
        report = false;
    // kEndEditReports outranks report: with it the edit is reported even if the caller passed
    // false or a UPlugTarget took the message. Without it, both kEditGestures and report are
    // needed.
    if (flags & kEndEditReports)
        valueEdited();
    else if ((flags & kEditGestures) && report)
        valueEdited();
}

bool UValue::hasEditGestures()
{
    return (flags & kEditGestures) != 0;
}

void UValue::setEditGestures(bool on)
{
    setFlag(kEditGestures, on);
}

bool UValue::isStepwise()
{
    return (flags & kStepwise) != 0;
}

void UValue::setStepwise(bool on)
{
    setFlag(kStepwise, on);
}

bool UValue::hasFineSteps()
{
    return (flags & kFineSteps) != 0;
}

void UValue::setFineSteps(bool on)
{
    setFlag(kFineSteps, on);
}

bool UValue::isEditing()
{
    return (flags & kEditing) != 0;
}

void UValue::setEditing(bool on)
{
    setFlag(kEditing, on);
}

bool UValue::isWrapping()
{
    return (flags & kWrapping) != 0;
}

// Leaves kWrapping as it is, so option 16 in setOption has no effect unless a derived kind
// overrides this.
void UValue::setWrapping(bool) {}

void UValue::toStringAtNormalized(float position, String& out)
{
    // True when this call does the suspending. If the caller had already suspended notification,
    // it must stay suspended on return, so the flag is then left alone.
    const bool suspended = (flags & kNotifySuspended) == 0;
    if (suspended)
        enableNotify(false);
    const float remembered = getNormalized();
    setNormalized(position);
    toString(out);
    setNormalized(remembered);
    if (suspended)
        enableNotify(true);
}

void UValue::toStringAt(std::int32_t value, String& out)
{
    const bool suspended = (flags & kNotifySuspended) == 0;
    if (suspended)
        enableNotify(false);
    // The value really holds the requested number while toString runs, which lets a derived kind's
    // own formatting apply. It must be put back before notification resumes, or the dependents
    // would be told of the return.
    const std::int32_t remembered = getValue();
    setValue(value);
    toString(out);
    setValue(remembered);
    if (suspended)
        enableNotify(true);
}

bool UValue::toStringByRepresentation(String& out)
{
    if (!representation)
        return false;
    auto* result = new StringObject;
    // A result of 0 means the delegate answered. out is written only then, so on false the caller
    // can go on to its own text.
    const bool done = representation->toString(this, static_cast<IString*>(result)) == 0;
    if (done)
        out = result->getString();
    result->release();
    return done;
}

void UValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    out.assign16((flags & kBooleanOn) ? onText.text() : offText.text());
}

void UValue::toString(String& out, std::int32_t)
{
    toString(out);
}

void UValue::setUnit(std::int32_t code)
{
    // Only the low four bits of the code count: 0x12 is stored as 2.
    const std::uint32_t unit = static_cast<std::uint32_t>(code) & kUnitMask;
    // Keeps a flag that another thread changes meanwhile.
    std::uint32_t word = flags.load();
    // A failed exchange reloads word with the current flags, so each retry merges the unit into
    // the newest state.
    while (!flags.compare_exchange_weak(word, (word & ~kUnitMask) | unit))
        continue;
}

std::int32_t UValue::getUnit()
{
    return static_cast<std::int32_t>(flags & kUnitMask);
}

void UValue::getString(char16_t buffer[128])
{
    if (!buffer)
        return;
    String text;
    toString(text);
    // The limit of 127 leaves room in the 128 characters for the terminator.
    text.copyTo16(buffer, 0, 127);
}

void UValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    // Every text other than the translated "On" switches off, and the edit is reported even when
    // the state stays the same.
    editIntValue(ConstString(text).equals16(onText.text()) ? 1 : 0);
}

void UValue::editIntValue(std::int32_t value)
{
    setValue(value);
    valueEdited();
}

void UValue::setPlugTarget(FUnknown* listener, std::int32_t newTag)
{
    if (!listener)
    {
        setTarget(nullptr, newTag, true);
        return;
    }
    auto* wrapper = new UPlugTarget(listener);
    void* gesture = nullptr;
    // Only the answer matters, so the reference gained is given back at once. A listener with this
    // interface makes beginEdit and endEdit send their messages.
    if (listener->queryInterface(IPlugEditGesture::iid, &gesture) == S_OK && gesture)
    {
        static_cast<IPlugEditGesture*>(gesture)->release();
        setFlag(kSendsEditMessages, true);
    }
    setTarget(wrapper, newTag, true);
}

void UValue::setEnabled(bool on)
{
    // Dependents get the same message as for a new value, so they have to reread the enabled state
    // as well.
    if (setFlag(kEnabled, on))
        changed(kChanged);
}

void UValue::editGesture(bool start)
{
    if (start)
        beginEdit();
    else
        endEdit(true);
}

void UValue::getText(char16_t* buffer, std::int32_t* size)
{
    String text;
    toString(text);
    // With both arguments, size is the buffer's capacity and zero or less copies nothing. A buffer
    // alone must have room for the whole text. A size alone receives the room needed, terminator
    // included: a text of three characters gives 4.
    if (buffer && size)
    {
        if (*size > 0)
            text.copyTo16(buffer, 0, *size - 1);
    }
    else if (buffer)
        text.copyTo16(buffer, 0, -1);
    else if (size)
        *size = text.length() + 1;
}

void UValue::setText(const char16_t* text, bool tellTarget)
{
    if (!text)
        return;
    if (tellTarget)
    {
        setString(text);
        return;
    }
    // With the target set aside, valueEdited inside setString finds none to call, while dependents
    // and the edit observer still hear of the change. The flags are untouched, so an owned target
    // keeps its reference meanwhile.
    CmObject* aside = target;
    target = nullptr;
    setString(text);
    target = aside;
}

void UValue::setIntValue(std::int32_t value, bool edited)
{
    setValue(value);
    if (edited)
        valueEdited();
}

void UValue::setFloatValue(float value, bool edited)
{
    setIntValue(truncToInt32(value), edited);
}

void UValue::setFloatMin(float value)
{
    setMin(truncToInt32(value));
}

void UValue::setFloatMax(float value)
{
    setMax(truncToInt32(value));
}

float UValue::getNormalized()
{
    const double minimum = getMin();
    const double maximum = getMax();
    // An empty range would divide by zero, so it counts as position 0. Otherwise value 1 in 0..4
    // gives 0.25.
    if (maximum == minimum)
        return 0.0f;
    return static_cast<float>((getValue() - minimum) / (maximum - minimum));
}

void UValue::setNormalizedValue(float position, bool edited)
{
    setNormalized(position);
    if (edited)
        valueEdited();
}

bool UValue::resetToDefault()
{
    std::int32_t value = 0;
    if (!getDefault(&value))
        return false;
    // Read once, so that endEdit is called exactly when beginEdit was, even if a callback changes
    // the option in between.
    const bool gestures = hasEditGestures();
    if (gestures)
        beginEdit();
    editIntValue(value);
    if (gestures)
        endEdit(true);
    return true;
}

void UValue::setDefaultValue(float value)
{
    setDefault(truncToInt32(static_cast<double>(value) + 0.5));
}

bool UValue::getDefaultValue(float* value)
{
    std::int32_t number = 0;
    if (!value || !getDefault(&number))
        return false;
    *value = static_cast<float>(number);
    return true;
}

bool UValue::getOption(std::int32_t code)
{
    // The codes are a numbering of their own, not flag bits: code 16 asks for wrapping, which is
    // stored as 0x00400000.
    switch (code)
    {
    case 1:
        return hasEditGestures();
    case 2:
        return (flags & kOption2) != 0;
    case 4:
        return (flags & kOption4) != 0;
    case 8:
        return (flags & kOption8) != 0;
    case 16:
        return isWrapping();
    default:
        return false;
    }
}

void UValue::setOption(std::int32_t code, bool on)
{
    // Codes other than 1, 2 and 16 are ignored, so 4 and 8 can be read through getOption but not
    // set here.
    if (code == 1)
        setEditGestures(on);
    else if (code == 2)
        setFlag(kOption2, on);
    else if (code == 16)
        setWrapping(on);
}

void UValue::setStringRepresentation(IStringRepresentation* newRepresentation)
{
    if (representation)
        representation->release();
    representation = newRepresentation;
    if (representation)
        representation->addRef();
    // A new delegate can change the text while the number stays the same, so the dependents are
    // told as for a change.
    changed(kChanged);
}

void UValue::addDependent(IDependent* dependent)
{
    UpdateHandler::instance(true);
    FObject::addDependent(dependent);
}

bool UValue::fromStringByRepresentation(const char16_t* text)
{
    // A result of 0 means the text was parsed. setString then returns without storing anything,
    // which leaves storing the value to the delegate.
    return representation && representation->fromString(this, text) == 0;
}

void UValue::toYesNoString(String& out)
{
    out.assign16((flags & kBooleanOn) ? CommonTexts::yes.text() : CommonTexts::no.text());
}

bool UValue::getDefaultNormalized(float* position)
{
    float value = 0.0f;
    if (!position || !getDefaultValue(&value))
        return false;
    const float minimum = getFloatMin();
    const float maximum = getFloatMax();
    if (maximum == minimum)
        return false;
    *position = (value - minimum) / (maximum - minimum);
    return true;
}

void UValue::setEditObserver(IValueEditObserver* observer)
{
    // One pointer serves all values and holds no reference, so the observer must stay alive while
    // it is set; null ends the reports.
    editObserver = observer;
}

IValueEditObserver* UValue::getEditObserver()
{
    return editObserver;
}

bool UValue::setFlag(std::uint32_t flag, bool on)
{
    // The atomic operation alters just this bit, so flags changed by another thread survive. The
    // old word it returns shows whether this call flipped the bit: switching on a flag that was
    // already on gives false.
    const std::uint32_t old = on ? flags.fetch_or(flag) : flags.fetch_and(~flag);
    return (old & flag) != (on ? flag : 0u);
}
