#pragma once

// UPresetController: hands a preset list value and its store, remove and
// rename controls to user-interface templates. Templates ask for the values
// by name ("preset list", "store preset", "remove preset", "rename preset",
// "storeremovemenu": a menu with "Save Preset..." and "Remove Preset") and
// for the element "preset control", an option menu over the presets. Each
// value is made on first request, with the controller as its target.
//
// Threads: main thread only.

#include "ui/values/fcontroller.h"

#include <cstdint>

class UMenuValue;
class UPresetListValue;
class UValue;

class UPresetController : public FController
{
public:
    DECLARE_CLASS_NAMES(UPresetController, FController)

    // Item tags of the "storeremovemenu" menu.
    static constexpr std::int32_t kSaveItem = 8888;
    static constexpr std::int32_t kRemoveItem = 8889;
    // Style of the "preset control" option menu; the element's style word
    // "midiplugstyle" gives kPlugStyle in its place, and "invisible" and
    // "hidefirst" add the option menu's bits of those names.
    static constexpr std::uint32_t kControlStyle = 1;
    static constexpr std::uint32_t kPlugStyle = 0x220;

    // Takes over the caller's reference on the value.
    explicit UPresetController(UPresetListValue* value);
    UPresetController(const UPresetController&) = delete;
    UPresetController& operator=(const UPresetController&) = delete;
    ~UPresetController() override;
    CmObject* clone() const override { return nullptr; }

    UPresetListValue* getPresetValue() const { return presetValue; }

    // Borrowed; null for other names.
    UValue* findValue(const char* name) override;
    UView* createView(UIElement* element, UIWizard* builder) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    UValue* button(UValue*& slot);

    UPresetListValue* presetValue;
    UValue* storeValue = nullptr;
    UValue* removeValue = nullptr;
    UValue* renameValue = nullptr;
    UMenuValue* menuValue = nullptr;
};
