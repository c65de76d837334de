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

void UploadScript::click(UView* view)
{
    // A view that is not there fails the test through what follows.
    if (view)
        user.click(screenCenter(view));
}

void UploadScript::noteProgress()
{
    const std::string status = setupText("firmwareUploadStatus");
    if (isHex(status) && (progress.empty() || progress.back() != status))
        progress.push_back(status);
}

std::vector<Script::Step> UploadScript::steps()
{
    return {
        waitFor([] { return findSetupWindow() && findPathField(findSetupWindow()); }),
        [this] { click(findPathField(findSetupWindow())); },
        [this] { user.type(program.firmwarePath()); },
        [this] { user.key(VK_RETURN); },
        waitFor([] { return !setupText("firmwareSoftwareVersion").empty(); }),
        [this] { fileVersion = setupText("firmwareSoftwareVersion"); },
        // The ports: each menu opens, the first port below the current entry is taken.
        [this] { click(findPortMenus(findSetupWindow()).at(0)); },
        [this] { user.key(VK_DOWN); },
        [this] { user.key(VK_RETURN); },
        [this] { click(findPortMenus(findSetupWindow()).at(1)); },
        [this] { user.key(VK_DOWN); },
        [this] { user.key(VK_RETURN); },
        [this] { portsChosen = portMenuTexts(findSetupWindow()); },
        [this] { click(findButton(findSetupWindow(), "Upload Firmware")); },
        waitFor(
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
        waitFor([this] { return !atAlert || atAlert(); }),
        [this] { user.key(VK_RETURN); },
        waitFor([] { return findAlertWindow() == nullptr; }),
        waitFor([this] { return !afterAlert || afterAlert(); }),
        [this]
        {
            deviceVersionAfter = setupText("qbridgeSoftwareVersion");
            portsAfter = portMenuTexts(findSetupWindow());
        },
        [this] { click(findButton(findSetupWindow(), "Quit")); },
    };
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
