#pragma once

// What an end-to-end test of the quellflash binary needs of the X display it
// runs on (DISPLAY, a private Xvfb): child processes of its own (the program,
// a window manager) that are always stopped, the top-level windows by
// title, pictures of them and the words OCR reads in them (tesseract), and
// real input through xdotool. Nothing here links the program: the test sees
// it only as a user does.
//
// Waiting is always for a condition with a generous time-out (a machine
// under load is slow), never for a fixed time alone.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

namespace e2e
{
using namespace std::chrono_literals;

// Polls the condition every 100 ms until it holds or the time is up.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A child process in a process group of its own: the destructor ends the
// group (TERM, then KILL) and reaps it, so a failed test leaves nothing.
class ChildProcess
{
public:
    // `environment` entries are NAME=value; stdout and stderr go to `output`;
    // it starts in `workingFolder` (empty: the test's).
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& output, const std::string& workingFolder = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    // Waits for the process to end by itself; its exit status, or nothing on
    // a time-out or a death by signal.
    [[nodiscard]] std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();

private:
    void stop();

    pid_t pid = -1;
    bool reaped = false;
    std::optional<int> status;
};

// Runs a command to its end (xdotool, tesseract); true when it exited 0.
[[nodiscard]] bool runCommand(const std::vector<std::string>& arguments, std::string* output = nullptr);

struct Box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int centerX() const { return x + width / 2; }
    int centerY() const { return y + height / 2; }
};

struct Word
{
    std::string text;
    Box box; // in screen coordinates
};

class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Connects unless connected.
    bool open();

    // The viewable top-level window whose title holds `title` (client
    // windows under a window manager's frames included); its place on screen.
    std::optional<Box> findWindow(const std::string& title);
    [[nodiscard]] bool waitForWindow(const std::string& title, std::chrono::milliseconds timeout = 30s);
    [[nodiscard]] bool waitForNoWindow(const std::string& title, std::chrono::milliseconds timeout = 30s);
    // Whether the display's window manager has come up within the timeout
    // (x11test::DisplayRecord::waitForWindowManager).
    [[nodiscard]] bool waitForWindowManager(std::chrono::milliseconds timeout);
    // Every viewable top-level window with a title (popups and alerts have
    // one, if empty), with its place, in stacking order from the bottom.
    std::vector<std::pair<std::string, Box>> windows();
    // Titles of every viewable window, for a failure's message.
    std::string describeWindows();

    // The viewable top-level window whose title holds `title`, as the
    // display knows it: for asking after it once it is hidden.
    using WindowId = unsigned long; // an X window
    std::optional<WindowId> windowOf(const std::string& title);
    [[nodiscard]] bool viewable(WindowId window);
    // The names of the atoms an ATOM[] property of the window holds
    // (_NET_WM_ALLOWED_ACTIONS, _NET_WM_STATE); none when it has none.
    std::vector<std::string> atomsOf(WindowId window, const std::string& property);

    // The whole screen.
    Box screen();
    // The screen's pixels in a box as 0xRRGGBB values, row by row.
    std::vector<std::uint32_t> capture(const Box& area);
    // Writes the box (default: the whole screen) as a PNG.
    bool savePng(const std::string& path, std::optional<Box> area = std::nullopt);
    // The words OCR reads in the box, with their places on the screen. OCR
    // reads small screen fonts badly: the picture grows by `scale` first.
    std::vector<Word> readWords(const Box& area, const std::string& scratchFolder, int scale = 2);

    // Input through the X server, as a person gives it, to the windows of
    // the process `owner` (their _NET_WM_PID). A click goes once the pointer
    // rests at the point on a window of the owner (a window manager shows a
    // new window in its own time), and is done once it was handed on to the
    // window (a window manager holds the pointer while it looks at a click,
    // and keys sent meanwhile would overtake it). Keys go once the display's
    // keyboard is with a window of the owner. False when that did not come
    // (in time) and nothing was sent.
    [[nodiscard]] bool click(int x, int y, pid_t owner);
    [[nodiscard]] bool typeText(const std::string& text, pid_t owner);
    // xdotool key names, "Tab", "alt+Down", "Return"
    [[nodiscard]] bool pressKeys(const std::string& keys, pid_t owner);
    // What the input above waits for, for a failure's message.
    std::string describeInput();

private:
    void collect(WindowId window, std::vector<std::pair<std::string, WindowId>>& out);
    std::optional<Box> placeOf(WindowId window);
    // The process that names itself on the window or the windows it holds
    // (a window manager's frame holds the client window); 0 for none.
    unsigned long processOf(WindowId window);
    [[nodiscard]] bool keyboardWith(pid_t owner);

    _XDisplay* display = nullptr;
};

// The lines of words, joined by spaces, in reading order.
std::string textOf(const std::vector<Word>& words);
// Whether a word OCR read is the wanted one, allowing for a misread letter.
bool readsAs(const std::string& read, const std::string& wanted);
// Every run of words that reads `phrase` (words separated by spaces), in
// the order OCR read them; the boxes around them.
std::vector<Box> findPhrases(const std::vector<Word>& words, const std::string& phrase,
                             std::optional<Box> within = std::nullopt);
// Whether the text OCR read names the file: the name (of a path, its last
// part) in one word or in two neighbours (OCR reads a point in a small font
// as a blank now and then), its letters, digits and underscores compared,
// allowing for a misread letter.
bool namesFile(const std::string& read, const std::string& name);
} // namespace e2e
