/*
 * Starts programs as child processes and works them on an X display as a person would: windows are
 * found by title, the screen is read with tesseract, and mouse and keys go through xdotool.
 * Questions about titles share one walk over the viewable windows. Reading goes from a capture to
 * a PNG to tesseract's table, whose boxes are turned back into screen coordinates for findPhrases.
 * Other processes are waited for by polling with waitUntil, and input is held back until the
 * display shows the pointer or the keyboard with the expected process.
 */
#include "tests/app/x11/desktopsession.h"

#include "platform/win32/pngfile.h"

#include "tests/platform/x11/displayrecord.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e
{
// The condition is asked before the clock, so even a timeout of zero asks once, and a last time
// after the final sleep. With 250 ms and a quick condition it is asked at about 0, 100, 200 and
// 300 ms.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(100ms);
    }
}

namespace
{
// The pointers lead into the given strings, which must stay alive and unchanged while they are
// used. The null at the end is how the spawn functions find the end of argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& output, const std::string& workingFolder)
{
    // Copies, because the spawn call takes pointers to writable text. The child gets just the
    // environment given here, nothing from the test's own.
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp = environment;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the opening of descriptor 1: the actions run in order, and this one sends errors
    // to wherever 1 leads at that moment, the output file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose number is its own pid. The
    // kill(-pid) calls rely on this to reach the processes it starts without touching the test.
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid, argv.front().c_str(), &actions, &attributes, pointersTo(argv).data(),
                     pointersTo(envp).data()) != 0)
        pid = -1;
    // A pid of -1 marks a failed start. running() and stop() check for it before they use the pid,
    // since kill(-pid) would otherwise aim at process 1.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    stop();
}

// Also collects the child once it has ended, so asking has an effect. The exit code is stored for
// a normal exit; after a death by signal, status keeps the value it had.
bool ChildProcess::running()
{
    if (pid <= 0 || reaped)
        return false;
    int code = 0;
    const pid_t done = waitpid(pid, &code, WNOHANG);
    if (done == pid)
    {
        // The end can be collected once; later calls must answer from this flag instead of asking
        // waitpid again.
        reaped = true;
        if (WIFEXITED(code))
            status = WEXITSTATUS(code);
        // Whatever it started in its group goes with it.
        kill(-pid, SIGKILL);
        return false;
    }
    return true;
}

// Nothing is stopped when the time runs out: the child goes on, and the caller may wait again or
// call stop().
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (!waitUntil([this] { return !running(); }, timeout))
        return std::nullopt;
    return status;
}

// Asks politely first and gives the group five seconds to close down, then kills it. May be called
// again, as the destructor does after an explicit stop.
void ChildProcess::stop()
{
    if (pid <= 0)
        return;
    if (!reaped)
    {
        kill(-pid, SIGTERM);
        if (!waitUntil([this] { return !running(); }, 5s))
        {
            kill(-pid, SIGKILL);
            int code = 0;
            // Waits without a limit, as SIGKILL cannot be caught or ignored, and leaves no zombie
            // behind.
            waitpid(pid, &code, 0);
            reaped = true;
        }
    }
    // The leader may have ended while processes it started live on in its group.
    kill(-pid, SIGKILL);
}

