#pragma once

// UCrossHairPreference: the preference page of the cross-hair cursor's
// shared settings (on/off, mask width, mask colour, line colour, line
// style). Its template "CrossHairCursorPreference" binds the values
// "enabled", "maskWidth", "maskColor", "lineColor" and "lineStyle"; the
// page applies them to the settings, stores them in the defaults group
// "UCrossHairCursor" and as attributes, and toggles the cross-hair from the
// command "Preferences"/"Tools - Use Cross Hair Cursor".
//
// MaskWidthValue shows a mask width w (1 to 3) as the band's full width
// 2w - 1 (1, 3, 5) and reads such a text back.
//
// Main thread only.

#include "editing/commands/gpreference.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"

#include <array>

class UColorValue;

class MaskWidthValue : public UIntValue
{
public:
    DECLARE_CLASS_NAMES(MaskWidthValue, UIntValue)

    MaskWidthValue() : UIntValue(1, 3) {}
    MaskWidthValue(const MaskWidthValue& other) = default;
    CmObject* clone() const override { return new MaskWidthValue(*this); }

    using UIntValue::toString;
    void toString(String& out) override;
    // A text n sets (n - 1) / 2 + 1; a text that is no number sets 1.
    void setString(const char16_t* text) override;
};

class UCrossHairPreference : public GPreference
{
public:
    DECLARE_CLASS_NAMES(UCrossHairPreference, GPreference)

    // The command that toggles the cross-hair.
    static constexpr const char* kCommandCategory = "Preferences";
    static constexpr const char* kCommandName = "Tools - Use Cross Hair Cursor";
    static constexpr const char* kDefaultsGroup = "UCrossHairCursor";

    // Handles the toggle command while it lives.
    UCrossHairPreference();
    UCrossHairPreference(const UCrossHairPreference&) = delete;
    UCrossHairPreference& operator=(const UCrossHairPreference&) = delete;
    ~UCrossHairPreference() override;
    CmObject* clone() const override { return nullptr; }

    const String& getName() const override { return title; }
    // The start values.
    void resetToDefault() override;
    // The values to the shared settings.
    void apply() override;
    // The template "CrossHairCursorPreference" at the frame; null without.
    UView* createView(const URect& frame) override;
    void storeToDefaults() override;
    void loadFromDefaults() override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // The toggle command ("CanInterpret" only answers).
    std::int32_t receiveMessage(FMessage* message) override;

    // The value of that name, made on first request; null for others.
    UValue* findValue(const char* name);
    // The shared settings into the values that exist.
    void updateValues();

private:
    // The page's controller face for its template.
    class PageController : public FController
    {
    public:
        explicit PageController(UCrossHairPreference& page) : page(page) {}
        UValue* findValue(const char* name) override { return page.findValue(name); }

    private:
        UCrossHairPreference& page;
    };

    // The values, by the names the template uses.
    enum ValueIndex
    {
        kEnabled,
        kMaskWidth,
        kMaskColor,
        kLineColor,
        kLineStyle,
        kValueCount
    };
    static UValue* makeValue(std::int32_t index);
    // The shared setting into the value, when it exists.
    void updateValue(std::int32_t index);
    UColorValue* colorValue(std::int32_t index) const;

    String title;
    std::array<UValue*, kValueCount> values{}; // counted, made on request
    PageController* controller;
};

// Registers the toggle command (no key) and adds a page at the path of the
// global preference manager; false without one.
bool registerCrossHairPreference(const char16_t* const* path);
