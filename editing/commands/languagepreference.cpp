/*
 * Offers the translator's languages as an option menu among the preferences. A static initializer
 * registers offerLanguagePreference with the translator class; when called, it remembers the
 * translator and adds a preference whose callback either selects the chosen language or sets the
 * value to the current one. The names are listed in the translator's own order, so the value
 * doubles as the language index in both directions.
 */
#include "editing/commands/languagepreference.h"

#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/translator.h"
#include "ui/values/ustringlistvalue.h"

namespace
{
// The translator whose languages the preference offers.
Translator* offeringTranslator = nullptr;

void languageChanged(UValue* value, std::int32_t apply)
{
    if (!offeringTranslator || value->getTag() != kLanguagePreferenceTag)
        return;
    if (apply)
        offeringTranslator->selectLanguage(value->getValue());
    else
        value->setValue(offeringTranslator->currentLanguageIndex());
}

bool installOffer()
{
    Translator::setLanguageOffer(offerLanguagePreference);
    return true;
}
const bool offerInstalled = installOffer();
} // namespace

void offerLanguagePreference(Translator& translator)
{
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager)
        return;
    offeringTranslator = &translator;
    auto* names = new UStringListValue;
    for (std::int32_t i = 0; i < translator.languageCount(); ++i)
        names->addString(translator.languageAt(i)->name);
    // Keeps the menu from being empty when the translator has no languages.
    if (names->countStrings() == 0)
        names->addString(u"American English (built-in)");
    auto* preference = new GPreferenceValue(GPreferenceValue::kOptionMenu, Translator::translate(u"Language"),
                                            languageChanged, kLanguagePreferenceTag, names);
    names->release();
    preference->setUnit(u"a language");
    const char16_t* path[] = {Translator::translate(u"General"), nullptr};
    manager->addPreference(preference, path);
}
