/*
 * Defines the shared texts, each built once from its English wording. The included header matters
 * for linking: a const object at namespace scope is private to its source file unless an extern
 * declaration comes before it, as the header's do.
 */
#include "files/commontexts.h"

namespace CommonTexts
{
const TranslatedText yes("Yes");
const TranslatedText no("No");
const TranslatedText cancel("Cancel");
const TranslatedText ok("OK");
const TranslatedText continueText("Continue");
const TranslatedText save("Save");
const TranslatedText dontSave("Don't Save");
const TranslatedText apply("Apply");
const TranslatedText reset("Reset");
const TranslatedText replace("Replace");
const TranslatedText deleteText("Delete");
const TranslatedText remove("Remove");
const TranslatedText selectAll("Select All");
const TranslatedText selectNone("Select None");
const TranslatedText general("General");
const TranslatedText language("Language");
const TranslatedText
    restartForLanguage("You must restart the application for the language switch to take effect.");
} // namespace CommonTexts
