#include "ui/shell/mseventhandler.h"
#include "ui/shell/oledroptarget.h"

#include "base/cmlinkedlist.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "files/fattributes.h"
#include "files/fnpath.h"
#include "files/objectfile.h"
#include "files/translatedtext.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/uscreen.h"
#include "platform/win32/kernel32atom.h"
#include "platform/win32/sessionwindows.h"
#include "platform/win32/user32modes.h"
#include "platform/win32/user32menubar.h"
#include "ui/shell/crashreporter.h"
#include "ui/shell/iplatforminfo.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platforminfo.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/platformwindowfactory.h"

#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowsplatformmenu.h"

#include <cstdlib>
#include <ctime>

namespace
{
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleInterval = 10;
constexpr LPARAM kExtendedKeyBit = 1 << 24;
// The settings of a document application's frame window.
constexpr char16_t kFrameSettings[] = u"Frame";
constexpr char kFrameRoot[] = "frame";
// Global atom names hold at most 255 characters; the buffer as the message's
// readers have it.
constexpr int kAtomNameBuffer = 520;
// The longest name a global atom holds.
constexpr std::size_t kMaxAtomName = 255;

const TranslatedText pathTooLongText("The document cannot be handed to the program that is already running: its "
                                     "path is longer than 255 characters.");
const TranslatedText notTakenText("The program that is already running did not take the document.");

// The user hears why a document does not open, with its path.
void tellNotHandedOver(const TranslatedText& why, const std::u16string& path)
{
    std::u16string text = why.text();
    text += u"\n\n" + path;
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.c_str()), nullptr, MB_OK | MB_ICONWARNING);
}

struct KeyEntry
{
    WPARAM virtualKey;
    std::uint8_t code;
};

// Keys without the extended-key bit; the first match wins.
constexpr KeyEntry kPlainKeys[] = {
    {16, 54},  {160, 54}, {161, 54}, {17, 55},  {162, 55}, {163, 55}, {18, 56},  {164, 56},
    {165, 56}, {8, 1},    {9, 2},    {13, 4},   {19, 5},   {27, 6},   {32, 7},   {46, 38},
    {45, 24},  {35, 25},  {40, 26},  {34, 27},  {37, 28},  {12, 29},  {39, 30},  {36, 31},
    {38, 32},  {33, 33},  {47, 23},  {96, 24},  {97, 25},  {98, 26},  {99, 27},  {100, 28},
    {101, 29}, {102, 30}, {103, 31}, {104, 32}, {105, 33}, {106, 34}, {107, 35}, {109, 37},
    {110, 38}, {112, 40}, {113, 41}, {114, 42}, {115, 43}, {116, 44}, {117, 45}, {118, 46},
    {119, 47}, {120, 48}, {121, 49}, {122, 50}, {123, 51}, {144, 52}, {145, 53},
};

// Keys with the extended-key bit.
constexpr KeyEntry kExtendedKeys[] = {
    {13, 19}, {111, 39}, {45, 21}, {35, 9},  {36, 10}, {37, 11}, {38, 12}, {39, 13},
    {46, 22}, {40, 14},  {33, 15}, {34, 16}, {16, 54}, {17, 55}, {18, 56}, {93, 58},
};

template <std::size_t count> std::uint8_t lookUp(const KeyEntry (&table)[count], WPARAM virtualKey)
{
    for (const KeyEntry& entry : table)
    {
        if (entry.virtualKey == virtualKey)
            return entry.code;
    }
    return 0;
}

// Control characters other than tab, line feed and return are no text.
bool isText(char16_t c)
{
    return c > 31 || c == 9 || c == 10 || c == 13;
}

