// The file selector shown in the platform's dialogs: the type filter, and
// choosing with the keyboard alone through the whole road.

#include "base/ffiletype.h"
#include "files/fnpath.h"
#include "files/ufileselector.h"
#include "tests/platform/dialogscript.h"
#include "tests/platform/tempfolder.h"
#include "ui/shell/commondialogs.h"
#include "ui/values/pathdialogservice.h"
#include "windowtest.h"

#include <cstdlib>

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
