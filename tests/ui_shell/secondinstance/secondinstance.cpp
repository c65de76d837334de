// A program that starts as the test application "HandOverTest" would: when
// another instance runs in the session, its start is refused and the
// document of its command line goes to that instance. Exits with 0 when the
// start was refused after the document was taken (or with none to hand
// over), 1 when it was the first instance, 2 when it was refused with a
// document not taken and the user was told (a message box, answered with
// Return), 3 when not told.
//
// Its command line is the document alone; what a test asks of it beyond
// that comes from the environment:
//   SECOND_INSTANCE_ANSWER_MS  how long it waits for the first instance's
//                              answer (the program's own time without it);
//   SECOND_INSTANCE_HOLD       a folder: once its message box shows, it makes
//                              the file "shown" there and keeps the box open
//                              until the file "release" is there (at most a
//                              minute, then it gives up and exits with 3).

#include "tests/platform/dialogscript.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main()
{
    setenv("QF_HEADLESS", "1", 1);
    DWORD answerMs = MsEventHandler::kHandOverAnswerMs;
    if (const char* setting = std::getenv("SECOND_INSTANCE_ANSWER_MS"))
        answerMs = static_cast<DWORD>(std::strtoul(setting, nullptr, 10));
    std::vector<dialogscript::Script::Step> steps;
    if (const char* hold = std::getenv("SECOND_INSTANCE_HOLD"))
    {
        const std::filesystem::path folder(hold);
        steps.push_back([folder] { std::ofstream(folder / "shown").put('1'); });
        steps.push_back(
            dialogscript::waitFor([folder] { return std::filesystem::exists(folder / "release"); }));
    }
    // Answers the message box that tells of a document not taken.
    steps.push_back(dialogscript::key(VK_RETURN));
    dialogscript::Script answer(std::move(steps));
    MsEventHandler handler(answerMs);
    auto* application = new UApplication(1, u"HandOverTest", &handler);
    const bool refused = application->hasStartFailed();
    const bool notTaken = handler.documentNotTaken();
    application->release();
    if (!refused)
        return 1;
    if (notTaken)
        return answer.finished() ? 2 : 3;
    return 0;
}