// The character the key types through the keyboard layout, with Num Lock
// left out of the state; when that is none, the character it types without
// Shift, Control and Alt (so that Control+A still carries its 'a').
char16_t typedCharacter(WPARAM virtualKey)
{
    BYTE state[256] = {};
    if (!GetKeyboardState(state))
        return 0;
    state[VK_NUMLOCK] = 0;
    WCHAR out[2] = {};
    if (ToUnicode(static_cast<UINT>(virtualKey), 0, state, out, 2, 0) == 1 && isText(out[0]))
        return out[0];
    for (int key :
         {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        state[key] = 0;
    if (ToUnicode(static_cast<UINT>(virtualKey), 0, state, out, 2, 0) == 1 && out[0] > 31)
        return out[0];
    return 0;
}

bool isKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Whether the key message goes to a visible native control that takes its
// keys itself: one that edits text (its class name holds "Edit", as the
// one-line field and the multi-line editor do), a button, a scroll bar, a
// combo box or a list box.
bool goesToNativeControl(const MSG& message)
{
    if (!message.hwnd || !IsWindowVisible(message.hwnd))
        return false;
    constexpr int kNameLength = 64;
    WCHAR name[kNameLength + 1] = {};
    const int length = GetClassNameW(message.hwnd, name, kNameLength + 1);
    std::u16string lowered;
    for (int i = 0; i < length && i < kNameLength; ++i)
    {
        const char16_t c = name[i];
        lowered.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    }
    return lowered.find(u"edit") != std::u16string::npos || lowered == u"button" || lowered == u"scrollbar" ||
           lowered == u"combobox" || lowered == u"listbox";
}

// The framework window whose native window is this window or one of its
// ancestors, or null.
UWindow* frameworkWindowOf(HWND window)
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return nullptr;
    const HWND top = GetDesktopWindow();
    for (HWND ancestor = window; ancestor && ancestor != top; ancestor = GetAncestor(ancestor, GA_PARENT))
    {
        if (UWindow* found = desktop->findWindow([ancestor](UWindow* framework)
                                                 { return framework->getPlatformHandle() == ancestor; }))
            return found;
    }
    return nullptr;
}

bool isHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// The virtual key of a framework key: a typed character through the
// keyboard layout, a digit or letter by its code, else the first key of the
// tables with that code that is down now; 0 when none is.
int virtualKeyOf(const UKeyCode& key)
{
    if (key.character)
    {
        const SHORT scan = VkKeyScanW(static_cast<WCHAR>(key.character));
        if (scan != -1)
            return scan & 0xFF;
    }
    if (key.virtualKey >= 128)
        return key.virtualKey - 80;
    if (key.virtualKey == 0)
        return 0;
    for (const KeyEntry& entry : kPlainKeys)
        if (entry.code == key.virtualKey && isHeld(static_cast<int>(entry.virtualKey)))
            return static_cast<int>(entry.virtualKey);
    for (const KeyEntry& entry : kExtendedKeys)
        if (entry.code == key.virtualKey && isHeld(static_cast<int>(entry.virtualKey)))
            return static_cast<int>(entry.virtualKey);
    return 0;
}

// The first waiting press of a key (also with Alt), left in the queue.
bool peekKeyPress(MSG& out)
{
    return PeekMessageW(&out, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) ||
           PeekMessageW(&out, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE);
}

// Menu items whose data is a UBitmap show the bitmap: measured by its size,
// drawn over the menu colour (mixed with a quarter of the highlight when
// selected), greyed for a greyed item.
UBitmap* menuPicture(ULONG_PTR data)
{
    auto* object = reinterpret_cast<CmObject*>(data);
    return object && object->isTypeOf("UBitmap", true) ? static_cast<UBitmap*>(object) : nullptr;
}

bool measureMenuPicture(MEASUREITEMSTRUCT& measure)
{
    UBitmap* picture = measure.CtlType == ODT_MENU ? menuPicture(measure.itemData) : nullptr;
    if (!picture)
        return false;
    measure.itemWidth = static_cast<UINT>(picture->getWidth());
    measure.itemHeight = static_cast<UINT>(picture->getHeight());
    return true;
}

bool drawMenuPicture(DRAWITEMSTRUCT& draw)
{
    UBitmap* picture = draw.CtlType == ODT_MENU ? menuPicture(draw.itemData) : nullptr;
    if (!picture)
        return false;
    // The item's rectangle grown by one pixel and moved one to the left.
    const RECT area{draw.rcItem.left - 2, draw.rcItem.top - 1, draw.rcItem.right, draw.rcItem.bottom + 1};
    COLORREF color = GetSysColor(COLOR_MENU);
    if (draw.itemState & ODS_SELECTED)
    {
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const auto mix = [](int a, int b) { return static_cast<int>(a * 0.75 + b * 0.25); };
        color = RGB(mix(GetRValue(color), GetRValue(highlight)), mix(GetGValue(color), GetGValue(highlight)),
                    mix(GetBValue(color), GetBValue(highlight)));
    }
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(draw.hDC, &area, brush);
    DeleteObject(brush);
    UScreen screen(nullptr, draw.hDC);
    const Rect source(0, 0, picture->getWidth(), picture->getHeight());
    const Rect target(area.left, area.top, area.left + source.width(), area.top + source.height());
    picture->draw(screen, source, target,
                  (draw.itemState & ODS_GRAYED) ? kBitmapDisabled : kBitmapTransparent);
    return true;
}
} // namespace

