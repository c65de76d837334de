/*
 * Plays the part of the platform during a drag: OLE data objects made through the clipboard are
 * passed to a drop target by direct calls to DragEnter, DragOver, DragLeave and Drop. The target
 * turns screen points into view coordinates, looks for a view that takes the drag and wraps the
 * data in a current drag pack, which ends with the drop or the leave. Views that write to one
 * shared log show who was asked, in which order and at which point. DragEnter has to come first,
 * as the other calls depend on the pack it creates.
 */
#include "base/sharedref.h"
#include "files/fpath.h"
#include "platform/win32.h"
#include "platform/win32/processclipboard.h"
#include "ui/shell/idatasource.h"
#include "ui/shell/oledroptarget.h"
#include "ui/shell/udragpack.h"
#include "ui/shell/upanel.h"
#include "ui/controls/utextdisplay.h"
#include "ui/values/ustringvalue.h"
#include "windowtest.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Records the drag operations that reach it, with the point in its own
// coordinates; it takes a drag when told to and answers a drop with 2 (copied).
class DropView : public UView
{
public:
    DropView(const Rect& frame, std::string name, std::vector<std::string>& log, bool takes)
        : UView(frame), name(std::move(name)), log(log), takes(takes)
    {
    }
    // The answer steers the search: false sends the drag on to the view behind, true makes this
    // view the target.
    bool onDragEnter(Point& local, CmObject*) override
    {
        record("enter", local);
        return takes;
    }
    bool onDragOver(Point& local, CmObject*) override
    {
        record("over", local);
        return true;
    }
    bool onDragLeave(Point&, CmObject*) override
    {
        log.push_back(name + " leave");
        return true;
    }
    // The paths are copied out here because the pack is gone once the drop is over. The loop
    // condition also covers a pack without a data source.
    std::int32_t onDrop(Point& local, CmObject* data) override
    {
        record("drop", local);
        auto* pack = static_cast<UDragPack*>(data);
        EXPECT_TRUE(pack->isExternal());
        IDataSource* source = pack->getData();
        for (std::int32_t i = 0; source && i < source->countFiles(); ++i)
        {
            String path;
            source->getFile(i)->getFullPath(path);
            dropped.emplace_back(path.text16());
        }
        firstObjectIsPath = pack->getObject(0, "FPath") != nullptr;
        return 2;
    }

    std::string name;
    // Belongs to the fixture and is shared by its views, so calls to different views are kept in
    // one order. It must outlive them.
    std::vector<std::string>& log;
    bool takes;
    std::vector<std::u16string> dropped;
    bool firstObjectIsPath = false;

private:
    void record(const char* what, const Point& local)
    {
        log.push_back(name + " " + what + " " + std::to_string(local.x) + "," + std::to_string(local.y));
    }
};

// A data object as another program offers it: a dropped-file list.
IDataObject* filesFromOutside(const std::u16string& names)
{
    // The first field is the offset of the names, which follow directly after the header. The last
    // one says that they are wide characters.
    const DROPFILES header{sizeof(DROPFILES), POINT{0, 0}, FALSE, TRUE};
    // Each path in the names already ends in a zero, and the one added here closes the list. For
    // 30 units of names that makes (30 + 1) * 2 = 62 bytes after the header.
    std::vector<BYTE> bytes(sizeof header + (names.size() + 1) * 2);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, names.c_str(), (names.size() + 1) * 2);
    OpenClipboard(nullptr);
    EmptyClipboard();
    // From here on the clipboard owns the block. The data object is then fetched from the
    // platform, so the drop target meets what it would get from another program. The caller has to
    // release it.
    SetClipboardData(CF_HDROP, win32::globalBlockOf(bytes.data(), bytes.size()));
    CloseClipboard();
    IDataObject* data = nullptr;
    OleGetClipboard(&data);
    win32::clipboardEmpty();
    return data;
}

// A data object as another program offers it: a text.
IDataObject* textFromOutside(const std::u16string& text)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, win32::globalBlockOf(text.c_str(), (text.size() + 1) * 2));
    CloseClipboard();
    IDataObject* data = nullptr;
    OleGetClipboard(&data);
    win32::clipboardEmpty();
    return data;
}

