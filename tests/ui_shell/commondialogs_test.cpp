// The selectors shown in the platform's dialogs: the file selector's type
// filter, choosing with the keyboard alone through the whole road, its
// accessory view and the folder browser's filter; the colour selector and
// the font dialog.

#include "base/ffiletype.h"
#include "base/updatehandler.h"
#include "base/upoint.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "files/ufileselector.h"
#include "tests/platform/dialogscript.h"
#include "tests/platform/tempfolder.h"
#include "ui/controls/uplatformcheckbox.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/commondialogs.h"
#include "ui/shell/folderfilter.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/uchildwindow.h"
#include "ui/values/uintvalue.h"
#include "ui/values/pathdialogservice.h"
#include "windowtest.h"

#include <cstdlib>
#include <optional>

using namespace dialogscript;

namespace
{

const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

std::string fullText(const FPath* path)
{
    if (!path)
        return "(none)";
    String full;
    path->getFullPath(full);
    return full.text8();
}

std::string windows8(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The entries of a filter text, zeros made visible.
std::string readable(const std::u16string& filter)
{
    std::string out;
    for (char16_t c : filter)
        out += c ? static_cast<char>(c) : '|';
    return out;
}

using CommonDialogs = WindowTest;

} // namespace

TEST_F(CommonDialogs, TheFilterHasAnEntryPerTypeThenAllTypesThenAny)
{
    const FFileType wave(u"Wave", nullptr, u"wav");
    const FFileType aiff(u"AIFF", nullptr, u"aif");
    const FFileType midi(u"MIDI", nullptr, u"mid", u"midi");
    const FFileType same(u"Text", nullptr, u"txt", u"txt");
    struct Case
    {
        std::vector<const FFileType*> types;
        std::int32_t current;
        std::string filter;
        std::uint32_t index;
    };
    const Case cases[] = {
        {{&wave, &aiff},
         -1,
         "Wave (.wav)|*.wav|AIFF (.aif)|*.aif|All Types: (*.wav;*.aif)|*.wav;*.aif|Any Type (*.*)|*.*|",
         3},
        {{&wave}, -1, "Wave (.wav)|*.wav|Any Type (*.*)|*.*|", 2},
        {{&same}, 0, "Text (.txt)|*.txt|Any Type (*.*)|*.*|", 1},
        {{&midi, &wave},
         1,
         "MIDI (.mid,.midi)|*.mid;*.midi|Wave (.wav)|*.wav|All Types: "
         "(*.mid;*.midi;*.wav)|*.mid;*.midi;*.wav|"
         "Any Type (*.*)|*.*|",
         2},
    };
    for (const Case& test : cases)
    {
        auto* selector =
            new UFileSelector(UFileSelector::kOpenFile, String("Open"), test.types, test.current, nullptr);
        std::uint32_t index = 0;
        EXPECT_EQ(readable(buildFileFilter(*selector, index)), test.filter);
        EXPECT_EQ(index, test.index) << test.filter;
        selector->release();
    }
}

TEST_F(CommonDialogs, AFileIsChosenWithTheKeyboardThroughTheSelector)
{
    TempFolder folder;
    folder.write("take.wav", "RIFF");
    folder.write("notes.txt", "text");
    FNPath start(FPath::kFolder);
    start.fromNative(String(folder.windows().c_str()));
    const FFileType wave(u"Wave", nullptr, u"wav");
    auto* selector = new UFileSelector(UFileSelector::kOpenFile, String("Choose a take"), wave, &start);
    std::u16string title;
    // Into the list ("..\", then take.wav: notes.txt is not a Wave file), down, Return.
    Script script({[&]
                   {
                       WCHAR text[256] = {};
                       GetWindowTextW(GetActiveWindow(), text, 256);
                       title = reinterpret_cast<const char16_t*>(text);
                   },
                   shift(true), key(VK_TAB), shift(false), key(VK_DOWN), key(VK_RETURN)});
    EXPECT_EQ(selector->run(), 1);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(fullText(selector->getPath(0)), windows8(folder.windows("take.wav")));
    EXPECT_EQ(selector->getCurrentType(), 0);
    // The title tells the folder shown.
    EXPECT_EQ(title, u"Choose a take - [" + folder.windows() + u"]");
    EXPECT_EQ(desktop().getModalDepth(), 0);
    selector->release();

    // The path fields of the views ask the same way.
    ASSERT_TRUE(PathDialogService::get());
    PathDialogService::Request request;
    request.mode = PathDialogService::kFolder;
    request.start = &start;
    FNPath chosen;
    Script folderScript({key(VK_TAB), key(VK_RETURN)});
    EXPECT_TRUE(PathDialogService::get()->run(request, chosen));
    EXPECT_EQ(fullText(&chosen).rfind(windows8(folder.windows()), 0), 0u) << fullText(&chosen);

    // The request's title is the dialog's; Escape answers nothing.
    request.mode = PathDialogService::kOpenFile;
    request.title = u"Open File";
    title.clear();
    Script titled({[&]
                   {
                       WCHAR text[256] = {};
                       GetWindowTextW(GetActiveWindow(), text, 256);
                       title = reinterpret_cast<const char16_t*>(text);
                   },
                   key(VK_ESCAPE)});
    EXPECT_FALSE(PathDialogService::get()->run(request, chosen));
    EXPECT_TRUE(titled.finished());
    EXPECT_EQ(title, u"Open File - [" + folder.windows() + u"]");
}

namespace
{
// Sets an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

// "Browse..." of a path field opens in the folder of the path in use; with
// none, or one whose folder is gone, in the user's home folder, never in the
// program's working folder. A path longer than the old MAX_PATH comes back
// whole.
TEST_F(CommonDialogs, APathDialogOpensAtThePathInUseElseAtHomeAndTakesLongPaths)
{
    TempFolder home;
    TempFolder files;
    ScopedVariable homeVariable("HOME", home.host());
    std::string deep;
    while (deep.size() < 600)
        deep += std::string(50, 'd') + "/";
    files.write(deep + "long.qfw", "data");
    FFileType type(u"Long Test", nullptr, u"qfw");
    const std::vector<FFileType*> types{&type};
    struct Case
    {
        const char* what;
        std::u16string start;
        std::u16string shown;
    };
    const Case cases[] = {
        {"a file in use", files.windows("in-use.qfw"), files.windows()},
        {"no path", u"", home.windows()},
        {"a file whose folder is gone", files.windows("gone/in-use.qfw"), home.windows()},
    };
    for (const Case& c : cases)
    {
        FNPath start(FPath::kFile);
        start.fromNative(String(c.start.c_str()));
        PathDialogService::Request request;
        request.start = &start;
        request.fileTypes = &types;
        std::u16string shown;
        Script script({[&]
                       {
                           std::u16string folder(4096, u'\0');
                           SendMessageW(GetActiveWindow(), CDM_GETFOLDERPATH, folder.size(),
                                        reinterpret_cast<LPARAM>(folder.data()));
                           shown = folder.c_str();
                       },
                       key(VK_ESCAPE)});
        FNPath chosen;
        EXPECT_FALSE(PathDialogService::get()->run(request, chosen)) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(windows8(shown), windows8(c.shown)) << c.what;
    }

    // The name of the file in use stands in the dialog's name field: Return
    // takes it, from a folder 600 characters deep.
    FNPath start(FPath::kFile);
    start.fromNative(String(files.windows(deep + "long.qfw").c_str()));
    PathDialogService::Request request;
    request.start = &start;
    request.fileTypes = &types;
    Script script({key(VK_RETURN)});
    FNPath chosen;
    EXPECT_TRUE(PathDialogService::get()->run(request, chosen));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(fullText(&chosen), windows8(files.windows(deep + "long.qfw")));
}

namespace
{
// Keeps the alerts' texts.
class AlertTexts : public ShellDialogs
{
public:
    AlertTexts() : previous(ShellDialogs::get()) { ShellDialogs::install(this); }
    ~AlertTexts() { ShellDialogs::install(previous); }
    std::int32_t runAlert(const char16_t* text, std::int32_t, const char16_t*, const char16_t*,
                          const char16_t*, bool*) override
    {
        texts.emplace_back(text);
        return 1;
    }
    void runModal(CmObject*) override {}
    std::vector<std::u16string> texts;

private:
    ShellDialogs* previous;
};
} // namespace

// Several files chosen at once reach the selector; a choice longer than the
// names' buffer holds is told to the user, not taken for a cancel.
TEST_F(CommonDialogs, SeveralFilesAreChosenAtOnceAndTooManyAreTold)
{
    TempFolder folder;
    std::u16string all;
    // More names than the dialog's buffer of 32768 characters holds, from
    // whatever folder the test runs in.
    for (int i = 0; i < 1200; ++i)
    {
        const std::string name = "take-" + std::to_string(1000 + i) + "-of-a-long-session.wav";
        folder.write(name, "RIFF");
        all += u"\"" + std::u16string(name.begin(), name.end()) + u"\" ";
    }
    FNPath start(FPath::kFolder);
    start.fromNative(String(folder.windows().c_str()));
    const FFileType wave(u"Wave", nullptr, u"wav");
    const auto typeNames = [](const std::u16string& names)
    {
        return [names] { SetWindowTextW(GetDlgItem(GetActiveWindow(), edt1), names.c_str()); };
    };
    AlertTexts alerts;
    {
        auto* selector = new UFileSelector(UFileSelector::kOpenFiles, String("Takes"), wave, &start);
        Script script({typeNames(u"\"take-1000-of-a-long-session.wav\" \"take-1999-of-a-long-session.wav\""),
                       key(VK_RETURN)});
        EXPECT_EQ(selector->run(), 2); // the number of paths chosen
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(fullText(selector->getPath(0)), windows8(folder.windows("take-1000-of-a-long-session.wav")));
        EXPECT_EQ(fullText(selector->getPath(1)), windows8(folder.windows("take-1999-of-a-long-session.wav")));
        EXPECT_EQ(selector->getPath(2), nullptr);
        selector->release();
    }
    EXPECT_TRUE(alerts.texts.empty());
    {
        auto* selector = new UFileSelector(UFileSelector::kOpenFiles, String("Takes"), wave, &start);
        Script script({typeNames(all), key(VK_RETURN)});
        EXPECT_EQ(selector->run(), 0);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(selector->getPath(0), nullptr);
        selector->release();
    }
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], u"Too many files were chosen at once. Please choose fewer files.");
}