MsEventHandler::~MsEventHandler()
{
    shutdown(true);
}

std::optional<UKeyCode> MsEventHandler::translateKey(WPARAM virtualKey, LPARAM keyData,
                                                     std::uint8_t modifiers)
{
    if (virtualKey == VK_CAPITAL)
        return std::nullopt;
    UKeyCode key;
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        key.virtualKey = static_cast<std::uint8_t>(virtualKey + 80);
    else if (keyData & kExtendedKeyBit)
        key.virtualKey = lookUp(kExtendedKeys, virtualKey);
    else
        key.virtualKey = lookUp(kPlainKeys, virtualKey);
    key.character = typedCharacter(virtualKey);
    if (key.character == 0 && key.virtualKey == 0)
        return std::nullopt;
    key.modifiers = modifiers;
    return key;
}

std::int64_t MsEventHandler::wheelDistance(WPARAM wParam)
{
    const auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
    return delta / 120;
}

bool MsEventHandler::routeMouseWheel(WPARAM wParam, LPARAM lParam)
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return false;
    FMessage wheel("Wheel");
    wheel.setInt("Distance", wheelDistance(wParam));
    if (UView* editing = desktop->getEditingView())
    {
        UView* window = editing->getWindow();
        if (window && window->hasFlag(UView::kDisabled))
            return false;
        if (editing->receiveMessage(&wheel))
            return true;
    }
    UWindow* window = desktop->getMouseWindow();
    UWindow* capture = desktop->getCaptureWindow();
    if (!window || window->hasFlag(UView::kDisabled) || (capture && capture != window))
        return false;
    Point where(static_cast<std::int16_t>(lParam & 0xFFFF),
                static_cast<std::int16_t>((lParam >> 16) & 0xFFFF));
    window->screenToLocal(where);
    // A view's answer may close the window: it stays until the offer ends.
    window->addRef();
    SharedRef<UWindow> keep(window);
    CmLinkedList under;
    window->collectViewsAt(where, under, true, nullptr);
    for (std::int32_t index = under.count() - 1; index >= 0; --index)
    {
        if (auto* view = static_cast<UView*>(under.at(index)); view && view->receiveMessage(&wheel))
            return true;
    }
    return false;
}

bool MsEventHandler::startup(std::int32_t startMode)
{
    mode = startMode;
    UApplication* application = UApplication::get();
    className = application ? application->getName() : u"Application";
    className += u"FrameWindowClass";
    // The session's choice of the first instance is held while this start
    // chooses: until its frame window (which claims the class for the
    // session) is made, so that another start waits meanwhile and then
    // finds this one, or until it has found the first instance. A handover
    // waits for the first instance's answer and may tell the user why the
    // document did not go: other starts must not wait on that.
    std::optional<win32::SessionClassChoice> choice;
    // A first instance found again and again that takes nothing (its
    // socket refuses every send) does not keep this start choosing: after
    // a few tries it goes on as the first instance, as it would had the
    // other one gone.
    constexpr int kMostChoices = 4;
    for (int tries = 1;; ++tries)
    {
        choice.emplace(className);
        HWND firstInstance = FindWindowW(className.c_str(), nullptr);
        if (!firstInstance || tries > kMostChoices)
            break;
        choice.reset();
        // Another instance of the program runs: it opens the document.
        const std::u16string document = commandLineDocument(GetCommandLineW());
        if (document.empty())
            return false;
        const HandOver handOver = handOverDocument(firstInstance, document, handOverAnswerMs);
        if (handOver != HandOver::Gone)
        {
            notTaken = handOver == HandOver::NotTaken;
            return false;
        }
        // The instance went meanwhile: this start chooses again, since
        // another start may have become the first instance since.
    }
    // The main thread is a COM apartment: the MIDI back-ends, the clipboard
    // and drag and drop make their objects on it.
    comInitialized = SUCCEEDED(CoInitialize(nullptr));

    WNDCLASSEXW frameClass{};
    frameClass.cbSize = sizeof(frameClass);
    frameClass.lpfnWndProc = &MsEventHandler::frameProcedure;
    frameClass.lpszClassName = className.c_str();
    if (!RegisterClassExW(&frameClass))
        return false;
    RECT frame{0, 0, GetSystemMetrics(SM_CXMAXTRACK) - 20, GetSystemMetrics(SM_CYMAXTRACK) - 50};
    if (mode == 0)
        frame = storedFrameRect(frame);
    const std::u16string title = application ? application->getTitle() : std::u16string();
    frameWindow = CreateWindowExW(WS_EX_WINDOWEDGE, className.c_str(), title.c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                                  this);
    if (!frameWindow)
    {
        UnregisterClassW(className.c_str(), nullptr);
        return false;
    }
    if (mode == 0)
    {
        CLIENTCREATESTRUCT clientInfo{nullptr, 1};
        RECT area{};
        GetClientRect(frameWindow, &area);
        mdiClient = CreateWindowExW(
            WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0,
            area.right, area.bottom, frameWindow, reinterpret_cast<HMENU>(1), nullptr, &clientInfo);
        if (!mdiClient)
        {
            DestroyWindow(frameWindow);
            frameWindow = nullptr;
            UnregisterClassW(className.c_str(), nullptr);
            return false;
        }
    }
    SetWindowLongPtrW(frameWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(frameWindow, kIdleTimer, kIdleInterval, nullptr);
    // Drags over the frame reach the desktop's views; the registration keeps the target.
    auto* dropTarget = new OleDropTarget(nullptr);
    RegisterDragDrop(frameWindow, dropTarget);
    dropTarget->Release();
    // The framework's windows get native windows, unless another factory (a test's) is there.
    if (PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow))
        setPlatformWindowFactory(previous);
    // Their menus get native menus the same way.
    if (PlatformMenuFactory previous = setPlatformMenuFactory(createWindowsPlatformMenu))
        setPlatformMenuFactory(previous);
    // Their controls get native controls the same way.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    if (!PlatformControlService::get())
        PlatformControlService::install(&MsPlatformControls::instance());
    return true;
}