// True when the command ran and exited with 0; a failed start, a signal or another code gives
// false. What it prints is added to the end of output, or goes to the test's own standard output
// when none is given.
bool runCommand(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> argv = arguments;
    int pipeEnds[2] = {-1, -1};
    if (output && pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // What the tools say on the side (tesseract's notes) is no part of the test.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (output)
    {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        // The child needs the pipe as its descriptor 1 alone, so the two original ends are closed
        // there.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, argv.front().c_str(), &actions, nullptr, pointersTo(argv).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output)
    {
        // The test's own copy of the writing end has to go before the reading starts: read reports
        // the end only when no writer is left, and the loop would wait for ever.
        close(pipeEnds[1]);
        char buffer[4096];
        // Read to the end before waitpid: a child that prints more than the pipe holds blocks
        // until someone reads, and would never exit.
        for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            output->append(buffer, static_cast<std::size_t>(got));
        close(pipeEnds[0]);
    }
    if (spawned != 0)
        return false;
    int code = 0;
    waitpid(child, &code, 0);
    return WIFEXITED(code) && WEXITSTATUS(code) == 0;
}

namespace
{
XErrorHandler previousErrorHandler = nullptr;

// The windows looked at are the program's and the window manager's, which
// may go at any moment: asking after one that went fails, and the question
// answers nothing instead of ending the test (Xlib's own handler exits).
int ignoreWindowsThatWent(Display* display, XErrorEvent* error)
{
    // Returning lets Xlib go on; the call that asked then reports failure through its own result,
    // which the callers check.
    if (error->error_code == BadWindow)
        return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}
} // namespace

XServer::XServer() : display(XOpenDisplay(nullptr))
{
    XErrorHandler previous = XSetErrorHandler(&ignoreWindowsThatWent);
    // The handler belongs to the whole process. A second XServer gets ignoreWindowsThatWent back
    // as the previous one; storing that would make the handler call itself without end.
    if (previous != &ignoreWindowsThatWent)
        previousErrorHandler = previous;
}

// Tries again when the display was not yet up at construction. It makes one attempt and does not
// wait, so it suits a polling caller.
bool XServer::open()
{
    if (!display)
        display = XOpenDisplay(nullptr);
    return display != nullptr;
}

XServer::~XServer()
{
    if (display)
        XCloseDisplay(display);
}

// Adds the named, viewable windows below the given one, a parent before its children and siblings
// from the bottom of the stack upwards. A window without a name is not listed, but its children
// are still looked at.
void XServer::collect(WindowId window, std::vector<std::pair<std::string, WindowId>>& out)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        // A child that is not viewable is passed over with everything in it, as nothing inside it
        // can be seen either.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name)
        {
            out.emplace_back(name, children[i]);
            XFree(name);
        }
        // A window manager's frame holds the client window.
        collect(children[i], out);
    }
    if (children)
        XFree(children);
}

std::optional<Box> XServer::placeOf(WindowId window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own corner is translated to the root to get screen coordinates.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Box{x, y, attributes.width, attributes.height};
}

// Takes the first window in collect's order whose name contains the title, so part of a name is
// enough. Nothing is returned either when that window goes before its place is asked.
std::optional<Box> XServer::findWindow(const std::string& title)
{
    std::vector<std::pair<std::string, WindowId>> windows;
    collect(DefaultRootWindow(display), windows);
    for (const auto& [name, window] : windows)
        if (name.find(title) != std::string::npos)
            return placeOf(window);
    return std::nullopt;
}

std::optional<XServer::WindowId> XServer::windowOf(const std::string& title)
{
    std::vector<std::pair<std::string, WindowId>> windows;
    collect(DefaultRootWindow(display), windows);
    for (const auto& [name, window] : windows)
        if (name.find(title) != std::string::npos)
            return window;
    return std::nullopt;
}

bool XServer::viewable(WindowId window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Gives the names of the atoms in a property, up to 64 of them, and an empty list when the
// property is missing or of another type.
std::vector<std::string> XServer::atomsOf(WindowId window, const std::string& property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    // Xlib hands over format 32 data as an array of longs, even where a long has 64 bits. Atom is
    // such a long, which is why the cast below steps through the data correctly.
    if (XGetWindowProperty(display, window, XInternAtom(display, property.c_str(), False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &left, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            if (char* name = XGetAtomName(display, reinterpret_cast<const Atom*>(data)[i]))
            {
                names.emplace_back(name);
                XFree(name);
            }
    if (data)
        XFree(data);
    return names;
}

std::vector<std::pair<std::string, Box>> XServer::windows()
{
    std::vector<std::pair<std::string, WindowId>> found;
    collect(DefaultRootWindow(display), found);
    std::vector<std::pair<std::string, Box>> placed;
    // A window that went after it was collected has no place and is left out.
    for (const auto& [name, window] : found)
        if (const std::optional<Box> place = placeOf(window))
            placed.emplace_back(name, *place);
    return placed;
}

bool XServer::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return findWindow(title).has_value(); }, timeout);
}

// A window that still exists but is no longer viewable counts as gone, because collect passes over
// it.
bool XServer::waitForNoWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return !findWindow(title).has_value(); }, timeout);
}

bool XServer::waitForWindowManager(std::chrono::milliseconds timeout)
{
    return x11test::DisplayRecord().waitForWindowManager(timeout);
}