// The file dialog opens where the user left it, unless that place is off
// the screen.
TEST_F(CommonDialogs, TheFileDialogOpensWhereItWasLeft)
{
    TempFolder folder;
    FNPath start(FPath::kFolder);
    start.fromNative(String(folder.windows().c_str()));
    const FFileType wave(u"Wave", nullptr, u"wav");
    const auto topLeftOfDialog = []
    {
        RECT frame{};
        GetWindowRect(GetActiveWindow(), &frame);
        return POINT{frame.left, frame.top};
    };
    struct Case
    {
        const char* what;
        POINT leftAt;
        bool reopensThere;
    };
    const Case cases[] = {
        {"on the screen", {150, 120}, true},
        {"off the screen", {5000, 5000}, false},
    };
    for (const Case& c : cases)
    {
        auto* selector = new UFileSelector(UFileSelector::kOpenFile, String("Place"), wave, &start);
        Script leave({[&] {
                          SetWindowPos(GetActiveWindow(), nullptr, c.leftAt.x, c.leftAt.y, 0, 0,
                                       SWP_NOSIZE | SWP_NOZORDER);
                      },
                      key(VK_ESCAPE)});
        EXPECT_EQ(selector->run(), 0) << c.what;
        EXPECT_TRUE(leave.finished()) << c.what;
        POINT reopened{};
        Script reopen({[&] { reopened = topLeftOfDialog(); }, key(VK_ESCAPE)});
        EXPECT_EQ(selector->run(), 0) << c.what;
        EXPECT_TRUE(reopen.finished()) << c.what;
        EXPECT_EQ(reopened.x == c.leftAt.x && reopened.y == c.leftAt.y, c.reopensThere)
            << c.what << " " << reopened.x << "," << reopened.y;
        selector->release();
    }
}