void MsEventHandler::shutdown(bool startFailed)
{
    if (screenSaverChanged)
    {
        SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, savedScreenSaver ? TRUE : FALSE, nullptr, 0);
        screenSaverChanged = false;
    }
    if (frameWindow && !startFailed && mode == 0)
        storeFrame();
    if (frameWindow)
        destroyFrameWindow();
    if (comInitialized)
        CoUninitialize();
    comInitialized = false;
}

void MsEventHandler::destroyFrameWindow()
{
    KillTimer(frameWindow, kIdleTimer);
    if (PlatformControlService::get() == &MsPlatformControls::instance())
        PlatformControlService::install(nullptr);
    HWND window = frameWindow;
    frameWindow = nullptr;
    mdiClient = nullptr; // destroyed with the frame
    // The application ends here: its frame going must not leave a quit
    // request behind for whatever runs on this thread next.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The background brush a colour change gave the class is the class's own.
    const auto brush = reinterpret_cast<HBRUSH>(SetClassLongPtrW(window, GCLP_HBRBACKGROUND, 0));
    DestroyWindow(window);
    UnregisterClassW(className.c_str(), nullptr);
    if (brush)
        DeleteObject(brush);
}

std::u16string MsEventHandler::commandLineDocument(const char16_t* commandLine)
{
    if (!commandLine)
        return {};
    const std::u16string line(commandLine);
    std::u16string::size_type programEnd = 0;
    if (!line.empty() && line[0] == u'"')
    {
        programEnd = line.find(u'"', 1);
        if (programEnd == std::u16string::npos)
            return {};
    }
    const std::u16string::size_type blank = line.find(u' ', programEnd);
    if (blank == std::u16string::npos)
        return {};
    std::u16string document;
    for (char16_t c : line.substr(blank + 1))
        if (c != u'"')
            document += c;
    return document;
}