std::string XServer::describeWindows()
{
    std::vector<std::pair<std::string, WindowId>> windows;
    collect(DefaultRootWindow(display), windows);
    std::string text;
    for (const auto& entry : windows)
        text += "\"" + entry.first + "\" ";
    return text.empty() ? "no windows" : text;
}

Box XServer::screen()
{
    const Screen* screen = DefaultScreenOfDisplay(display);
    return Box{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

// Reads the root window's picture, so whatever covers the area is in it. The pixels come row by
// row from the top, 24 bits each; an empty result means that no picture could be taken.
std::vector<std::uint32_t> XServer::capture(const Box& area)
{
    std::vector<std::uint32_t> pixels;
    // A window a window manager is placing may stand partly off the screen
    // for a moment; the display refuses such a picture (BadMatch, which
    // Xlib's own handler answers by ending the test), so none is taken and
    // the caller, waiting for what it reads, asks again.
    const Screen* screen = DefaultScreenOfDisplay(display);
    // On a screen 1920 wide, an area at x 1900 with width 40 would end at 1940 and is refused.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.width > WidthOfScreen(screen) || area.y + area.height > HeightOfScreen(screen))
        return pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                              ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

namespace
{
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb)
{
    win32::PngPixels png;
    png.width = width;
    png.height = height;
    png.pixels.reserve(rgb.size());
    // capture() cleared the top byte, which is the alpha here; it is set so that the picture is
    // opaque.
    for (std::uint32_t pixel : rgb)
        png.pixels.push_back(0xFF000000u | pixel);
    std::vector<std::uint8_t> bytes;
    if (!win32::encodePng(png, false, bytes))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// (Tesseract runs on one thread: its thread pool crawls on a loaded machine.)
} // namespace

bool XServer::savePng(const std::string& path, std::optional<Box> area)
{
    Box box = area ? *area
                   : Box{0, 0, DisplayWidth(display, DefaultScreen(display)),
                         DisplayHeight(display, DefaultScreen(display))};
    // Without a picture no file is written, and the answer is false.
    const std::vector<std::uint32_t> pixels = capture(box);
    return !pixels.empty() && writePng(path, box.width, box.height, pixels);
}

// Finds the words in an area of the screen, with boxes in screen coordinates. An empty list may
// mean no text, but also no picture or a failed tesseract run, so callers do best to ask again.
// Each call overwrites ocr.png in the scratch folder.
std::vector<Word> XServer::readWords(const Box& area, const std::string& scratchFolder, int scale)
{
    std::vector<Word> words;
    const std::vector<std::uint32_t> pixels = capture(area);
    if (pixels.empty())
        return words;
    // Grey, grown, as tesseract likes it.
    const int width = area.width * scale;
    const int height = area.height * scale;
    std::vector<std::uint32_t> grown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Each screen pixel becomes a block of scale by scale: with scale 3, columns 0 to 2
            // all come from screen column 0.
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y / scale) * area.width + x / scale];
            // The weights add up to 100, so white stays 255 and the result fits in a byte; pure
            // green gives 59 * 255 / 100 = 150.
            const std::uint32_t grey = ((pixel >> 16 & 0xFF) * 30 + (pixel >> 8 & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100;
            grown[static_cast<std::size_t>(y) * width + x] = grey << 16 | grey << 8 | grey;
        }
    const std::string picture = scratchFolder + "/ocr.png";
    if (!writePng(picture, width, height, grown))
        return words;
    std::string tsv;
    // Page mode 11 looks for scattered text, which suits labels and buttons better than the
    // paragraphs of a page.
    if (!runCommand({"env", "OMP_THREAD_LIMIT=1", "tesseract", picture, "stdout", "--psm", "11", "-l", "eng", "tsv"}, &tsv))
        return words;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line); // the column names
    while (std::getline(lines, line))
    {
        // level page block paragraph line word left top width height confidence text
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string field; std::getline(fields, field, '\t');)
            columns.push_back(field);
        // Level 5 rows are the words; the others describe pages, blocks, paragraphs and lines. The
        // count is checked first, since columns 0 and 11 are read right after it.
        if (columns.size() < 12 || columns[0] != "5" || columns[11].find_first_not_of(' ') == std::string::npos)
            continue;
        Word word;
        word.text = columns[11];
        // Undoes the growing and adds the area's corner: with scale 3 and an area at x 100, a word
        // at 60 in the picture stands at 100 + 60 / 3 = 120 on the screen.
        word.box = Box{area.x + std::stoi(columns[6]) / scale, area.y + std::stoi(columns[7]) / scale,
                       std::stoi(columns[8]) / scale, std::stoi(columns[9]) / scale};
        words.push_back(word);
    }
    return words;
}