namespace
{

// Keeps the changes it is told of.
class ChangeRecorder : public IDependent
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void notifyChanged(FUnknown*, std::int32_t message) override { messages.push_back(message); }
    std::vector<std::int32_t> messages;
};

POINT topLeftOf(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    return POINT{frame.left, frame.top};
}

} // namespace

// The colour dialog: red, green and blue typed (Tab leads from the grids to
// the numbers), OK; or cancelled. It opens at (300, 300) the first time, then
// where it was left.
TEST_F(CommonDialogs, TheColourSelectorTakesTheColourChosenAndKeepsItsOwnOnCancel)
{
    auto* selector = new UColorSelector(UColor(0x1200, 0x3400, 0x5600), true);
    UpdateHandler::instance(); // tells dependents of changes
    ChangeRecorder counter;
    selector->addDependent(&counter);
    POINT firstPlace{}, secondPlace{};
    {
        Script script({[&] { firstPlace = topLeftOf(GetActiveWindow()); }, key(VK_TAB), key(VK_TAB),
                       type(u"200"), key(VK_TAB), type(u"100"), key(VK_TAB), type(u"50"),
                       [] { SetWindowPos(GetActiveWindow(), nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
                       key(VK_RETURN)});
        EXPECT_TRUE(selector->chooseColor());
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(firstPlace.x, 300);
    EXPECT_EQ(firstPlace.y, 300);
    EXPECT_EQ(selector->getColor(), UColor(200 << 8, 100 << 8, 50 << 8));
    EXPECT_EQ(counter.messages, std::vector<std::int32_t>{1});

    {
        Script script({[&] { secondPlace = topLeftOf(GetActiveWindow()); }, key(VK_TAB), key(VK_TAB), type(u"9"),
                       key(VK_ESCAPE)});
        EXPECT_FALSE(selector->chooseColor());
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(secondPlace.x, 120);
    EXPECT_EQ(secondPlace.y, 80);
    EXPECT_EQ(selector->getColor(), UColor(200 << 8, 100 << 8, 50 << 8));
    EXPECT_EQ(counter.messages.size(), 1u);
    EXPECT_EQ(desktop().getModalDepth(), 0);
    selector->removeDependent(&counter);
    selector->release();
}

TEST_F(CommonDialogs, TheFontDialogReplacesTheFontOnlyWhenOneIsChosen)
{
    UFont font;
    font.setSize(16);
    font.setColor(UColor(0, 0, 0x8000)); // navy
    // Faces, styles (Bold is two down), sizes; OK.
    {
        Script script({key(VK_TAB), key(VK_DOWN), key(VK_DOWN), key(VK_TAB), key(VK_DOWN), key(VK_RETURN)});
        EXPECT_TRUE(runFontSelector(font));
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(font.getStyle() & 1, 1); // bold
    EXPECT_GT(font.getSize(), 16);
    EXPECT_EQ(font.getColor().toColorRef(), RGB(0, 0, 128));

    const std::int32_t size = font.getSize();
    const std::uint16_t style = font.getStyle();
    {
        Script script({key(VK_TAB), key(VK_DOWN), key(VK_TAB), key(VK_DOWN), key(VK_ESCAPE)});
        EXPECT_FALSE(runFontSelector(font));
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(font.getSize(), size);
    EXPECT_EQ(font.getStyle(), style);
    EXPECT_EQ(desktop().getModalDepth(), 0);
}

TEST_F(CommonDialogs, TheFolderFilterHidesTheNetworkFolderOnly)
{
    auto* filter = new FolderFilter;
    PIDLIST_ABSOLUTE network = nullptr, documents = nullptr;
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_NETWORK, nullptr, 0, &network), S_OK);
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_PERSONAL, nullptr, 0, &documents), S_OK);
    EXPECT_EQ(filter->ShouldShow(nullptr, nullptr, network), S_FALSE);
    EXPECT_EQ(filter->ShouldShow(nullptr, nullptr, documents), S_OK);
    DWORD flags = 0;
    EXPECT_EQ(filter->GetEnumFlags(nullptr, nullptr, nullptr, &flags), S_OK);
    EXPECT_EQ(flags, SHCONTF_FOLDERS);
    // The browser holds it through its interface; the object lives while it does.
    IFolderFilter* held = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IFolderFilter, reinterpret_cast<void**>(&held)), S_OK);
    filter->release();
    EXPECT_EQ(held->ShouldShow(nullptr, nullptr, network), S_FALSE);
    held->Release();
    ILFree(network);
    ILFree(documents);
}

