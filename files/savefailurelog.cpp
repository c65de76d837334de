/*
 * Links the logs of a thread into a stack: a new log becomes innermost and remembers the one
 * before it, which its destructor puts back. Logs must therefore end in reverse order of their
 * making. What an inner log collected is not passed to the outer one.
 */
#include "files/savefailurelog.h"

#include "files/fileerror.h"
#include "files/translatedtext.h"

namespace
{
const TranslatedText notAFileText("A folder or another item that is not a file stands in its place.");
const TranslatedText notWrittenText("Its content could not be written.");
const TranslatedText keptUnreadText("It could not be read, so it is kept as it is.");
const TranslatedText tooLargeText("It would be larger than the program reads, so the file saved before is kept.");
const TranslatedText tooLargeFirstText("It would be larger than the program reads.");

thread_local SaveFailureLog* innermost = nullptr;
} // namespace

String SaveFailure::reason() const
{
    if (kind == Kind::NotAFile)
        return String(notAFileText.text());
    if (kind == Kind::KeptUnread)
        return String(keptUnreadText.text());
    if (kind == Kind::TooLarge)
        return String(tooLargeText.text());
    if (kind == Kind::TooLargeFirst)
        return String(tooLargeFirstText.text());
    // The kinds that get this far are CannotCreate, CannotWrite and CannotReplace. They are told
    // apart by the system error alone, so with code 0 they share one text.
    if (systemError == 0)
        return String(notWrittenText.text());
    return systemErrorSentence(systemError);
}

SaveFailureLog::SaveFailureLog() : outer(innermost)
{
    innermost = this;
}

SaveFailureLog::~SaveFailureLog()
{
    innermost = outer;
}

void SaveFailureLog::record(SaveFailure failure)
{
    if (innermost)
        innermost->recorded.push_back(std::move(failure));
}
