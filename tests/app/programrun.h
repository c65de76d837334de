#pragma once

// A run of the whole program as a user has it: the kernel side with a
// simulated Quellbridge on the bus, the application with its setup window,
// a home and settings folder of its own and the sample firmware on disk.
// The user is a script of steps (dialogscript.h) that runs inside the
// program's own loop; what the user does reaches the program through a
// UserInput: the platform's input injection, or xdotool on a real display.
//
// Threads: the script's steps run on the main thread, between the program's
// messages, so they may look at windows, views and values.

#include "app/kernelhost.h"
#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "simulation/samplefirmware.h"
#include "tests/platform/dialogscript.h"
#include "tests/platform/tempfolder.h"

#include <memory>
#include <string>
#include <vector>

class UValue;
class UView;
class UWindow;

class UserInput
{
public:
    virtual ~UserInput() = default;
    // Whether a click at the screen point would reach the window the program
    // shows there now; on a display the pointer goes there first. Asked
    // again until it answers true.
    [[nodiscard]] virtual bool readyToClick(POINT) { return true; }
    virtual void click(POINT screen) = 0;
    // Whether the input given so far has reached the program, so that what
    // comes next comes after it.
    [[nodiscard]] virtual bool handedOn() { return true; }
    // Whether keys typed now reach the program's active window.
    [[nodiscard]] virtual bool readyForKeys() { return true; }
    virtual void type(const std::u16string& text) = 0;
    virtual void key(int virtualKey) = 0;
};

// Input injected through the platform, as the display's events arrive.
class InjectedInput : public UserInput
{
public:
    void click(POINT screen) override;
    void type(const std::u16string& text) override;
    void key(int virtualKey) override;
};

class ProgramRun
{
public:
    // The environment of the run (home, settings, the simulated device);
    // the kernel side comes up here, the application in run().
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The simulated Quellbridge (never null once the run is set up).
    sim::QuellbridgeDevice& device() const { return *kernel->simulatedDevice(); }
    const std::string& kernelFailure() const { return kernel->failure(); }
    const sim::SampleFirmware& firmware() const { return sample; }
    // The sample firmware file, as a user types it (Windows form).
    const std::u16string& firmwarePath() const { return path; }
    // The run's own folder: its home is "home" in it, the settings below
    // "home/.config". What a test puts there before run() is what the
    // program finds.
    const TempFolder& folder() const { return home.root; }

    // Runs the application until it quits, with the user's steps; with a
    // firmware path, as the program started with that file.
    void run(std::vector<dialogscript::Script::Step> steps, const std::u16string& firmwarePath = {});
    bool scriptFinished() const { return finished; }

private:
    // Each run starts with the start-up and exit procedures as registered,
    // as the program in a process of its own: an earlier run in the same
    // test process consumed them, and without them the second studio would
    // get neither back-ends nor the loader.
    OneTimeProcedure::RegisteredLists procedures;
    HomeEnvironment home;
    std::unique_ptr<KernelHost> kernel;
    sim::SampleFirmware sample;
    std::u16string path;
    bool finished = false;
};

// What the user sees. Null when it is not there.
UWindow* findSetupWindow();
// The open alert, when there is one.
UWindow* findAlertWindow();
// The message an alert shows.
std::string alertMessage(UWindow* alert);
// A push button of a window by its title.
UView* findButton(UWindow* window, const std::string& title);
// The text field of the setup window's path selector.
UView* findPathField(UWindow* setup);
// The option menus of the setup window's port selector, input then output.
std::vector<UView*> findPortMenus(UWindow* setup);
// The texts those menus show, input then output.
std::vector<std::string> portMenuTexts(UWindow* setup);
// The screen point at the middle of a view.
POINT screenCenter(UView* view);
// A value the setup window's controller names; null without it.
UValue* setupValue(const char* valueName);
// The text of such a value ("" without it).
std::string setupText(const char* valueName);