std::string textOf(const std::vector<Word>& words)
{
    std::string text;
    for (const Word& word : words)
        text += (text.empty() ? "" : " ") + word.text;
    return text;
}

namespace
{
// Counts the fewest letters to add, drop or replace to turn one text into the other, with a single
// row of the usual table kept: after round i, row[j] is the distance between the first i letters
// of a and the first j of b.
std::size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            // The old row[j] is needed as the diagonal of the next column, so it is saved before
            // it is overwritten.
            const std::size_t above = row[j];
            // The three choices are to drop a letter of a, to add one of b, or to pair the two
            // letters, which is free when they are equal. "Gutput" and "Output" come to 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
} // namespace

// The allowance follows the wanted text's length, rounded down, but is at least one: 9 letters
// allow one mistake, 10 allow two. Capitals count as different letters.
bool readsAs(const std::string& read, const std::string& wanted)
{
    // OCR mistakes a letter now and then ("Gutput"); one in five is allowed.
    return editDistance(read, wanted) <= std::max<std::size_t>(1, wanted.size() / 5);
}

// Finds each run of neighbouring words that reads as the phrase and returns one box around it. The
// words must follow each other in the list as tesseract gave them; a blank phrase finds nothing.
std::vector<Box> findPhrases(const std::vector<Word>& words, const std::string& phrase,
                             std::optional<Box> within)
{
    std::vector<Box> found;
    std::vector<std::string> wanted;
    std::istringstream parts(phrase);
    for (std::string part; parts >> part;)
        wanted.push_back(part);
    if (wanted.empty())
        return found;
    auto inside = [&](const Box& box)
    {
        // A word belongs to the area its centre lies in, so one that sticks out a little still
        // counts. The right and bottom edges are outside, so a centre on the border of two
        // adjoining areas falls in one of them.
        return !within || (box.centerX() >= within->x && box.centerX() < within->x + within->width &&
                           box.centerY() >= within->y && box.centerY() < within->y + within->height);
    };
    // Written as a sum because the sizes are unsigned: words.size() - wanted.size() would wrap to
    // a huge number when there are fewer words than wanted.
    for (std::size_t start = 0; start + wanted.size() <= words.size(); ++start)
    {
        bool match = true;
        for (std::size_t i = 0; i < wanted.size() && match; ++i)
            match = readsAs(words[start + i].text, wanted[i]) && inside(words[start + i].box);
        if (!match)
            continue;
        Box box = words[start].box;
        for (std::size_t i = 1; i < wanted.size(); ++i)
        {
            const Box& next = words[start + i].box;
            // Both far edges are worked out before x and y move, as they depend on the old corner.
            // A box at 10 with width 30 and a next one at 45 with width 20 give right 65, so width
            // 55.
            const int right = std::max(box.x + box.width, next.x + next.width);
            const int bottom = std::max(box.y + box.height, next.y + next.height);
            box.x = std::min(box.x, next.x);
            box.y = std::min(box.y, next.y);
            box.width = right - box.x;
            box.height = bottom - box.y;
        }
        found.push_back(box);
    }
    return found;
}

// Tells whether the text read from the screen holds the file's name, with or without folders
// before it. Dots and other marks are dropped on both sides, since OCR easily loses them:
// "C:\fw\quell_1.bin" is compared as "quell_1bin".
bool namesFile(const std::string& read, const std::string& name)
{
    auto plain = [](const std::string& text)
    {
        std::string kept;
        std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        return kept;
    };
    std::vector<std::string> words;
    std::istringstream parts(read);
    for (std::string word; parts >> word;)
    {
        const std::size_t folder = word.find_last_of("\\/");
        words.push_back(plain(folder == std::string::npos ? word : word.substr(folder + 1)));
    }
    const std::string wanted = plain(name);
    // Two neighbours are also tried as one word, for a name OCR has split: "quell_1" and ".bin"
    // together give "quell_1bin".
    for (std::size_t i = 0; i < words.size(); ++i)
        if (readsAs(words[i], wanted) || (i + 1 < words.size() && readsAs(words[i] + words[i + 1], wanted)))
            return true;
    return false;
}

