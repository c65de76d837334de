/*
 * Ties the mouse mode held by UValueBox to an entry in the preferences. Registration builds the
 * entry with its three choices, and one callback then moves the mode in either direction between
 * the entry's value and UValueBox.
 */
#include "editing/commands/valueboxpreference.h"

#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/translator.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvaluebox.h"

namespace
{
void mouseModeChanged(UValue* value, std::int32_t apply)
{
    if (value->getTag() != kMouseModePreferenceTag)
        return;
    // A nonzero apply carries the chosen number to the value boxes unconverted, which is why the
    // choices must stay in the order of the modes; zero reads the current mode back.
    if (apply)
        UValueBox::setMouseMode(value->getValue());
    else
        value->setValue(UValueBox::getMouseMode());
}
} // namespace

void registerMouseModePreference()
{
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager)
        return;
    // In the order of the modes.
    auto* modes = new UStringListValue;
    modes->addString(Translator::translate(u"Text Input on Left-Click"));
    modes->addString(Translator::translate(u"Increment/Decrement on Left/Right-Click"));
    modes->addString(Translator::translate(u"Increment/Decrement on Left-Click and Drag"));
    auto* preference =
        new GPreferenceValue(GPreferenceValue::kOptionMenu, Translator::translate(u"Value Box/Time Control Mode"),
                             mouseModeChanged, kMouseModePreferenceTag, modes);
    modes->release();
    preference->setDefaultsKey("UValueBox", "Mouse Mode");
    // The null pointer ends the path.
    const char16_t* path[] = {Translator::translate(u"Editing"), Translator::translate(u"Controls"), nullptr};
    manager->addPreference(preference, path);
}