void MsEventHandler::startApplication(UApplication* application)
{
    if (mode == 0 && frameWindow)
        ShowWindow(frameWindow, startMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (!application)
        return;
    static_cast<void>(openDocument(application, commandLineDocument(GetCommandLineW()), 0));
    // Only a document application's frame is seen; a hidden one is not
    // brought to the front.
    if (mode == 0 && frameWindow)
        SetForegroundWindow(frameWindow);
    application->runMain();
}

bool MsEventHandler::openDocument(UApplication* application, const std::u16string& document,
                                  std::int32_t flags)
{
    std::u16string path;
    for (char16_t c : document)
        if (c != u'"')
            path += c;
    return application && !path.empty() && application->openDocument(path.c_str(), flags);
}

bool MsEventHandler::isDocumentPath(const std::u16string& path)
{
    if (path.empty() || path.size() >= MAX_PATH)
        return false;
    for (char16_t c : path)
        if (c < 0x20 || c == u'"' || c == 0x7F)
            return false;
    // A drive's full path: not a relative one, nor one of another machine.
    const char16_t drive = path[0];
    const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
    return path.size() > 3 && letter && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

MsEventHandler::HandOver MsEventHandler::handOverDocument(HWND firstInstance, const std::u16string& document,
                                                          DWORD answerMs)
{
    // The first instance has a current folder of its own: it gets the full path.
    std::u16string full = document;
    const FNPath path{ConstString(document.c_str()), FPath::kFile};
    if (!path.isAbsolute())
    {
        WCHAR current[MAX_PATH];
        const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
        if (length == 0 || length >= MAX_PATH)
        {
            tellNotHandedOver(notTakenText, document);
            return HandOver::NotTaken;
        }
        full = current;
        if (full.back() != u'\\')
            full += u'\\';
        full += document;
    }
    if (full.size() > kMaxAtomName)
    {
        // The atom cannot carry it: the user hears why nothing opens.
        tellNotHandedOver(pathTooLongText, full);
        return HandOver::NotTaken;
    }
    const ATOM atom = GlobalAddAtomW(full.c_str());
    if (atom == 0)
    {
        tellNotHandedOver(notTakenText, full);
        return HandOver::NotTaken;
    }
    // The first instance deletes the atom once it has read it.
    LRESULT taken = 0;
    if (win32::isSessionWindowHandle(firstInstance))
    {
        if (!win32::sendToSessionWindow(firstInstance, kOpenDocumentMessage, atom, 0, answerMs, taken))
        {
            const bool gone = GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
            GlobalDeleteAtom(atom);
            if (gone)
                return HandOver::Gone;
            tellNotHandedOver(notTakenText, full);
            return HandOver::NotTaken;
        }
    }
    else
    {
        // A window of this very process answers from this thread's queue,
        // after this returns: posted, it counts as taken.
        if (PostMessageW(firstInstance, kOpenDocumentMessage, atom, 0))
            return HandOver::Taken;
        GlobalDeleteAtom(atom);
        return HandOver::Gone;
    }
    if (taken == 1)
        return HandOver::Taken;
    tellNotHandedOver(notTakenText, full);
    return HandOver::NotTaken;
}

bool MsEventHandler::openHandedOverDocument(WPARAM atom)
{
    // Only string atoms name documents.
    if (atom < 0xC000 || atom > 0xFFFF)
        return false;
    WCHAR name[kAtomNameBuffer] = {};
    const UINT length = GlobalGetAtomNameW(static_cast<ATOM>(atom), name, kAtomNameBuffer);
    GlobalDeleteAtom(static_cast<ATOM>(atom));
    if (length == 0)
        return false;
    if (mode == 0)
    {
        ShowWindow(frameWindow, SW_RESTORE);
        SetForegroundWindow(frameWindow);
    }
    // The path comes from another process: opened, if it is one, and
    // nothing else.
    const std::u16string document(name, length);
    return isDocumentPath(document) &&
           openDocument(UApplication::get(), document, MsEventHandler::kHandedOverDocument);
}

RECT MsEventHandler::storedFrameRect(RECT fallback)
{
    FAttributes settings;
    if (!loadObjectFileAs(kFrameSettings, kFrameRoot, &settings))
        return fallback;
    std::int64_t maximized = 1;
    startMaximized = !settings.getInt64("maximized", maximized) || maximized != 0;
    CmObject* stored = settings.getObjectOfClass("size", "URect");
    if (!stored)
        return fallback;
    const Rect size = *static_cast<URect*>(stored);
    stored->release();
    if (size.width() <= 0 || size.height() <= 0)
        return fallback;
    RECT frame{size.left, size.top, size.right, size.bottom};
    // A frame that would lie (nearly) off the screen comes back to its corner.
    Rect screen;
    PlatformInfo::instance()->getScreenRect(screen);
    const bool visible = frame.left < screen.right - 50 && frame.right > screen.left + 50 &&
                         frame.top < screen.bottom - 50 && frame.bottom > screen.top + 50;
    if (!visible)
        frame = RECT{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    return frame;
}

void MsEventHandler::storeFrame()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    RECT frame{};
    const bool maximized = IsZoomed(frameWindow) != FALSE;
    if ((maximized || IsIconic(frameWindow)) && GetWindowPlacement(frameWindow, &placement))
        frame = placement.rcNormalPosition;
    else
        GetWindowRect(frameWindow, &frame);
    FAttributes settings;
    settings.setInt64("maximized", maximized ? 1 : 0);
    settings.setObject("size", new URect(frame.left, frame.top, frame.right, frame.bottom), true);
    static_cast<void>(saveObjectFileAs(kFrameSettings, kFrameRoot, &settings, false));
}

void MsEventHandler::runLoop()
{
    running = true;
    while (running)
    {
        if (!processMessage())
            running = false;
    }
}

bool MsEventHandler::processMessage()
{
    const BOOL got = GetMessageW(&currentMessage, nullptr, 0, 0);
    if (got == 0)
        return false;
    if (got < 0)
        return true;
    // An exception that escapes the message's handling is reported, and the
    // loop goes on with the next message (unwinding left the state sound).
    try
    {
        handleMessage();
    }
    catch (...)
    {
        keyOffered = false;
        CrashRecord record;
        record.code = CrashReporter::kLanguageException;
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &record.localTime);
        CrashReporter::dispatchExceptionFilter(record);
        if (UController* controller = UController::get())
            controller->setMenuTracking(false);
    }
    return true;
}

void MsEventHandler::handleMessage()
{
    if (isKeyMessage(currentMessage.message))
    {
        keyOffered = false;
        if (offersFirst(currentMessage))
        {
            if (dispatchKeyMessage(currentMessage))
                return;
            keyOffered = true;
        }
    }
    TranslateMessage(&currentMessage);
    DispatchMessageW(&currentMessage);
    keyOffered = false;
    if (currentMessage.message == WM_MOUSEMOVE)
        forwardMouseMove(currentMessage);
}

void MsEventHandler::forwardMouseMove(const MSG& message)
{
    UWindow* window = frameworkWindowOf(message.hwnd);
    HWND native = window ? window->getPlatformHandle() : nullptr;
    if (!native || native == message.hwnd)
        return;
    MsWindow* platform = MsWindow::fromPlatformWindow(window->getPlatformWindow());
    if (!platform)
        return;
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    MapWindowPoints(message.hwnd, native, &point, 1);
    platform->forwardMouseMove(message.wParam, point);
}

void MsEventHandler::checkMouseLeave()
{
    POINT cursor{};
    if (!GetCursorPos(&cursor) || (cursor.x == lastCursor.x && cursor.y == lastCursor.y))
        return;
    lastCursor = cursor;
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->getMouseWindow() : nullptr;
    HWND native = window ? window->getPlatformHandle() : nullptr;
    if (!native || window == desktop->getCaptureWindow())
        return;
    RECT client{};
    GetClientRect(native, &client);
    POINT inside = cursor;
    ScreenToClient(native, &inside);
    if (inside.x >= client.left && inside.x < client.right && inside.y >= client.top &&
        inside.y < client.bottom)
        return;
    WindowMouseEvent leave;
    leave.kind = WindowMouseEvent::kLeave;
    leave.point = Point(inside.x, inside.y);
    window->dispatchMouseEvent(leave);
}

void MsEventHandler::setApplicationActive(bool active)
{
    UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    if (!controller || controller->isActive() == active)
        return;
    if (desktop)
    {
        // Showing or hiding a panel may change the list and the active
        // window: a copy is walked, and the active window is the one before.
        const std::vector<UWindow*> windows = desktop->getWindows();
        UWindow* activeWindow = desktop->getActiveWindow();
        for (UWindow* window : windows)
        {
            if (window->getWindowType() != UWindow::kPanel)
                continue;
            if (!active && window->isVisible())
            {
                window->hide();
                window->setRestoreVisible(true);
            }
            else if (active && !window->isVisible() && (window->getWindowFlags() & UWindow::kRestoreVisible))
            {
                window->setRestoreVisible(false);
                UWindow* parent = window->getParentWindow();
                if (!(window->getStyleFlags() & UWindow::kFollowsParentActivation) || parent == activeWindow)
                    window->show();
            }
        }
    }
    controller->setActive(active);
}

bool MsEventHandler::offersFirst(const MSG& message) const
{
    // System keys (with Alt) are the framework's wherever they go.
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP)
        return true;
    if (goesToNativeControl(message))
        return false;
    return message.hwnd == frameWindow || (mdiClient && message.hwnd == mdiClient) ||
           frameworkWindowOf(message.hwnd) != nullptr;
}