namespace
{

// The shell's real native windows, for an accessory view the user clicks.
class NativeCommonDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }

    OneTimeProcedure::IsolatedLists procedures;
    std::optional<UController> controller;
};

POINT centreOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(window, &p);
    return p;
}

HWND nativeOf(UPlatformControl* control)
{
    auto* native = control ? dynamic_cast<MsControl*>(control->getNativeControl()) : nullptr;
    return native ? native->getHandle() : nullptr;
}

} // namespace

// The accessory view shows below the dialog's parts, takes a click, and its
// value is there to be read after the dialog; its window goes with the dialog.
TEST_F(NativeCommonDialogs, TheAccessoryViewIsShownAndItsValueReadBack)
{
    TempFolder folder;
    folder.write("take.wav", "RIFF");
    FNPath start(FPath::kFolder);
    start.fromNative(String(folder.windows().c_str()));
    const FFileType wave(u"Wave", nullptr, u"wav");
    auto* selector = new UFileSelector(UFileSelector::kOpenFile, String("Preview"), wave, &start);
    auto* checked = new UIntValue(0, 1);
    auto* accessory = new UView(Rect(0, 4, 300, 34), nullptr);
    auto* box = new UPlatformCheckBox(Rect(0, 4, 150, 26), checked, u"Play on select");
    accessory->addView(box);
    // The same dialog without the view, for its height.
    LONG plainHeight = 0;
    {
        Script plain({[&]
                      {
                          RECT client{};
                          GetClientRect(GetActiveWindow(), &client);
                          plainHeight = client.bottom;
                      },
                      key(VK_ESCAPE)});
        EXPECT_EQ(selector->run(), 0);
    }
    selector->setAccessoryView(accessory);
    bool shown = false;
    std::int32_t accessoryLeft = -1;
    RECT dialogClient{};
    std::int32_t checkedWhileOpen = -1;
    Script script({[&]
                   {
                       auto* window = dynamic_cast<UChildWindow*>(accessory->getWindow());
                       shown = window && window->isVisible() && nativeOf(box);
                       accessoryLeft = accessory->getFrame().left;
                       GetClientRect(GetActiveWindow(), &dialogClient);
                       if (HWND native = nativeOf(box))
                           win32::injectClick(centreOf(native));
                   },
                   [&] { checkedWhileOpen = checked->getValue(); }, key(VK_ESCAPE)});
    EXPECT_EQ(selector->run(), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(shown);
    // From the fields' left edge; the dialog grew by the view's height and the frame around it.
    EXPECT_EQ(accessoryLeft, 105);
    EXPECT_EQ(dialogClient.bottom, plainHeight + 30 + 4 - 1);
    EXPECT_EQ(checkedWhileOpen, 1);
    EXPECT_EQ(checked->getValue(), 1);
    // The view's window went with the dialog; the view is the caller's again.
    EXPECT_EQ(accessory->getWindow(), nullptr);
    EXPECT_EQ(accessory->getParent(), nullptr);
    selector->release();
    accessory->release();
    checked->release();
}
