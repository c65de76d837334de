#pragma once

// What a user does to upload the sample firmware through the setup window,
// as script steps, and what the user saw on the way: the file's version, the
// progress shown while the upload ran, the alert at the end and the
// device's version afterwards. The same steps run headless and on a real
// display; only the input differs.

#include "tests/app/programrun.h"
#include "tests/app/uploadstatusrecord.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UploadScript
{
public:
    // The script hears of what the program's simulated Quellbridge takes
    // while it lives.
    UploadScript(ProgramRun& program, UserInput& user);
    ~UploadScript();
    UploadScript(const UploadScript&) = delete;
    UploadScript& operator=(const UploadScript&) = delete;

    // Choose the file by typing its path, choose the ports, press "Upload
    // Firmware", wait for the alert, read it, press Return, press "Quit".
    // Each input goes once it can reach its window (user.readyToClick,
    // readyForKeys), and what follows a click once it has reached the
    // program (handedOn).
    std::vector<dialogscript::Script::Step> steps();

    // The status shown while each image was sent (the bytes sent of it),
    // read at every message of the image (UploadStatusRecord): it rose at
    // each message up to the image's size.
    [[nodiscard]] bool progressAdvanced() const;
    [[nodiscard]] std::string describeProgress() const;

    std::string fileVersion;
    std::string alert;
    bool sawSuccess = false;
    std::string deviceVersionAfter;
    // The port menus' texts once the ports were chosen, while the alert
    // is open and after it was closed.
    std::vector<std::string> portsChosen;
    std::vector<std::string> portsAtAlert;
    std::vector<std::string> portsAfter;
    // Asked while the alert is open, after it has painted, until it answers
    // true (the script waits meanwhile).
    std::function<bool()> atAlert;
    // Asked once the alert is closed, before "Quit", until it answers true.
    std::function<bool()> afterAlert;

private:
    // A click on the view, once it would reach it.
    std::vector<dialogscript::Script::Step> clickOn(std::function<UView*()> view);
    // Holds the script until the input given has reached the program.
    dialogscript::Script::Step untilHandedOn();
    // The keys, once they reach the active window.
    std::vector<dialogscript::Script::Step> keys(std::vector<int> virtualKeys);
    // Opens the port menu (0 input, 1 output) and takes the port below the
    // one shown (or keeps the last).
    std::vector<dialogscript::Script::Step> choosePort(std::size_t menu);

    ProgramRun& program;
    UserInput& user;
    std::shared_ptr<UploadStatusRecord> status = std::make_shared<UploadStatusRecord>();
};
