/*
 * Plays a user's upload through the setup window as a list of script steps and keeps what was seen
 * for the caller to check afterwards. steps() does no input itself: it strings together small
 * parts, mostly a wait followed by an input, whose lambdas hold this object, so it must outlive
 * the script. The progress comes by another path: the status record hears of the device's messages
 * and is told which value to read just before the upload button is clicked. progressAdvanced()
 * later compares those readings with the sizes of the firmware's images.
 */
#include "tests/app/uploadscript.h"

#include "ui/shell/uwindow.h"
#include "ui/values/uview.h"

#include <cstdlib>

using namespace dialogscript;

namespace
{
const char* const kSuccess = "Firmware Upload was successful.";

// Gives 0 for text without leading hexadecimal digits; "1F0" gives 496.
unsigned long hexValue(const std::string& text)
{
    return std::strtoul(text.c_str(), nullptr, 16);
}

// Each reading above the one before, the last the image's whole size; one
// reading alone is no progress.
bool roseToSize(const std::vector<std::string>& readings, std::size_t size)
{
    // For a size of 768 the readings 100, 200, 300 pass. 100, 300, 300 ends at the right size but
    // fails in the loop, since equal neighbours are no rise.
    if (readings.size() < 2 || hexValue(readings.back()) != size)
        return false;
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (hexValue(readings[i]) <= hexValue(readings[i - 1]))
            return false;
    return true;
}

// Names the first reading that did not rise: 100, 200, 200 for the software gives "software: 3
// readings, 100 to 200, 200 after 200".
std::string describe(const char* image, const std::vector<std::string>& readings)
{
    std::string text = std::string(image) + ": " + std::to_string(readings.size()) + " readings";
    if (readings.empty())
        return text;
    text += ", " + readings.front() + " to " + readings.back();
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (hexValue(readings[i]) <= hexValue(readings[i - 1]))
            return text + ", " + readings[i] + " after " + readings[i - 1];
    return text;
}
} // namespace

UploadScript::UploadScript(ProgramRun& program, UserInput& user) : program(program), user(user)
{
    program.device().setObserver(status);
}

UploadScript::~UploadScript()
{
    program.device().setObserver(nullptr);
}

std::vector<Script::Step> UploadScript::clickOn(std::function<UView*()> view)
{
    return {
        // A view that is not there fails the test through the wait.
        waitFor(
            [this, view]
            {
                // The view is looked up anew at each try and again for the click, because its
                // window may not exist yet when the steps are built.
                UView* target = view();
                return target && user.readyToClick(screenCenter(target));
            }),
        [this, view] { user.click(screenCenter(view())); },
    };
}

Script::Step UploadScript::untilHandedOn()
{
    return waitFor([this] { return user.handedOn(); });
}

std::vector<Script::Step> UploadScript::keys(std::vector<int> virtualKeys)
{
    std::vector<Script::Step> steps{waitFor([this] { return user.readyForKeys(); })};
    for (const int key : virtualKeys)
        steps.push_back([this, key] { user.key(key); });
    return steps;
}

std::vector<Script::Step> UploadScript::choosePort(std::size_t menu)
{
    std::vector<Script::Step> steps = clickOn([menu] { return findPortMenus(findSetupWindow()).at(menu); });
    // The click has to reach the program before the keys are sent, as they are meant for the menu
    // it opens.
    steps.push_back(untilHandedOn());
    for (const Script::Step& key : keys({VK_DOWN, VK_RETURN}))
        steps.push_back(key);
    return steps;
}

std::vector<Script::Step> UploadScript::steps()
{
    std::vector<Script::Step> steps;
    // Parts are played in the order of these calls.
    const auto then = [&steps](std::vector<Script::Step> part)
    { steps.insert(steps.end(), part.begin(), part.end()); };
    then({waitFor([] { return findSetupWindow() && findPathField(findSetupWindow()); })});
    then(clickOn([] { return findPathField(findSetupWindow()); }));
    then({untilHandedOn(), waitFor([this] { return user.readyForKeys(); }),
          [this] { user.type(program.firmwarePath()); }});
    then(keys({VK_RETURN}));
    then({waitFor([] { return !setupText("firmwareSoftwareVersion").empty(); }),
          [this] { fileVersion = setupText("firmwareSoftwareVersion"); }});
    // The ports: each menu opens, the first port below the current entry is taken.
    then(choosePort(0));
    then(choosePort(1));
    then({[this]
          {
              // Watching starts before the click on the upload button, so that the first data
              // messages already find a value to read.
              portsChosen = portMenuTexts(findSetupWindow());
              status->watch(setupValue("firmwareUploadStatus"));
          }});
    then(clickOn([] { return findButton(findSetupWindow(), "Upload Firmware"); }));
    then({waitFor([] { return findAlertWindow() != nullptr; }),
          // Shown and painted.
          waitFor(
              []
              {
                  UWindow* alert = findAlertWindow();
                  HWND handle = alert ? alert->getPlatformHandle() : nullptr;
                  // GetUpdateRect gives zero once no part of the window waits to be painted.
                  return handle && IsWindowVisible(handle) && !GetUpdateRect(handle, nullptr, FALSE);
              }),
          [this]
          {
              alert = alertMessage(findAlertWindow());
              // sawSuccess stays true once set, while alert holds the latest text.
              sawSuccess = sawSuccess || alert == kSuccess;
              portsAtAlert = portMenuTexts(findSetupWindow());
          },
          waitFor([this] { return !atAlert || atAlert(); })});
    then(keys({VK_RETURN}));
    then({waitFor([] { return findAlertWindow() == nullptr; }),
          waitFor([this] { return !afterAlert || afterAlert(); }),
          [this]
          {
              // Read before "Quit" is clicked, while the setup window is still there to ask.
              deviceVersionAfter = setupText("qbridgeSoftwareVersion");
              portsAfter = portMenuTexts(findSetupWindow());
          }});
    then(clickOn([] { return findButton(findSetupWindow(), "Quit"); }));
    return steps;
}

bool UploadScript::progressAdvanced() const
{
    const UploadStatusRecord::Readings readings = status->readings();
    return roseToSize(readings.software, program.firmware().software.size()) &&
           roseToSize(readings.hardware, program.firmware().hardware.size());
}

std::string UploadScript::describeProgress() const
{
    const UploadStatusRecord::Readings readings = status->readings();
    return describe("software", readings.software) + "; " + describe("hardware", readings.hardware);
}
