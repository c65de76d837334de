#pragma once

// UValue: the observable value of the framework. It holds a value with its
// range, a word of flags, a tag (by which a container, controller or control
// knows it), a target (the object told of edits) and an optional text
// delegate. UValue itself is an on/off switch; the kinds derive from it.
//
// Every stored change goes through changed(1): the dependents hear of it at
// idle on the main thread, or at once with immediate notification. An edit,
// a change made by the user, is reported in addition to the target
// (updateFrom (value, 1)) and to the process-wide edit observer.
//
// Threads: dependents (views) are called on the main thread alone: a change
// made on another thread only queues the notification, even with immediate
// notification. Another thread may change a value while the main thread
// reads it (the loader's status while an upload runs) where the state it
// changes is safe to share: the flags word, and with it UValue's own on/off
// state and the enabled state of every kind, is atomic, and a string value's
// text has a lock (UStringValue). One thread at a time changes a value. The
// rest (the numbers, ranges and lists of the other kinds, the target, the
// tag, the delegate) is changed on the main thread, or by one thread before
// another sees the value. The edit observer is set at start-up.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/values/istringrepresentation.h"
#include "base/ivalue.h"

#include <atomic>
#include <cstdint>

class IValueEditObserver;

class UValue : public CmObject, public IValue2, public IStringRepresentationTarget
{
public:
    DECLARE_CMOBJECT_CLASS(UValue, CmObject)

    // Flag bits.
    static constexpr std::uint32_t kUnitMask = 0x0000000F;
    static constexpr std::uint32_t kOwnsTarget = 0x00000020;
    static constexpr std::uint32_t kBooleanOn = 0x00000100;
    static constexpr std::uint32_t kEnabled = 0x00000200;
    static constexpr std::uint32_t kEditing = 0x00000400;
    static constexpr std::uint32_t kNotifySuspended = 0x00000800;
    static constexpr std::uint32_t kImmediateNotify = 0x00001000;
    static constexpr std::uint32_t kEditGestures = 0x00002000;
    static constexpr std::uint32_t kOption2 = 0x00004000;
    static constexpr std::uint32_t kStepwise = 0x00008000;
    static constexpr std::uint32_t kSendsEditMessages = 0x00010000;
    static constexpr std::uint32_t kOption4 = 0x00020000;
    static constexpr std::uint32_t kFineSteps = 0x00040000;
    static constexpr std::uint32_t kEndEditReports = 0x00080000;
    static constexpr std::uint32_t kOption8 = 0x00100000;
    static constexpr std::uint32_t kNotObserved = 0x00200000;
    static constexpr std::uint32_t kWrapping = 0x00400000;

    // Change messages.
    static constexpr std::int32_t kChanged = 1;
    static constexpr std::int32_t kDestroyed = 2;

    // Count 1, flags 0x201 (enabled, unit 1), tag 0, off.
    UValue();
    // Same flags, tag, target and delegate; dependents are not copied.
    UValue(const UValue& other);
    UValue& operator=(const UValue&) = delete;
    // Tells the dependents (message 2) at once and drops the value's queued
    // changes.
    ~UValue() override;

    // IValue2, IValue and IParameter give the IValue2 part;
    // IStringRepresentationTarget its part; the rest as FObject.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Notifies the dependents unless suspended: at once with immediate
    // notification on the main thread, otherwise at idle.
    void changed(std::int32_t message) override;
    // The value as an int32.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // 64-bit integers "Value", "Min", "Max"; restoring sets the range, then
    // the value, each only when present.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new UValue(*this); }

