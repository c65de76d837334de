/*
 * Connects the controls of a template to the commands of one preset list value. findValue hands
 * out values by name, making the button and menu values when they are first asked for, and
 * createView builds the option menu over the presets. All these values have this controller as
 * their target, so a click comes back through updateFrom, which calls store, remove or rename on
 * the preset value.
 */
#include "editing/commands/upresetcontroller.h"

#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "files/translatedtext.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewelements.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuvalue.h"
#include "ui/values/uvalue.h"

#include <cstring>

UPresetController::UPresetController(UPresetListValue* value) : presetValue(value)
{
    if (presetValue)
        presetValue->setTarget(this, 0, false);
}

UPresetController::~UPresetController()
{
    // Releases the reference taken over in the constructor and those of the values made on
    // request; a value never asked for is still null and is skipped.
    for (UValue* value : {static_cast<UValue*>(presetValue), storeValue, removeValue, renameValue,
                          static_cast<UValue*>(menuValue)})
    {
        if (!value)
            continue;
        // Clears the target only where it is still this controller, so a target set by someone
        // else since then survives. The tag is kept.
        if (value->getTarget() == this)
            value->setTarget(nullptr, value->getTag(), false);
        value->release();
    }
}

// The slot is passed by reference, so the new value is stored in the member itself and later
// requests get the same one.
UValue* UPresetController::button(UValue*& slot)
{
    if (!slot)
    {
        slot = new UValue;
        slot->setTarget(this, 0, false);
    }
    return slot;
}

UValue* UPresetController::findValue(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "preset list") == 0)
        return presetValue;
    if (std::strcmp(name, "store preset") == 0)
        return button(storeValue);
    if (std::strcmp(name, "remove preset") == 0)
        return button(removeValue);
    if (std::strcmp(name, "rename preset") == 0)
        return button(renameValue);
    if (std::strcmp(name, "storeremovemenu") == 0)
    {
        // The menu is built once per controller, while the translated titles are static and shared
        // by all controllers.
        if (!menuValue)
        {
            static TranslatedText save("Save Preset...");
            static TranslatedText remove("Remove Preset");
            auto* menu = new UMenu(nullptr, 0, nullptr);
            menu->addItem(save.text(), kSaveItem, nullptr);
            menu->addItem(u"~-~", 0, nullptr);
            menu->addItem(remove.text(), kRemoveItem, nullptr);
            menuValue = new UMenuValue(menu, true);
            // Gives up the reference from new, which leaves the menu to the menu value.
            menu->release();
            menuValue->setTarget(this, 0, false);
        }
        return menuValue;
    }
    return nullptr;
}

namespace
{
// The option menu's style for a "preset control" element.
std::uint32_t controlStyle(UIElement* element)
{
    // The words a "preset control" element may give in its style.
    static constexpr StyleKeyword kWords[] = {
        {"midiplugstyle", UPresetController::kPlugStyle},
        {"invisible", UOptionMenu::kInvisible},
        {"hidefirst", UOptionMenu::kHideFirst},
    };
    // An element of another class gives no style words and so ends up with kControlStyle.
    auto* control = dynamic_cast<UIControlElement*>(element);
    std::int32_t words = 0;
    if (control)
        static_cast<void>(control->getStyleWith(kWords, words));
    auto style = static_cast<std::uint32_t>(words);
    // No words give 0 | 1 = 1, while "midiplugstyle" gives 0x220 and stays so, without the 1. The
    // test is true if either bit of 0x220 is set.
    return (style & UPresetController::kPlugStyle) ? style : style | UPresetController::kControlStyle;
}
} // namespace

UView* UPresetController::createView(UIElement* element, UIWizard*)
{
    if (!element || !presetValue || !element->getName().equals8("preset control"))
        return nullptr;
    return new UPresetOptionMenu(element->getRect(), controlStyle(element), presetValue);
}

void UPresetController::updateFrom(CmObject* changed, std::int32_t message)
{
    // The null test on changed matters for the comparisons below: values not yet requested are
    // null and would otherwise match a null sender.
    if (message != UValue::kChanged || !presetValue || !changed)
        return;
    // Handled apart from the buttons, because the menu's value is the tag of the chosen item and
    // not an on or off state.
    if (changed == menuValue)
    {
        if (menuValue->getValue() == kSaveItem)
            (void)presetValue->storePreset(nullptr);
        else if (menuValue->getValue() == kRemoveItem)
            (void)presetValue->removeCurrentPreset();
        return;
    }
    if (changed != storeValue && changed != removeValue && changed != renameValue)
        return;
    // A button going back to 0 is ignored, so that one press runs its command once.
    if (static_cast<UValue*>(changed)->getValue() == 0)
        return;
    if (changed == storeValue)
        (void)presetValue->storePreset(nullptr);
    else if (changed == removeValue)
        (void)presetValue->removeCurrentPreset();
    else
        (void)presetValue->renameCurrentPreset();
}
