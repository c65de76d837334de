/*
 * Checks a viewer that shows the bytes of a stream as lines of text, and a controller that opens
 * and saves files through such a viewer. The first tests hand the viewer memory streams and look
 * at where lines start, how far a search scrolls and which pixels are drawn in the keyword colour.
 * The last one builds the controller's view from a template and presses its buttons, with a
 * scripted path service answering in place of the file dialog, and compares the files, line counts
 * and window titles that result.
 */
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ukeywordlist.h"
#include "ui/controls/utexteditcontroller.h"
#include "ui/controls/utextstreamviewer.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A memory stream holding the bytes (one reference for the caller).
FMemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new FMemoryStream;
    // An empty text writes nothing and leaves an empty stream, which is one of the cases below.
    if (!bytes.empty())
    {
        EXPECT_EQ(stream->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())),
                  static_cast<std::int64_t>(bytes.size()));
    }
    // Writing leaves the position at the end, so it goes back to the first byte for the reader.
    stream->seek(0, 0);
    return stream;
}
} // namespace

TEST(TextStreamViewer, EveryKindOfLineEndEndsOneLine)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::int64_t> starts;
    };
    // The starts are byte offsets. In "a\r\n\r\nb" each \r\n counts as one end, giving 0, 3 and 5,
    // and \n\r pairs up the same way. Two equal characters in a row are two ends, so "x\n\ny"
    // gives 0, 2 and 3. An end at the very end of the text starts no further line, and an empty
    // stream still has one line at 0.
    const Case cases[] = {
        {"a\r\n\r\nb", {0, 3, 5}},   {"a\n", {0}},          {"\r\r", {0, 1}}, {"", {0}},
        {"ab\n\rcd\ref", {0, 4, 7}}, {"x\n\ny", {0, 2, 3}},
    };
    for (const Case& c : cases)
    {
        FMemoryStream* stream = streamOf(c.bytes);
        UTextStreamViewer viewer(Rect(0, 0, 100, 100), stream);
        EXPECT_EQ(viewer.getLineStarts(), c.starts) << "bytes of length " << c.bytes.size();
        stream->release();
    }
}

// A 200 by 100 window with a scroll view around the viewer.
class StreamViewerInWindow : public ::testing::Test
{
protected:
    // Call it once, before anything else in a test: viewer and scroll are null until then, and a
    // second call would lose the stream that TearDown has to release.
    void show(const std::string& text)
    {
        stream = streamOf(text);
        viewer = new UTextStreamViewer(Rect(0, 0, 180, 80), stream);
        scroll = host.add(
            new UScrollView(Rect(0, 0, 200, 100), UScrollView::kVScroll | UScrollView::kHScroll, viewer, 0));
        host.runIdle();
    }
    void TearDown() override
    {
        // The stream is null if the test never called show.
        if (stream)
            stream->release();
    }
    ViewTestHost host{220, 120};
    FMemoryStream* stream = nullptr;
    UTextStreamViewer* viewer = nullptr;
    UScrollView* scroll = nullptr;
};

TEST_F(StreamViewerInWindow, FindScrollsToTheFirstLineFromTheGivenOneThatHoldsTheText)
{
    std::string text;
    // Line k, counted from 0, holds "line k". Ten lines follow the one with "needle", so there is
    // enough content below it for that line to be scrolled to the top of the view.
    for (int k = 0; k < 40; ++k)
        text += "line " + std::to_string(k) + (k == 30 ? " needle" : "") + "\r\n";
    show(text);
    EXPECT_EQ(viewer->countLines(), 40);
    // The content is a line taller than the lines and 2,500 pixels wide.
    EXPECT_EQ(viewer->getFrame().height(), 41 * viewer->getLineHeight());
    EXPECT_GE(viewer->getFrame().width(), UTextStreamViewer::kContentWidth);

    EXPECT_TRUE(viewer->find("needle", 0));
    // The line found becomes the top one: its index times the line height.
    EXPECT_EQ(scroll->getScrollY(), 30 * viewer->getLineHeight());
    EXPECT_EQ(scroll->getScrollX(), 0);
    // The search is case-sensitive and starts at the given line.
    EXPECT_FALSE(viewer->find("Needle", 0));
    EXPECT_FALSE(viewer->find("needle", 31));
    EXPECT_TRUE(viewer->find("line 3", 31));
    // The last line has index 39, so a search from 40 has no line to look at.
    EXPECT_FALSE(viewer->find("line", 40));
}