bool MsEventHandler::dispatchKeyMessage(const MSG& message)
{
    if (!isKeyMessage(message.message) || keyOffered)
        return false;
    UController* controller = UController::get();
    if (!controller)
        return false;
    const auto modifiers = static_cast<std::uint8_t>(controller->updateModifiers());
    const std::optional<UKeyCode> key = translateKey(message.wParam, message.lParam, modifiers);
    if (!key)
        return false;
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
        return controller->onKeyDown(*key);
    return controller->onKeyUp(*key);
}

void MsEventHandler::flushEvents()
{
    flushing = true;
    MSG message{};
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&message);
    for (int count = 0; count < 10 && PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++count)
        DispatchMessageW(&message);
    while (PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
    {
        DispatchMessageW(&message);
        forwardMouseMove(message);
    }
    while (PeekMessageW(&message, nullptr, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_REMOVE))
        DispatchMessageW(&message);
    flushing = false;
}

bool MsEventHandler::hasPendingEvents()
{
    MSG message{};
    return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

bool MsEventHandler::waitKeyRelease(const UKeyCode& key)
{
    const int virtualKey = virtualKeyOf(key);
    if (virtualKey == 0)
        return false;
    UController* controller = UController::get();
    while (isHeld(virtualKey))
    {
        if (controller)
            controller->timerTick();
        MSG press{};
        if (!peekKeyPress(press))
            continue;
        const std::optional<UKeyCode> pressed = translateKey(press.wParam, press.lParam, 0);
        if (!pressed || pressed->virtualKey != key.virtualKey || pressed->character != key.character)
            break; // another key: it stays for the loop
        // The held key repeating: swallowed.
        PeekMessageW(&press, press.hwnd, press.message, press.message, PM_REMOVE);
    }
    return true;
}

bool MsEventHandler::detectDoubleClick()
{
    UController* controller = UController::get();
    if (!controller)
        return false;
    const Point pressed = controller->getLastMousePosition();
    const DWORD limit = static_cast<DWORD>(GetMessageTime()) + GetDoubleClickTime();
    while (static_cast<std::int32_t>(limit - GetTickCount()) > 0)
    {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (std::abs(cursor.x - pressed.x) > 3 || std::abs(cursor.y - pressed.y) > 3)
            return false;
        MSG press{};
        if (PeekMessageW(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
        {
            if (currentMessage.message != WM_LBUTTONDOWN ||
                (press.hwnd == currentMessage.hwnd && press.wParam == currentMessage.wParam))
                return true;
        }
        controller->timerTick();
    }
    return false;
}

bool MsEventHandler::detectDragStart()
{
    UController* controller = UController::get();
    if (!controller)
        return false;
    const Point pressed = controller->getLastMousePosition();
    const DWORD start = GetTickCount();
    const std::int32_t delay = controller->getDragDelay();
    while (getMouseButtons() != 0)
    {
        controller->timerTick();
        POINT cursor{};
        GetCursorPos(&cursor);
        const std::int32_t dx = std::abs(cursor.x - pressed.x);
        const std::int32_t dy = std::abs(cursor.y - pressed.y);
        if (dx > 10 || dy > 10)
            return true;
        const bool delayOver = delay <= 0 || static_cast<std::int32_t>(GetTickCount() - start) >= delay;
        if (delayOver && (dx > 4 || dy > 4))
            return true;
    }
    return false;
}

void MsEventHandler::getMousePosition(Point& where)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    where.x = cursor.x;
    where.y = cursor.y;
}

void MsEventHandler::setMousePosition(const Point& where)
{
    SetCursorPos(where.x, where.y);
}

std::int32_t MsEventHandler::getMouseButtons()
{
    int left = VK_LBUTTON;
    int right = VK_RBUTTON;
    if (GetSystemMetrics(SM_SWAPBUTTON))
        std::swap(left, right);
    std::int32_t buttons = 0;
    if (isHeld(left))
        buttons |= 1;
    if (isHeld(VK_MBUTTON))
        buttons |= 2;
    if (isHeld(right))
        buttons |= 4;
    return buttons;
}

std::int32_t MsEventHandler::getModifiers()
{
    std::int32_t modifiers = 0;
    if (isHeld(VK_SHIFT))
        modifiers |= UKeyCode::kShift;
    if (isHeld(VK_MENU))
        modifiers |= UKeyCode::kAlt;
    if (isHeld(VK_CONTROL))
        modifiers |= UKeyCode::kControl;
    return modifiers;
}

bool MsEventHandler::isEscapePressed()
{
    return isHeld(VK_ESCAPE);
}

void MsEventHandler::enableScreenSaver(bool on)
{
    BOOL current = TRUE;
    if (!SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &current, 0))
        return;
    if ((current != FALSE) == on)
        return;
    if (!screenSaverChanged)
    {
        savedScreenSaver = current != FALSE;
        screenSaverChanged = true;
    }
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, on ? TRUE : FALSE, nullptr, 0);
}