// A panel at 100, 100 on the screen: "back" fills it and takes drags,
// "front" lies on it at 10, 10 and refuses them.
class DragPackTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = new UPanel(Rect(100, 100, 300, 300), 0, nullptr);
        back = new DropView(Rect(0, 0, 200, 200), "back", log, true);
        // Covers 10 to 60 of the back view in both directions. The screen point 120, 120 is thus
        // 20, 20 in the back view and 10, 10 in this one.
        front = new DropView(Rect(10, 10, 60, 60), "front", log, false);
        back->addView(front);
        window->addView(back);
        window->show();
        // The length is given because the string has zeros inside and would otherwise end after
        // the first path: two paths of 14 characters, each with its zero, make 30.
        data = filesFromOutside(std::u16string(u"C:\\Songs\\a.syx\0C:\\Songs\\b.syx\0", 30));
    }
    void TearDown() override
    {
        data->Release();
        window->closeNow();
        WindowTest::TearDown();
    }

    std::vector<std::string> log;
    UPanel* window = nullptr;
    DropView* back = nullptr;
    DropView* front = nullptr;
    IDataObject* data = nullptr;
};

} // namespace

TEST_F(DragPackTest, FilesDroppedFromOutsideReachTheViewThatTakesThem)
{
    SharedRef<OleDropTarget> target(new OleDropTarget(window));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{120, 120}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY) << "a drag from outside always copies";
    ASSERT_NE(UDragPack::getCurrent(), nullptr);
    EXPECT_EQ(UDragPack::getCurrent()->getTargetView(), back);

    // The parameter carries the allowed effects in and the chosen one out, so it has to be filled
    // again before the next call.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL, POINTL{150, 160}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    ASSERT_EQ(target->Drop(data, 0, POINTL{150, 160}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);

    // The front view is asked first and refuses, so the back view is asked and at once gets an
    // over at the same point. The later point 50,60 lies just below the front view, which ends at
    // 60, so that view is not asked again. The drop is followed by a leave.
    const std::vector<std::string> expected = {"front enter 10,10", "back enter 20,20", "back over 20,20",
                                               "back over 50,60",   "back drop 50,60",  "back leave"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(back->dropped, (std::vector<std::u16string>{u"C:\\Songs\\a.syx", u"C:\\Songs\\b.syx"}));
    EXPECT_TRUE(back->firstObjectIsPath) << "the files also come as objects";
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << "the pack of a drag from outside goes with the drop";
}

TEST_F(DragPackTest, ADragThatLeavesTellsTheViewAndEndsItsPack)
{
    SharedRef<OleDropTarget> target(new OleDropTarget(window));
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(0, POINTL{120, 120}, &effect), E_UNEXPECTED) << "no drag is current";
    EXPECT_EQ(target->DragLeave(), E_UNEXPECTED);
    ASSERT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{150, 150}, &effect), S_OK);
    ASSERT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(log.back(), "back leave");
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);

    // Outside every view that takes it, the drag gives no effect.
    back->takes = false;
    log.clear();
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{250, 250}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    ASSERT_EQ(target->Drop(data, 0, POINTL{250, 250}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // The view that refused hears of neither the drop nor a leave. Its point is 250 - 100 = 150 in
    // both directions.
    EXPECT_EQ(log, (std::vector<std::string>{"back enter 150,150"}));
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

// A text display that takes drops gets the dropped text as its value's;
// one that does not, or a drag without text, leaves the value alone.
TEST_F(DragPackTest, TextDroppedOnATextDisplaySetsItsValue)
{
    struct Case
    {
        const char* name;
        std::uint32_t style;
        bool text;
        DWORD effect;
        const char16_t* shown;
    };
    // With the back view refusing too, a copy effect in the cases below can come from the text
    // display alone.
    back->takes = false;
    const Case cases[] = {
        {"takes drops, text", UTextDisplay::kAcceptsDrop, true, DROPEFFECT_COPY, u"Port 2"},
        {"takes drops, files only", UTextDisplay::kAcceptsDrop, false, DROPEFFECT_NONE, u"Port 1"},
        {"takes no drops", 0, true, DROPEFFECT_NONE, u"Port 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<UStringValue> value(new UStringValue(u"Port 1"));
        // The drag point 210, 210 is 110, 110 in the back view, which lies inside this rectangle
        // and clear of the front view.
        auto* display = new UTextDisplay(Rect(100, 100, 190, 120), c.style, value, nullptr);
        back->addView(display);
        IDataObject* dragged = c.text ? textFromOutside(u"Port 2") : data;
        SharedRef<OleDropTarget> target(new OleDropTarget(window));
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        ASSERT_EQ(target->DragEnter(dragged, MK_LBUTTON, POINTL{210, 210}, &effect), S_OK);
        ASSERT_EQ(target->Drop(dragged, 0, POINTL{210, 210}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        String shown;
        value->toString(shown);
        EXPECT_EQ(std::u16string(shown.text16()), c.shown);
        // The text object is made for this case and released here. The file object belongs to the
        // fixture, which releases it in TearDown.
        if (c.text)
            dragged->Release();
        // Taken out after each case so that the next display does not lie on top of this one. The
        // view is then released by hand, as the parent no longer holds it.
        back->removeView(display);
        display->release();
    }
}
