/*
 * Writes the settings and turns the failures of one save into a single alert. The save runs under
 * a SaveFailureLog, whose entries are joined into one text; that text is both what the user reads
 * and the key that keeps a repeated failure quiet. A missing settings folder is checked before
 * anything is written and is told by a function of its own, so saveSettings stays silent about it.
 */
#include "app/settingssave.h"

#include "base/fstring.h"
#include "files/fdefaultpool.h"
#include "files/savefailurelog.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/useralert.h"

namespace
{
const TranslatedText notSavedText("The settings could not be saved; those saved before are kept.");
const TranslatedText settingsFolderText("The settings folder");
const TranslatedText notMadeText("could not be made.");
const TranslatedText runsWithoutSavingText("The program runs without saving its settings.");

// The failure last told, so that it is not told again.
String& lastTold()
{
    static String told;
    return told;
}
} // namespace

bool saveSettings()
{
    String folder;
    String reason;
    if (getSettingsFolderProblem(folder, reason))
        return false;
    // Made before the save, so that it is there to collect the failures.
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
    // The text holds every file and reason, so a changed set of failures is told again.
    if (!text.equals(lastTold()))
    {
        lastTold() = text;
        showAlert(text, AlertKind::Warning);
    }
    return false;
}

bool tellSettingsFolderProblem()
{
    String folder;
    String reason;
    if (!getSettingsFolderProblem(folder, reason))
        return false;
    String text(settingsFolderText.text());
    text.append16(u" \"");
    text.append(folder);
    text.append16(u"\" ");
    text.append16(notMadeText.text());
    if (!reason.isEmpty())
    {
        text.append16(u" ");
        text.append(reason);
    }
    text.append16(u"\n\n");
    text.append16(runsWithoutSavingText.text());
    showAlert(text, AlertKind::Warning);
    return true;
}