void MsEventHandler::cancelMode()
{
    if (frameWindow)
        SendMessageW(frameWindow, WM_CANCELMODE, 0, 0);
}

LRESULT MsEventHandler::frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<MsEventHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    UController* controller = UController::get();
    switch (message)
    {
    case WM_TIMER:
        if (self && !self->flushing && wParam == kIdleTimer && controller)
        {
            self->checkMouseLeave();
            controller->onIdle(true);
        }
        return 0;
    case WM_ACTIVATEAPP:
        if (self && controller && !controller->isQuitting())
        {
            const bool active = wParam != 0 && !IsIconic(window);
            setApplicationActive(active);
            if (IsWindowEnabled(window))
                SendMessageW(window, WM_NCACTIVATE, active, 0);
            // A document application's front document window is told it is active again.
            UDesktop* desktop = UDesktop::get();
            UWindow* document = desktop ? desktop->findWindowByType(UWindow::kDocument) : nullptr;
            if (active && self->mode == 0 && document && document != desktop->getActiveWindow())
                document->onActivate(true);
        }
        return 0;
    case WM_CLOSE:
        if (self && self->mode != 3 && controller)
            controller->requestQuit(0);
        return 1; // the controller decides; the frame never destroys itself here
    case WM_DESTROY:
        RevokeDragDrop(window);
        if (self && self->mode != 3)
            PostQuitMessage(0);
        return 0;
    case WM_QUERYENDSESSION:
        // The user logs off or shuts down: the application may end as on
        // Quit, or refuse (a document left unsaved, say).
        if (!self || self->mode == 3 || !controller)
            return TRUE;
        return controller->requestQuit(UController::kSessionEndQuit) ? TRUE : FALSE;
    case WM_SYSCOLORCHANGE:
    {
        // The class background follows the button face; the schemes take the
        // system's colours again unless a skin or theme fixed theirs.
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        if (const auto old = reinterpret_cast<HBRUSH>(
                SetClassLongPtrW(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(face))))
            DeleteObject(old);
        UScheme::systemColorsChanged();
        return 0;
    }
    case WM_DISPLAYCHANGE:
        // The shared back buffer was as large as the old desktop.
        UOffscreen::recreateSharedBitmap();
        return 0;
    case WM_WININICHANGE:
    case WM_FONTCHANGE:
    case WM_NCDESTROY:
        return 0;
    case WM_SIZE:
        // A frame brought back to the front while the application was not
        // active makes it active.
        if (controller && !controller->isActive() && GetForegroundWindow() == window)
            setApplicationActive(true);
        break;
    case WM_NCACTIVATE:
        // The caption stays active while the application is and no modal
        // window took the activation.
        if (!wParam && IsWindowEnabled(window) && controller && controller->isActive() &&
            !controller->hasModalWindow())
            return 1;
        break;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT)
        {
            if (UDesktop* desktop = UDesktop::get())
                desktop->refreshCursor();
            return 1;
        }
        break;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
        if (controller)
            controller->setInMenuLoop(message == WM_ENTERMENULOOP);
        return 0;
    case WM_COMMAND:
        // A command of the main menu bar (not of a control).
        if (UMenuBar* bar = controller ? controller->getMainMenuBar() : nullptr; bar && lParam == 0)
        {
            bar->selectByID(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_MENUSELECT:
        if (UMenuBar* bar = controller ? controller->getMainMenuBar() : nullptr;
            bar && (HIWORD(wParam) & MF_POPUP))
        {
            const auto menu = reinterpret_cast<HMENU>(lParam);
            bar->prepareMenu(menu, GetSubMenu(menu, LOWORD(wParam)));
        }
        break;
    case kOpenDocumentMessage:
        return self && self->openHandedOverDocument(wParam) ? 1 : 0;
    case WM_MEASUREITEM:
        if (measureMenuPicture(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    case WM_DRAWITEM:
        if (drawMenuPicture(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    default:
        break;
    }
    return DefFrameProcW(window, self ? self->mdiClient : nullptr, message, wParam, lParam);
}
