#include "tests/app/uploadscript.h"

#include "ui/shell/uwindow.h"
#include "ui/values/uview.h"

#include <cstdlib>

using namespace dialogscript;

namespace
{
const char* const kSuccess = "Firmware Upload was successful.";

bool isHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
} // namespace

std::vector<Script::Step> UploadScript::clickOn(std::function<UView*()> view)
{
    return {
        // A view that is not there fails the test through the wait.
        waitFor(
            [this, view]
            {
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

void UploadScript::noteProgress()
{
    const std::string status = setupText("firmwareUploadStatus");
    if (isHex(status) && (progress.empty() || progress.back() != status))
        progress.push_back(status);
}

std::vector<Script::Step> UploadScript::choosePort(std::size_t menu)
{
    std::vector<Script::Step> steps = clickOn([menu] { return findPortMenus(findSetupWindow()).at(menu); });
    steps.push_back(untilHandedOn());
    for (const Script::Step& key : keys({VK_DOWN, VK_RETURN}))
        steps.push_back(key);
    return steps;
}

std::vector<Script::Step> UploadScript::steps()
{
    std::vector<Script::Step> steps;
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
    then({[this] { portsChosen = portMenuTexts(findSetupWindow()); }});
    then(clickOn([] { return findButton(findSetupWindow(), "Upload Firmware"); }));
    then({waitFor(
              [this]
              {
                  noteProgress();
                  return findAlertWindow() != nullptr;
              }),
          // Shown and painted.
          waitFor(
              []
              {
                  UWindow* alert = findAlertWindow();
                  HWND handle = alert ? alert->getPlatformHandle() : nullptr;
                  return handle && IsWindowVisible(handle) && !GetUpdateRect(handle, nullptr, FALSE);
              }),
          [this]
          {
              alert = alertMessage(findAlertWindow());
              sawSuccess = sawSuccess || alert == kSuccess;
              portsAtAlert = portMenuTexts(findSetupWindow());
          },
          waitFor([this] { return !atAlert || atAlert(); })});
    then(keys({VK_RETURN}));
    then({waitFor([] { return findAlertWindow() == nullptr; }),
          waitFor([this] { return !afterAlert || afterAlert(); }),
          [this]
          {
              deviceVersionAfter = setupText("qbridgeSoftwareVersion");
              portsAfter = portMenuTexts(findSetupWindow());
          }});
    then(clickOn([] { return findButton(findSetupWindow(), "Quit"); }));
    return steps;
}

bool UploadScript::progressAdvanced() const
{
    // Each image counts from its start again: advancing is growing between
    // two readings. The readings are taken while the window waits, so a busy
    // machine may see only a few of them.
    for (std::size_t i = 1; i < progress.size(); ++i)
        if (std::strtoul(progress[i].c_str(), nullptr, 16) >
            std::strtoul(progress[i - 1].c_str(), nullptr, 16))
            return true;
    return false;
}

std::string UploadScript::describeProgress() const
{
    std::string text = "progress:";
    for (const std::string& step : progress)
        text += " " + step;
    return text;
}
