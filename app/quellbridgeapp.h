#pragma once

// QuellbridgeApp: the program's application object. It names the program
// ("Quellbridge Firmware Uploader"), owns the studio (the MIDI device
// layer), starts it when the application starts, runs the setup dialog as
// its whole main activity and quits when the dialog closes, however it was
// closed.
//
// The user's settings live in the defaults file "Defaults" of the settings
// folder (the stored port choice among them) and in the files that the
// pool's save hooks write ("Port Setup"): read before the studio starts,
// written when the dialog has closed (settingssave.h). A damaged file is
// kept aside and the user told (files/settingsfile.h); so is a save that
// fails.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/shell/uapplication.h"

class PStudio;

class QuellbridgeApp : public UApplication
{
public:
    DECLARE_CLASS_NAMES(QuellbridgeApp, UApplication)

    // The handler is for tests (not owned); null is the platform's own.
    explicit QuellbridgeApp(IPlatformEventHandler* handler = nullptr);
    // Stops the studio and lets its devices go.
    ~QuellbridgeApp() override;
    QuellbridgeApp(const QuellbridgeApp&) = delete;
    QuellbridgeApp& operator=(const QuellbridgeApp&) = delete;

    // Reads the defaults, starts the studio, then enables every registered
    // port. The loader joins the started studio from its start-up procedure.
    bool startApplication() override;
    // The setup dialog (reading the firmware file given, if any, as soon as
    // it runs); then the defaults are written and the application quits.
    void runMain() override;
    // The firmware file the setup dialog reads first, as if its path had
    // been typed (the program's command line names it); none when empty.
    void setFirmwarePath(const ConstString& path) { firmwarePath.assign(path); }
    // A firmware file handed over by a second start of the program
    // (quellflash FILE while this one runs) goes into the running setup
    // dialog. One handed over before the dialog runs (while an alert at the
    // start holds it back) is kept for it and read first, in place of the
    // command line's; once the dialog has closed nothing takes it (false).
    // The program's own file comes through setFirmwarePath.
    bool openDocument(const char16_t* path, std::int32_t flags) override;
    // The program is its setup window alone: no menu bar.
    UMenuBar* createMenuBar() override { return nullptr; }

private:
    String firmwarePath;
    // The last file handed over before the dialog ran.
    String handedOverPath;
    bool mainStarted = false;
};

// The entry's work: makes the application (with the firmware file to read
// first, when not empty), runs it and lets it go. The program's exit code:
// 1 when the start was refused because the program runs already and the
// file given did not reach it, else 0.
int createAndRunApplication(const ConstString& firmwarePath = ConstString());
