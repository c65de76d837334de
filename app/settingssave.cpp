#include "app/settingssave.h"

#include "base/fstring.h"
#include "files/fdefaultpool.h"
#include "files/savefailurelog.h"
#include "files/translatedtext.h"
#include "files/useralert.h"

namespace
{
const TranslatedText notSavedText("The settings could not be saved; those saved before are kept.");

// The failure last told, so that it is not told again.
String& lastTold()
{
    static String told;
    return told;
}
} // namespace

bool saveSettings()
{
    SaveFailureLog log;
    const bool saved = FDefaultPool::instance().save(true);
    if (log.empty())
    {
        lastTold() = String();
        return saved;
    }
    String text(notSavedText.text());
    for (const SaveFailure& failure : log.failures())
    {
        text.append16(u"\n\n\"");
        text.append(failure.file);
        text.append16(u"\": ");
        text.append(failure.reason());
    }
    if (!text.equals(lastTold()))
    {
        lastTold() = text;
        showAlert(text, AlertKind::Warning);
    }
    return false;
}