// Gives the process a window states in _NET_WM_PID, or else the first one found among its
// descendants, as a window manager's frame may lack the property while the client inside has it. 0
// means that none was found.
unsigned long XServer::processOf(WindowId window)
{
    const Atom pid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    unsigned long process = 0;
    if (XGetWindowProperty(display, window, pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        data && format == 32 && count == 1)
        process = *reinterpret_cast<const unsigned long*>(data);
    if (data)
        XFree(data);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned childCount = 0;
    // The children are asked for only when the window itself gave no process, and the search stops
    // at the first answer.
    if (!process && XQueryTree(display, window, &root, &parent, &children, &childCount))
        for (unsigned i = 0; i < childCount && !process; ++i)
            process = processOf(children[i]);
    if (children)
        XFree(children);
    return process;
}

bool XServer::keyboardWith(pid_t owner)
{
    Window focused = 0;
    int revert = 0;
    // XGetInputFocus may answer None or PointerRoot, 0 and 1, which are no windows; the comparison
    // rules out both before processOf asks the display.
    XGetInputFocus(display, &focused, &revert);
    // The program hands the keys to its own focus, whichever of its windows
    // the display gave them to.
    return focused > PointerRoot && processOf(focused) == static_cast<unsigned long>(owner);
}

// Moves the pointer, waits until it stands at the point over a window of the owner, and only then
// presses the button, so that a window in front does not get the click. False means that a command
// failed or one of the two waits of 30 seconds ran out.
bool XServer::click(int x, int y, pid_t owner)
{
    if (!runCommand({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}))
        return false;
    const bool there = waitUntil(
        [&]
        {
            const x11test::PointerPlace pointer = x11test::pointerPlace(display);
            Window top = pointer.window;
            // The top-level window (a window manager's frame) under the pointer.
            for (Window root = 0, parent = 0, *children = nullptr; top;)
            {
                unsigned count = 0;
                // Climbs until the parent is the root. A window that went on the way fails the
                // query, and the next poll starts afresh from the pointer.
                if (!XQueryTree(display, top, &root, &parent, &children, &count))
                    return false;
                if (children)
                    XFree(children);
                if (parent == root)
                    break;
                // Over the bare desktop the window is the root itself, whose parent is 0; the loop
                // then ends with top 0 and the check below fails.
                top = parent;
            }
            return pointer.at.x == x && pointer.at.y == y && top &&
                   processOf(top) == static_cast<unsigned long>(owner);
        },
        30s);
    return there && runCommand({"xdotool", "click", "1"}) &&
           waitUntil([&] { return x11test::pointerIsFree(display); }, 30s);
}

// Sends nothing unless the owner gets the keyboard within 30 seconds, so that the text cannot land
// in another program's window.
bool XServer::typeText(const std::string& text, pid_t owner)
{
    return waitUntil([&] { return keyboardWith(owner); }, 30s) &&
           runCommand({"xdotool", "type", "--delay", "20", text});
}

bool XServer::pressKeys(const std::string& keys, pid_t owner)
{
    if (!waitUntil([&] { return keyboardWith(owner); }, 30s))
        return false;
    // One argument per key, so that xdotool waits between them as a person
    // would; within one argument it sends them all at once.
    std::vector<std::string> command{"xdotool", "key", "--delay", "50"};
    // Blanks separate the keys: "ctrl+a Delete" becomes two arguments, the first pressed as one
    // combination.
    std::istringstream names(keys);
    for (std::string name; names >> name;)
        command.push_back(name);
    return runCommand(command);
}

// Text for a failed test's message, showing who has the pointer and the keyboard. Process 0 stands
// for a window that names none, or for a focus that is no window.
std::string XServer::describeInput()
{
    const x11test::PointerPlace pointer = x11test::pointerPlace(display);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return "the pointer at " + std::to_string(pointer.at.x) + "," + std::to_string(pointer.at.y) +
           " on window " + std::to_string(pointer.window) + " of process " +
           std::to_string(processOf(pointer.window)) + ", the keyboard with window " +
           std::to_string(focused) + " of process " +
           std::to_string(focused > PointerRoot ? processOf(focused) : 0) + "; " + describeWindows();
}
} // namespace e2e
