#pragma once

// GPreferenceValue: a preference bound to a live value (UValue) that the
// program reads, and optionally to a callback that moves the value between
// the value and the program's own state. It keeps a copy of the value as it
// was when made (the default) and, while the editor shows it, an edit
// value that "Apply" copies into the live value. It stores the value under
// its defaults group and key.
//
// Threads: main thread only.

#include "editing/commands/gpreference.h"

#include <cstdint>

class UValue;

class GPreferenceValue : public GPreference
{
public:
    DECLARE_CMOBJECT_CLASS(GPreferenceValue, GPreference)

    // View kinds: what the editor shows, and the value made when none is
    // given.
    enum Kind : std::int32_t
    {
        kCheckBox = 0,
        kTextEdit = 1,
        kOptionMenu = 2,
        kValueBox = 3,
        kSlider = 4,
        kFramedSlider = 5,
        kButton = 6,
        kPassword = 7,
    };

    // Apply flags of the callback: 1 the value changed, push it into the
    // program; 0 refresh the value from the program.
    using Callback = void (*)(UValue* value, std::int32_t apply);

    // Tags the preference gives its own values as their target.
    static constexpr std::int32_t kDefaultValueTag = 10000;
    static constexpr std::int32_t kEditValueTag = 20000;

    // The value is shared with the caller (the preference adds its own
    // reference); null makes one of the kind.
    GPreferenceValue(std::int32_t kind, const char16_t* name, UValue* value = nullptr);
    // The live value's target becomes the preference with the tag, and the
    // callback initialises it before the default is copied.
    GPreferenceValue(std::int32_t kind, const char16_t* name, Callback callback, std::int32_t tag,
                     UValue* value = nullptr);
    GPreferenceValue(const GPreferenceValue& other);
    GPreferenceValue& operator=(const GPreferenceValue&) = delete;
    ~GPreferenceValue() override;
    CmObject* clone() const override { return new GPreferenceValue(*this); }

    void resetToDefault() override;
    void apply() override;
    void discardEdit() override;
    bool isValuePreference() const override { return true; }
    // The control of the kind on the edit value (made and filled first).
    UView* createView(const URect& frame) override;
    // Registers the current value under the key where nothing is stored yet.
    void setDefaultsKey(const char* group, const char* key) override;
    void storeToDefaults() override;
    void loadFromDefaults() override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    std::int32_t getKind() const { return kind; }
    bool isButton() const { return kind == kButton; }
    UValue* getValue() const { return liveValue; }
    UValue* getDefaultValue() const { return defaultValue; }
    // The copy the open editor edits; null while the editor does not show
    // the preference.
    UValue* getEditValue() const { return editValue; }
    // Makes the edit value (a copy of the live value, refreshed first) as
    // the editor does when it shows the preference.
    UValue* beginEdit();
    // Non-null: the live value's target becomes the preference with the tag
    // and the callback refreshes it.
    void setCallback(Callback function, std::int32_t tag);
    // Shown after a number or text field ("ms").
    void setUnit(const char16_t* text) { unit.assign16(text); }
    const String& getUnit() const { return unit; }
    // The name of the "Preferences" command that steps the preference.
    void setCommandName(const char16_t* text) { commandName.assign16(text); }
    const String& getCommandName() const { return commandName; }
    // Switches toggle, choices advance and wrap to the minimum; nothing
    // while the editor shows the preference or for other kinds. Answers
    // the live value afterwards.
    std::int32_t step();

    // The width of the titles of the views; wider for languages written in
    // multi-byte characters (set at start-up).
    static std::int32_t labelWidth;

private:
    void refresh();
    void detachTarget(UValue* value);

    UValue* defaultValue = nullptr;
    UValue* liveValue = nullptr;
    UValue* editValue = nullptr;
    std::int32_t kind;
    Callback callback = nullptr;
    String unit;
    String commandName;
};