TEST_F(StreamViewerInWindow, KeywordsAreDrawnInTheListsColourAndLongLinesWidenTheView)
{
    show("int x;\r\nfoo\tbar\r\n" + std::string(400, 'w') + "\r\n");
    auto* keywords = new UKeywordList;
    keywords->add("int");
    EXPECT_TRUE(keywords->contains(u"int"));
    EXPECT_FALSE(keywords->contains(u"Int"));
    viewer->setKeywords(keywords);
    // The viewer still draws with the list after this, so it depends on the reference it holds
    // itself.
    keywords->release();
    // The window was already painted in show, before there were keywords, so it has to be painted
    // again before pixels are read.
    host.window().invalidate();
    host.runIdle();
    // Blue pixels where "int" is drawn, none where "x;" is.
    const std::int32_t space = measureStringWidth(viewer->getFont(), u" ");
    const std::int32_t lineHeight = viewer->getLineHeight();
    auto blueIn = [&](std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
    {
        std::int32_t count = 0;
        for (std::int32_t y = top; y < bottom; ++y)
            for (std::int32_t x = left; x < right; ++x)
                if (host.pixel(x, y) == RGB(0, 0, 0xFF))
                    ++count;
        return count;
    };
    EXPECT_GT(blueIn(space, 4 * space, 0, lineHeight + 4), 0);
    EXPECT_EQ(blueIn(5 * space, 100, 0, lineHeight + 4), 0);
    // The 400-character line is wider than 2,500 pixels at this font.
    EXPECT_GT(viewer->getFrame().width(), UTextStreamViewer::kContentWidth);
    EXPECT_TRUE(host.writePng(u"text_stream_viewer.png"));
}

namespace
{
// A file dialog that answers the next path, or cancels without one.
class ScriptedPaths : public PathDialogService
{
public:
    ScriptedPaths() { PathDialogService::install(this); }
    ~ScriptedPaths() override { PathDialogService::install(nullptr); }
    ScriptedPaths(const ScriptedPaths&) = delete;
    ScriptedPaths& operator=(const ScriptedPaths&) = delete;
    // The mode, title and number of file types are noted before the answer is decided, so a
    // cancelled request is recorded too.
    bool run(const Request& request, FNPath& out) override
    {
        modes.push_back(request.mode);
        titles.emplace_back(request.title ? request.title : u"");
        offered = request.fileTypes ? request.fileTypes->size() : 0;
        if (next.empty())
            return false;
        out = FNPath(String(next.c_str()), FPath::kFile);
        // A path is good for one request; the next one is cancelled unless the test sets another.
        next.clear();
        return true;
    }
    std::u16string next;
    std::vector<std::int32_t> modes;
    std::vector<std::u16string> titles;
    std::size_t offered = 0;
};

// The view is given only a name and a size, no class; the controller passed to buildTemplate
// supplies the viewer for it.
const char* const kEditorWindow = "<template name=\"editor\" size=\"0,0,300,200\">"
                                  "<view name=\"editView\" size=\"0,0,300,200\"/>"
                                  "</template>";
} // namespace

// The controller makes the viewer in its template, opens a chosen text file
// into it and saves the shown text under a new name, titling the window.
TEST(TextEditController, OpensAndSavesTextFilesInItsViewer)
{
    TempFolder temp;
    temp.write("notes.txt", "first line\r\nsecond line\r\n");
    ScriptedPaths paths;
    ViewTestHost host(320, 220);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kEditorWindow)) << wizard.getErrorText().text8();
    auto* controller = new UTextEditController(nullptr);
    UIViewBuilder builder(wizard);
    UView* view = builder.buildTemplate("editor", controller);
    ASSERT_TRUE(view);
    host.add(view);
    ASSERT_TRUE(controller->getViewer());
    // Without a stream the viewer still counts one line, as it does for an empty one.
    EXPECT_EQ(controller->getViewer()->countLines(), 1);

    // As a push button presses: its value at the maximum, as an edit, and
    // it stays there.
    auto press = [&](const char* name)
    {
        // Because the value stays at its maximum, a second press sets the number it already has.
        // The controller has to react to the edit itself, not to a changed number, which the
        // second "openFile" below depends on.
        UValue* button = controller->findValue(name);
        button->editIntValue(button->getMax());
        host.runIdle();
    };
    // Cancelled: nothing changes.
    press("openFile");
    EXPECT_EQ(controller->getStream(), nullptr);
    EXPECT_EQ(paths.offered, 1u);

    // The same button again.
    paths.next = temp.windows("notes.txt");
    press("openFile");
    ASSERT_TRUE(controller->getStream());
    // The line end after "second line" starts no third line.
    EXPECT_EQ(controller->getViewer()->countLines(), 2);
    EXPECT_EQ(temp.read("notes.txt"), "first line\r\nsecond line\r\n") << "opening leaves the file";
    // The title is the file name alone, although the dialog answered with a whole path.
    EXPECT_TRUE(host.window().getTitle().equals16(u"notes.txt"));

    paths.next = temp.windows("copy.txt");
    press("saveFile");
    EXPECT_EQ(temp.read("copy.txt"), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(host.window().getTitle().equals16(u"copy.txt"));
    // Three requests in order: the cancelled open, the open that got a path, and the save.
    EXPECT_EQ(paths.modes,
              std::vector<std::int32_t>({PathDialogService::kOpenFile, PathDialogService::kOpenFile,
                                         PathDialogService::kSaveFile}));
    EXPECT_EQ(paths.titles, std::vector<std::u16string>({u"Open File", u"Open File", u"Save File"}));
    controller->release();
}
