/*
 * Checks the process's own clipboard, its global memory blocks, the OLE data object route and the
 * reading of dropped file names through the public Win32 calls. Content goes in either as ready
 * blocks or as a data object that is asked for its text later, and comes out through
 * GetClipboardData, OleGetClipboard or win32::clipboardText. The clipboard is one state shared by
 * the tests, so their fixture empties it after each of them. Reading and changing content by
 * handle needs the clipboard open on the calling thread, which is why opening and closing frame
 * those steps.
 */
#include "platform/win32.h"
#include "platform/win32/comobject.h"
#include "platform/win32/processclipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The size counts the terminator and is in bytes: u"kept" makes a block of (4 + 1) * 2 = 10 bytes.
HGLOBAL blockOfText(const std::u16string& text)
{
    return win32::globalBlockOf(text.c_str(), (text.size() + 1) * 2);
}

// One byte per character plus the terminator, so "abc" makes a block of 4 bytes.
HGLOBAL blockOfText(const std::string& text)
{
    return win32::globalBlockOf(text.c_str(), text.size() + 1);
}

// The result is a vector of its own, so a test can still compare it after CloseClipboard or after
// the block is released.
std::vector<BYTE> bytesOf(HANDLE block)
{
    return win32::globalBytesOf(block);
}

// Puts the blocks on the clipboard as one content.
void putOnClipboard(std::initializer_list<std::pair<UINT, HGLOBAL>> blocks)
{
    // An ASSERT that fails here leaves only this helper. The calling test goes on, so its own
    // checks have to notice that the content is not there.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // A successful SetClipboardData returns the handle it was given and takes over the block, so
    // nothing here frees the blocks. An empty list just leaves the clipboard empty.
    for (const auto& [format, block] : blocks)
        ASSERT_EQ(SetClipboardData(format, block), block);
    ASSERT_TRUE(CloseClipboard());
}

// Lists 16-bit text alone.
class TextFormatList final : public ComObject<ComFace<IEnumFORMATETC, IID_IEnumFORMATETC>>
{
public:
    HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override
    {
        // There is a single entry, so at most one is given however many are asked for. A first
        // Next(4) gives 1 and returns S_FALSE, a first Next(1) gives 1 and returns S_OK, and a
        // second Next(1) gives 0 and returns S_FALSE.
        const ULONG given = (count > 0 && !done) ? 1 : 0;
        if (given)
            out[0] = FORMATETC{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Stays set once the entry was given. A call with a count of 0 does not use the entry up.
        done = done || given;
        // The count is optional for the caller, so it is written only when there is a place for
        // it.
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override
    {
        done = false;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
    bool done = false;
};

// A data object that renders 16-bit text and counts its renderings.
class TextObject final : public IDataObject
{
public:
    explicit TextObject(std::u16string text) : text(std::move(text)) {}

    // The pointer handed out carries a reference of its own, which the receiver has to release. A
    // refused interface gives null in *object.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject)
        {
            AddRef();
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // Reaching zero deletes nothing, because the tests keep these objects on their stack. The
    // count is only there to be compared.
    ULONG Release() override { return --references; }
    // Only the format number is looked at. Each call makes a new block, and with no release object
    // in the medium the receiver has to free it, so a second call would show up in renderings.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format->cfFormat != CF_UNICODETEXT)
            return DV_E_FORMATETC;
        ++renderings;
        *medium = STGMEDIUM{TYMED_HGLOBAL, blockOfText(text), nullptr};
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_UNICODETEXT ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override
    {
        *out = new TextFormatList;
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    std::u16string text;
    // The 1 stands for the test that owns the object. A count of 2 therefore means that one other
    // holder, the clipboard, has it.
    ULONG references = 1;
    int renderings = 0;
};

class Clipboard : public ::testing::Test
{
protected:
    // The locals of the test body are already gone here. A test that offers a TextObject therefore
    // has to get it off the clipboard itself, by new content or by a flush.
    void TearDown() override
    {
        OleSetClipboard(nullptr);
        win32::clipboardEmpty();
    }
};

} // namespace

TEST(GlobalMemory, BlocksCountTheirLocksAndStaleHandlesFail)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
    auto* first = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0] | first[1] | first[2] | first[3], 0) << "new blocks are zero-filled";
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_TRUE(GlobalUnlock(block)) << "one lock is left";
    // FALSE has two meanings that only the last error tells apart: the count just reached zero, or
    // there was no lock to undo. Here the two locks go 2, 1, 0, and the third unlock is the one
    // that fails.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    // GlobalFree returns null on success and the handle itself on failure, the reverse of what
    // most calls do.
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    // An old handle kept by mistake must not reach a newer block of the same size, so the freed
    // value may not come back.
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_NE(next, block) << "handles are not used twice";
    GlobalFree(next);
}

TEST_F(Clipboard, EachTextFormatIsReadInTheOtherWidthToo)
{
    // "Grüße" in the system code page is one byte per character.
    const std::u16string wide = u"Gr\u00FC\u00DFe";
    // The literal is split because a hexadecimal escape takes all hex digits that follow, and the
    // e would become part of \xDF.
    const std::string narrow = "Gr\xFC\xDF"
                               "e";
    // Only one of the two formats is stored in each round, so the other one has to be converted
    // from it.
    for (UINT given : {CF_UNICODETEXT, CF_TEXT})
    {
        SCOPED_TRACE(given);
        putOnClipboard({{given, given == CF_TEXT ? blockOfText(narrow) : blockOfText(wide)}});
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

        ASSERT_TRUE(OpenClipboard(nullptr));
        // The handles stay the clipboard's property, so the bytes are copied out while it is open
        // and nothing is freed.
        const std::vector<BYTE> eight = bytesOf(GetClipboardData(CF_TEXT));
        const std::vector<BYTE> sixteen = bytesOf(GetClipboardData(CF_UNICODETEXT));
        EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
        CloseClipboard();
        EXPECT_EQ(std::string(eight.begin(), eight.end()), narrow + '\0');
        // Five characters and the terminator make 12 bytes here and 6 in the 8-bit block. The
        // exact size shows that conversion adds no padding.
        ASSERT_EQ(sixteen.size(), (wide.size() + 1) * 2);
        EXPECT_EQ(std::memcmp(sixteen.data(), wide.c_str(), sixteen.size()), 0);
        EXPECT_EQ(win32::clipboardText(), wide) << "the edit controls paste the same text";
    }
}

TEST_F(Clipboard, OnlyTheThreadThatOpenedItChangesOrReadsIt)
{
    putOnClipboard({{CF_UNICODETEXT, blockOfText(u"kept")}});
    // putOnClipboard has closed the clipboard again, so both this read and the EmptyClipboard
    // below must fail. The text read at the end shows that the refused call removed nothing.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starts as true, so the check passes only if the thread really got a refusal. The join comes
    // before the read, and the clipboard stays open on this thread meanwhile.
    bool otherOpened = true;
    std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(otherOpened);
    EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_EQ(win32::clipboardText(), u"kept");
}

TEST_F(Clipboard, RegisteredFormatNamesIgnoreCase)
{
    const UINT rich = RegisterClipboardFormatW(u"Rich Text Format");
    // Registered formats are numbered from 0xC000 up, away from the predefined ones.
    EXPECT_GE(rich, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"RICH TEXT FORMAT"), rich);
    EXPECT_NE(RegisterClipboardFormatW(u"Another Format"), rich);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
    WCHAR name[8] = {};
    // Eight units hold seven characters and the terminator, and the result counts the characters
    // only.
    EXPECT_EQ(GetClipboardFormatNameW(rich, name, 8), 7);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), u"Rich Te");
    // Predefined formats have no registered name, so the result is 0.
    EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 8), 0);
}