    // The target is held with a reference only when owned.
    virtual void setTarget(CmObject* target, std::int32_t tag, bool owned);
    virtual void setTag(std::int32_t tag);
    virtual void setValue(std::int32_t value);
    virtual std::int32_t getValue();
    virtual std::int32_t getMin();
    virtual void setMin(std::int32_t value);
    virtual std::int32_t getMax();
    virtual void setMax(std::int32_t value);
    // Wraps into the range when wrapping, else clamps (a minimum above the
    // maximum makes every value the maximum).
    virtual std::int32_t constrain(std::int32_t value);
    virtual void setNormalized(float position);
    // Changes made while suspended are never reported.
    void enableNotify(bool on) override;
    virtual void setImmediateNotify(bool on);
    virtual void decrement();
    virtual void increment();
    virtual void assign(UValue* other);
    virtual bool getDefault(std::int32_t* value);
    virtual bool setDefault(std::int32_t value);
    // Reports an edit to the edit observer and the target.
    virtual void valueEdited();
    virtual void beginEdit();
    virtual void endEdit(bool report);
    virtual bool hasEditGestures();
    virtual void setEditGestures(bool on);
    virtual bool isStepwise();
    virtual void setStepwise(bool on);
    virtual bool hasFineSteps();
    virtual void setFineSteps(bool on);
    bool isEditing() override;
    // Sets or clears the editing flag and nothing else.
    virtual void setEditing(bool on);
    virtual bool isWrapping();
    virtual void setWrapping(bool on);
    // The text the value would have at a position or value; nobody is
    // notified.
    virtual void toStringAtNormalized(float position, String& out);
    virtual void toStringAt(std::int32_t value, String& out);
    virtual void toString(String& out);
    virtual void toString(String& out, std::int32_t unused);
    virtual void setUnit(std::int32_t code);
    virtual std::int32_t getUnit();

    // IValue2
    void getString(char16_t buffer[128]) override;
    void setString(const char16_t* text) override;
    std::int32_t getIntValue() override { return getValue(); }
    void editIntValue(std::int32_t value) override;
    std::int32_t getIntMin() override { return getMin(); }
    std::int32_t getIntMax() override { return getMax(); }
    void setPlugTarget(FUnknown* listener, std::int32_t tag) override;
    std::int32_t getValueType() override { return 0; }
    std::int32_t getTag() override { return tag; }
    void setEnabled(bool on) override;
    bool isEnabled() override { return (flags & kEnabled) != 0; }
    void editGesture(bool start) override;
    void getText(char16_t* buffer, std::int32_t* size) override;
    void setText(const char16_t* text, bool tellTarget) override;
    void setIntValue(std::int32_t value, bool edited) override;
    void setIntMin(std::int32_t value) override { setMin(value); }
    void setIntMax(std::int32_t value) override { setMax(value); }
    float getFloatValue() override { return static_cast<float>(getValue()); }
    void setFloatValue(float value, bool edited) override;
    float getFloatMin() override { return static_cast<float>(getMin()); }
    float getFloatMax() override { return static_cast<float>(getMax()); }
    void setFloatMin(float value) override;
    void setFloatMax(float value) override;
    float getNormalized() override;
    void setNormalizedValue(float position, bool edited) override;
    std::uint32_t getFlags() override { return flags.load(); }
    bool resetToDefault() override;
    void setDefaultValue(float value) override;
    bool getDefaultValue(float* value) override;
    bool getOption(std::int32_t code) override;
    void setOption(std::int32_t code, bool on) override;

    // IStringRepresentationTarget
    void setStringRepresentation(IStringRepresentation* representation) override;
    IStringRepresentation* getStringRepresentation() override { return representation; }

    // Registers a dependent, making the update handler first if need be.
    void addDependent(IDependent* dependent);
    // True when a delegate is set and parsed the text.
    bool fromStringByRepresentation(const char16_t* text);
    // The translated "Yes" when on, else "No".
    void toYesNoString(String& out);
    // The default's position in the float range; false without a default
    // or with an empty range.
    bool getDefaultNormalized(float* position);

    CmObject* getTarget() const { return target; }

    static void setEditObserver(IValueEditObserver* observer);
    static IValueEditObserver* getEditObserver();

protected:
    // The delegate's text; false when there is none or it did not answer.
    bool toStringByRepresentation(String& out);
    // True when the flag changed.
    bool setFlag(std::uint32_t flag, bool on);
    // Tells the edit observer of an edit, unless the value opts out.
    void tellEditObserver();
    // Sends "BeginEdit" or "EndEdit" to the target; true when the target
    // is a UPlugTarget.
    bool sendEditMessage(const char* name);

    std::atomic<std::uint32_t> flags{0x201};
    std::int32_t tag = 0;
    CmObject* target = nullptr;
    IStringRepresentation* representation = nullptr;
};

// A float as an int32, toward zero; values beyond the range of int32 give
// its nearest end and NaN gives 0.
std::int32_t truncToInt32(double value);