TEST_F(Clipboard, AnOleDataObjectRendersOnFirstRequestAndLeavesWithTheNextContent)
{
    TextObject object(u"from the object");
    ASSERT_EQ(OleSetClipboard(&object), S_OK);
    EXPECT_EQ(object.references, 2u);
    EXPECT_EQ(OleIsCurrentClipboard(&object), S_OK);
    IDataObject* current = nullptr;
    ASSERT_EQ(OleGetClipboard(&current), S_OK);
    EXPECT_EQ(current, &object) << "the object itself, for a paste inside the process";
    // OleGetClipboard added a reference for the caller. Without this release the count could not
    // fall back to 1 later.
    current->Release();

    EXPECT_EQ(object.renderings, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The object offers 16-bit text only, so the 8-bit request makes it render that and converts
    // the result. The two later reads use the same block, which keeps renderings at 1.
    const std::vector<BYTE> eight = bytesOf(GetClipboardData(CF_TEXT));
    EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_EQ(std::string(eight.begin(), eight.end()), std::string("from the object") + '\0');
    EXPECT_EQ(win32::clipboardText(), u"from the object");
    EXPECT_EQ(object.renderings, 1) << "the rendered block is kept";

    win32::setClipboardText(u"typed");
    EXPECT_EQ(object.references, 1u) << "new content lets the object go";
    EXPECT_EQ(OleIsCurrentClipboard(&object), S_FALSE);
    EXPECT_EQ(win32::clipboardText(), u"typed");
}

TEST_F(Clipboard, FlushingKeepsTheRenderedContentWithoutTheObject)
{
    TextObject object(u"lasting");
    // Opens, empties and closes the clipboard, so the object starts from no content.
    putOnClipboard({});
    ASSERT_EQ(OleSetClipboard(&object), S_OK);
    // Asking whether a format is available must not render it, and the 8-bit text counts as
    // available through the 16-bit one.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(object.renderings, 0);
    // Flushing renders what was still only promised and then drops the reference, so the text no
    // longer depends on the object.
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(object.renderings, 1);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(OleIsCurrentClipboard(&object), S_FALSE);
    EXPECT_EQ(win32::clipboardText(), u"lasting");
}

TEST_F(Clipboard, OleGetClipboardOffersTheHeldBlocksAsCopies)
{
    // The CF_HDROP block is three plain bytes without a header or terminator. That is enough,
    // since this test only copies it.
    putOnClipboard({{CF_TEXT, blockOfText(std::string("abc"))}, {CF_HDROP, win32::globalBlockOf("xyz", 3)}});
    IDataObject* data = nullptr;
    ASSERT_EQ(OleGetClipboard(&data), S_OK);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[4] = {};
    ULONG fetched = 0;
    // Four are asked for and two exist, hence S_FALSE. CF_UNICODETEXT is not listed although it
    // could be converted from the held CF_TEXT.
    EXPECT_EQ(formats->Next(4, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(listed[0].cfFormat, CF_TEXT);
    EXPECT_EQ(listed[1].cfFormat, CF_HDROP);
    formats->Release();

    FORMATETC wanted{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&wanted, &medium), S_OK);
    const std::vector<BYTE> bytes = bytesOf(medium.hGlobal);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xyz");
    // Frees the block that GetData handed out and clears the medium. The read from the clipboard
    // at the end shows that this was a copy.
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.hGlobal, nullptr);
    wanted.cfFormat = CF_DIB;
    EXPECT_EQ(data->QueryGetData(&wanted), DV_E_FORMATETC);
    data->Release();

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(GetClipboardData(CF_HDROP), nullptr) << "the clipboard keeps its own block";
    CloseClipboard();
}

TEST(DroppedFiles, NamesAreReadWithinTheBlockOnly)
{
    // Builds a block of header and names. The offset counts from the start of the block, and the
    // header takes 20 bytes, so 20 puts the names right behind it.
    const auto dropOf = [](DWORD offset, BOOL wide, const std::vector<BYTE>& names)
    {
        DROPFILES header{offset, POINT{0, 0}, FALSE, wide};
        std::vector<BYTE> bytes(sizeof header);
        std::memcpy(bytes.data(), &header, sizeof header);
        bytes.insert(bytes.end(), names.begin(), names.end());
        return reinterpret_cast<HDROP>(win32::globalBlockOf(bytes.data(), bytes.size()));
    };
    const auto wideNames = [](const std::u16string& names)
    {
        std::vector<BYTE> bytes(names.size() * 2);
        std::memcpy(bytes.data(), names.data(), bytes.size());
        return bytes;
    };
    struct Case
    {
        const char* what;
        HDROP drop;
        std::vector<std::u16string> expected;
    };
    // The lengths are given because a string made from a plain pointer would end at the first
    // zero. In the cut-off case, 15 units are 8 for the first name, 1 terminator and 6 for
    // "C:\cut", so the last name has no terminator and is not counted.
    const Case cases[] = {
        {"two wide names",
         dropOf(20, TRUE, wideNames(std::u16string(u"C:\\a.syx\0C:\\Folder\0\0", 21))),
         {u"C:\\a.syx", u"C:\\Folder"}},
        {"8-bit names", dropOf(20, FALSE, {'x', '\0', 'y', 'z', '\0', '\0'}), {u"x", u"yz"}},
        {"a last name cut off by the block's end",
         dropOf(20, TRUE, wideNames(std::u16string(u"C:\\whole\0C:\\cut", 15))),
         {u"C:\\whole"}},
        {"names said to start beyond the block", dropOf(4000, TRUE, wideNames(u"C:\\x")), {}},
        {"names said to start inside the header", dropOf(4, TRUE, wideNames(u"C:\\x")), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The index 0xFFFFFFFF asks for the number of names instead of a name.
        ASSERT_EQ(DragQueryFileW(c.drop, 0xFFFFFFFF, nullptr, 0), c.expected.size());
        for (UINT i = 0; i < c.expected.size(); ++i)
        {
            WCHAR name[MAX_PATH] = {};
            // Without a buffer the call returns the length of the name, terminator not counted.
            // The copying call below has to return the same number.
            EXPECT_EQ(DragQueryFileW(c.drop, i, nullptr, 0), c.expected[i].size());
            EXPECT_EQ(DragQueryFileW(c.drop, i, name, MAX_PATH), c.expected[i].size());
            EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), c.expected[i]);
        }
        EXPECT_EQ(DragQueryFileW(c.drop, static_cast<UINT>(c.expected.size()), nullptr, 0), 0u);
        GlobalFree(reinterpret_cast<HGLOBAL>(c.drop));
    }
    // A short buffer gets the start of the name, terminated.
    HDROP drop = dropOf(20, TRUE, wideNames(std::u16string(u"C:\\long name\0\0", 14)));
    // Filled with question marks so that the terminator must come from the call. Of the 12
    // characters, 3 fit in front of it.
    WCHAR shortName[4] = {u'?', u'?', u'?', u'?'};
    EXPECT_EQ(DragQueryFileW(drop, 0, shortName, 4), 3u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(shortName)), u"C:\\");
    GlobalFree(reinterpret_cast<HGLOBAL>(drop));
}
