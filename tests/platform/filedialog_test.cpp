/*
 * Runs the common file dialogs and the folder browser against a temporary folder tree, and checks
 * the shell's item lists. The dialogs are modal, so a test sets up a Script of steps before the
 * call; the steps press keys and type while the dialog is running, and lambdas among them read the
 * windows in front. What those lambdas store, and what the dialog wrote into the caller's record,
 * is compared after the call has returned. The key sequences count positions in the listed
 * folders, so they depend on exactly which files exist.
 */
#include "dialogscript.h"
#include "platform/win32/comobject.h"
#include "tempfolder.h"
#include "windowtesting.h"

using namespace windowtesting;
using namespace dialogscript;

namespace
{

// The folder of the tests: two sound files and a text in a sub-folder, and a file at the top.
struct Files
{
    // The contents are mere placeholders; names and places are what matter. A further visible
    // entry would shift the rows that the arrow keys walk through, so a test needing more files
    // adds them to its own copy of the tree.
    Files()
    {
        folder.write("sub/song.wav", "RIFF");
        folder.write("sub/loop.aif", "FORM");
        folder.write("sub/notes.txt", "text");
        folder.write("top.wav", "RIFF");
        // Hidden: the dialog lists neither.
        folder.write(".cache/old.wav", "RIFF");
        folder.write(".draft.wav", "RIFF");
    }
    TempFolder folder;
};

// Labels and patterns alternate, each ended by a null; the literal's own terminator supplies the
// second null that closes the list. Choices are numbered from 1: the wave files, all sounds, any
// type.
const char16_t kFilter[] = u"Wave (.wav)\0*.wav\0All Sounds\0*.wav;*.aif\0Any Type (*.*)\0*.*\0";

// Bundles the dialog's record with the memory it points into. The record holds addresses of this
// object's own members, so a copy would still point into the original; the object must also
// outlive the dialog call.
struct OpenRecord
{
    explicit OpenRecord(const std::u16string& start, DWORD flags = OFN_FILEMUSTEXIST | OFN_EXPLORER)
    {
        initial = start;
        record.lStructSize = sizeof record;
        record.lpstrFilter = reinterpret_cast<LPCWSTR>(kFilter);
        record.nFilterIndex = 1;
        record.lpstrFile = name;
        // Equal to the length of the name array. Tests lower it to claim a smaller buffer while
        // the real one stays large.
        record.nMaxFile = 261;
        record.lpstrInitialDir = reinterpret_cast<LPCWSTR>(initial.c_str());
        record.Flags = flags;
    }
    // Stops at the first null, so it suits a single path; of a list of several files it would
    // return only the folder.
    std::u16string chosen() const { return reinterpret_cast<const char16_t*>(name); }
    std::u16string initial;
    WCHAR name[261] = {};
    OPENFILENAMEW record{};
};

// What the message box in front says (its caption and its text), read from
// the active window; empty when that is no message box.
struct Told
{
    std::u16string caption;
    std::u16string text;
};

// Meant to be called from a script step, while the box is the active window. The text is taken
// from the box's first child, so it relies on the message being that child.
Told messageBoxInFront()
{
    Told told;
    HWND box = GetActiveWindow();
    WCHAR text[512] = {};
    GetClassNameW(box, text, 512);
    if (std::u16string(reinterpret_cast<const char16_t*>(text)) != u"QfMessageBox")
        return told;
    GetWindowTextW(box, text, 512);
    told.caption = reinterpret_cast<const char16_t*>(text);
    GetWindowTextW(GetWindow(box, GW_CHILD), text, 512);
    told.text = reinterpret_cast<const char16_t*>(text);
    return told;
}

// The name field of the dialog in front: whether it has the keyboard, its
// text, and the part of it selected.
struct NameField
{
    bool focused = false;
    std::u16string text;
    // A start behind the end is no selection a field would report. If the field is not found,
    // these values stay and the check for a start of 0 fails.
    DWORD start = 1, end = 0;
};

NameField nameFieldInFront()
{
    NameField read;
    HWND field = GetDlgItem(GetActiveWindow(), edt1);
    // The field is tested first because GetFocus may return null as well, and a missing field
    // would then count as focused.
    read.focused = field && GetFocus() == field;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&read.start), reinterpret_cast<LPARAM>(&read.end));
    WCHAR text[MAX_PATH] = {};
    GetWindowTextW(field, text, MAX_PATH);
    read.text = reinterpret_cast<const char16_t*>(text);
    return read;
}

} // namespace

using FileDialogs = WindowTest;

// The first Down moves from "..\" to "sub\", and Return opens it. In there the wave filter leaves
// song.wav as the only file, so the second Down reaches it and Return chooses it.
TEST_F(FileDialogs, AFileIsChosenWithTheKeyboardAlone)
{
    Files files;
    OpenRecord open(files.folder.windows());
    // The list shows "..\", "sub\" and top.wav; Shift+Tab leads from the name field into it.
    Script script(
        {shift(true), key(VK_TAB), shift(false), key(VK_DOWN), key(VK_RETURN), key(VK_DOWN), key(VK_RETURN)});
    ASSERT_TRUE(GetOpenFileNameW(&open.record));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(open.chosen(), files.folder.windows("sub\\song.wav"));
    EXPECT_EQ(open.record.nFilterIndex, 1u);
    // The offset is the number of characters before the file's name, the extension's the number
    // before the letters that follow the point.
    EXPECT_EQ(open.record.nFileOffset, files.folder.windows("sub\\").size());
    EXPECT_EQ(open.record.nFileExtension, files.folder.windows("sub\\song.").size());
}

// The texts of a list box, top first.
std::vector<std::u16string> entriesOf(HWND list)
{
    std::vector<std::u16string> entries;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        // LB_GETTEXTLEN does not count the terminator that LB_GETTEXT writes, so the string is
        // made one longer and then shortened again.
        std::u16string text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        entries.push_back(text);
    }
    return entries;
}

TEST_F(FileDialogs, HiddenFoldersAndFilesAreNotListed)
{
    Files files;
    OpenRecord open(files.folder.windows());
    // With a filter that matches everything, a missing entry can only have been left out for being
    // hidden.
    open.record.nFilterIndex = 3; // any type
    std::vector<std::u16string> listed;
    // The list exists only while the dialog is open, so it is read in a step; Escape then cancels,
    // which makes the call return FALSE.
    Script script({[&] { listed = entriesOf(GetDlgItem(GetActiveWindow(), lst1)); }, key(VK_ESCAPE)});
    EXPECT_FALSE(GetOpenFileNameW(&open.record));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"..\\", u"sub\\", u"top.wav"}));
}

// Starts each row with a new record, because the dialog writes the chosen path and the filter
// number back into it.
TEST_F(FileDialogs, TypedNamesOpenFoldersChooseFilesAndFilter)
{
    Files files;
    struct Case
    {
        const char* what;
        std::vector<Script::Step> steps;
        BOOL answer;
        std::string chosen; // in the test folder
        DWORD filterIndex;
    };
    // In "another type", Tab leads from the name field to the type list, where Down picks filter
    // 2. Two Shift+Tab go back over the name field into the file list, and Down reaches loop.aif
    // below "..\". In the last row, "sub\notes.txt" can be found only if Backspace has really gone
    // up to the top folder; the typed pattern leaves the filter number at 1.
    const Case cases[] = {
        {"a relative path", {type(u"sub\\song.wav"), key(VK_RETURN)}, TRUE, "sub\\song.wav", 1},
        {"a folder, then a name in it",
         {type(u"sub"), key(VK_RETURN), type(u"loop.aif"), key(VK_RETURN)},
         TRUE,
         "sub\\loop.aif",
         1},
        // In the list, Backspace goes up and the type list filters: "All Sounds" shows loop.aif first.
        {"another type",
         {type(u"sub"), key(VK_RETURN), key(VK_TAB), key(VK_DOWN), shift(true), key(VK_TAB), key(VK_TAB),
          shift(false), key(VK_DOWN), key(VK_RETURN)},
         TRUE,
         "sub\\loop.aif",
         2},
        {"a typed pattern filters, backspace goes up",
         {type(u"sub"), key(VK_RETURN), type(u"*.txt"), key(VK_RETURN), shift(true), key(VK_TAB),
          shift(false), key(VK_BACK), key(VK_TAB), type(u"sub\\notes.txt"), key(VK_RETURN)},
         TRUE,
         "sub\\notes.txt",
         1},
    };
    for (const Case& test : cases)
    {
        OpenRecord open(files.folder.windows());
        Script script(test.steps);
        EXPECT_EQ(GetOpenFileNameW(&open.record), test.answer) << test.what;
        EXPECT_TRUE(script.finished()) << test.what;
        if (test.answer)
        {
            EXPECT_EQ(open.chosen(), files.folder.windows(test.chosen)) << test.what;
            EXPECT_EQ(open.record.nFilterIndex, test.filterIndex) << test.what;
        }
        else
            EXPECT_EQ(CommDlgExtendedError(), 0u) << test.what; // cancelled, not failed
    }
}

TEST_F(FileDialogs, SavingAddsTheDefaultExtensionAndTooSmallABufferFails)
{
    Files files;
    // The file is written only so that the folder "take.2" exists.
    files.folder.write("take.2/keep.txt", "x");
    const struct
    {
        std::u16string typed;
        std::string chosen;
    } cases[] = {
        {u"new", "new.wav"},
        {u"new.aif", "new.aif"},
        // A point in a folder's name is no extension of the file's.
        {u"take.2\\new", "take.2\\new.wav"},
    };
    for (const auto& c : cases)
    {
        // OFN_FILEMUSTEXIST is left out, since the names to save under do not exist yet. The
        // dialog only returns a path and creates no file.
        OpenRecord save(files.folder.windows(), OFN_EXPLORER);
        save.record.lpstrDefExt = u"wav";
        Script script({type(c.typed), key(VK_RETURN)});
        ASSERT_TRUE(GetSaveFileNameW(&save.record)) << c.chosen;
        EXPECT_EQ(save.chosen(), files.folder.windows(c.chosen));
    }

    // The owner is disabled while the dialog runs and enabled after.
    RecordingClass c(u"Owner");
    HWND owner = c.create(u"Owner", WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    OpenRecord small(files.folder.windows());
    small.record.hwndOwner = owner;
    // Far less than any path in the test folder needs, so the dialog has to fail after the name
    // has been accepted.
    small.record.nMaxFile = 5;
    bool ownerDisabled = false;
    {
        // The owner's state is read from inside the dialog; by the time the call returns it is
        // enabled again.
        Script script({[&] { ownerDisabled = !IsWindowEnabled(owner); }, type(u"top.wav"), key(VK_RETURN)});
        EXPECT_FALSE(GetOpenFileNameW(&small.record));
    }
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The error belongs to the latest common dialog call, so it must be read before another dialog
    // is opened.
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this error the first character of the buffer holds the size required: the length of the
    // path plus one for its terminator.
    EXPECT_EQ(static_cast<std::size_t>(small.name[0]), files.folder.windows("top.wav").size() + 1);
}

TEST_F(FileDialogs, SavingIntoAFolderThatIsNotThereIsRefusedAndTheNameLeftToCorrect)
{
    Files files;
    // The first two rows name a folder that does not exist, relative and absolute. The third uses
    // an existing file as if it were a folder, and is expected to be refused with the same
    // message.
    const struct
    {
        const char* what;
        std::u16string typed;
    } cases[] = {
        {"a relative folder", u"missing\\new.wav"},
        {"an absolute folder", files.folder.windows("missing\\new.wav")},
        {"a file taken for a folder", u"top.wav\\new.wav"},
    };
    for (const auto& c : cases)
    {
        OpenRecord save(files.folder.windows(), OFN_EXPLORER);
        Told told;
        NameField left;
        // The user is told, and once the message is closed the dialog is
        // still open: the name is in the field, all of it selected.
        Script script({type(c.typed), key(VK_RETURN), [&] { told = messageBoxInFront(); }, key(VK_RETURN),
                       [&] { left = nameFieldInFront(); }, key(VK_ESCAPE)});
        // The refusal alone does not end the dialog. FALSE comes from the Escape in the last step,
        // which is why the extended error is 0, as for any cancelled dialog.
        EXPECT_FALSE(GetSaveFileNameW(&save.record)) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
        EXPECT_EQ(told.caption, u"Save As") << c.what;
        // The message repeats the name just as it was typed, and does not complete a relative one
        // to a full path.
        EXPECT_EQ(told.text, c.typed + u"\nPath does not exist.\nCheck the path and try again.") << c.what;
        EXPECT_TRUE(left.focused) << c.what;
        EXPECT_EQ(left.text, c.typed) << c.what;
        EXPECT_EQ(left.start, 0u) << c.what;
        EXPECT_EQ(left.end, c.typed.size()) << c.what;
        // A refused name must not reach the caller's buffer.
        EXPECT_EQ(save.name[0], 0) << c.what;
    }
    // Asking for a path in a missing folder must not create that folder.
    EXPECT_FALSE(files.folder.exists("missing"));
}

// Open on a name that is not there tells the user which name and that no
// such file (or folder) exists, and leaves the dialog open with the name
// selected in its field to be corrected; the corrected name then opens.
TEST_F(FileDialogs, OpeningANameThatIsNotThereIsToldAndTheNameLeftToCorrect)
{
    Files files;
    // The expected message has a member of its own because it may differ from what was typed: of
    // the two quoted names in the last row, it mentions only the one that is missing.
    const struct
    {
        const char* what;
        DWORD flags;
        std::u16string typed;
        std::u16string told;
    } cases[] = {
        {"a missing file", OFN_FILEMUSTEXIST | OFN_EXPLORER, u"nothing.wav",
         u"nothing.wav\nFile not found.\nCheck the file name and try again."},
        {"a file in a missing folder", OFN_FILEMUSTEXIST | OFN_EXPLORER, u"missing\\song.wav",
         u"missing\\song.wav\nPath does not exist.\nCheck the path and try again."},
        {"a missing file among several", OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ALLOWMULTISELECT,
         u"\"top.wav\" \"nothing.wav\"", u"nothing.wav\nFile not found.\nCheck the file name and try again."},
    };
    for (const auto& c : cases)
    {
        OpenRecord open(files.folder.windows(), c.flags);
        Told told;
        NameField left;
        // Typing "top.wav" gives a valid name only because the rejected text is still fully
        // selected and gets replaced. Had the selection been lost, the two would run together and
        // the dialog would not return TRUE.
        Script script({type(c.typed), key(VK_RETURN), [&] { told = messageBoxInFront(); }, key(VK_RETURN),
                       [&] { left = nameFieldInFront(); }, type(u"top.wav"), key(VK_RETURN)});
        EXPECT_TRUE(GetOpenFileNameW(&open.record)) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(told.caption, u"Open") << c.what;
        EXPECT_EQ(told.text, c.told) << c.what;
        EXPECT_TRUE(left.focused) << c.what;
        EXPECT_EQ(left.text, c.typed) << c.what;
        EXPECT_EQ(left.start, 0u) << c.what;
        EXPECT_EQ(left.end, c.typed.size()) << c.what;
        // The last row allows several files, yet one name typed without quotes still comes back as
        // a plain path.
        EXPECT_EQ(open.chosen(), files.folder.windows("top.wav")) << c.what;
    }
}

// CDM_GETSPEC, CDM_GETFILEPATH and CDM_GETFOLDERPATH answer the characters
// the text needs with its terminator, and copy it only into a buffer that
// holds all of that: one character less leaves the buffer as it was.
TEST_F(FileDialogs, TheDialogsTextsAreCopiedOnlyWhereTheyFitWhole)
{
    // The dialog starts inside "sub", so the typed name alone is enough to fix all three expected
    // texts.
    Files files;
    const std::u16string sub = files.folder.windows("sub");
    const struct
    {
        const char* what;
        UINT message;
        std::u16string text;
    } asked[] = {
        {"the name", CDM_GETSPEC, u"song.wav"},
        {"the path", CDM_GETFILEPATH, sub + u"\\song.wav"},
        {"the folder", CDM_GETFOLDERPATH, sub},
    };
    struct Answer
    {
        std::string what;
        LRESULT answer;
        std::u16string buffer;
    };
    // Answers are collected during the dialog and compared afterwards. Each carries its own label,
    // so that a failure tells which message and which buffer size it came from.
    std::vector<Answer> answers;
    OpenRecord open(sub);
    Script script(
        {type(u"song.wav"),
         [&]
         {
             HWND dialog = GetActiveWindow();
             for (const auto& a : asked)
             {
                 const std::size_t length = a.text.size();
                 answers.push_back(
                     {std::string(a.what) + ", no buffer", SendMessageW(dialog, a.message, 0, 0), {}});
                 // For "song.wav", 8 characters long, the sizes tried are 7, 8, 9 and 10. Nine are
                 // needed, so the first two must copy nothing and the last two must copy all. The
                 // real buffer has 11 characters, more than any size announced.
                 for (const std::size_t room : {length - 1, length, length + 1, length + 2})
                 {
                     // Room for the answer and a mark behind it.
                     std::u16string buffer(length + 3, u'x');
                     const LRESULT answer =
                         SendMessageW(dialog, a.message, room, reinterpret_cast<LPARAM>(buffer.data()));
                     answers.push_back(
                         {std::string(a.what) + ", room " + std::to_string(room), answer, buffer});
                 }
             }
         },
         key(VK_ESCAPE)});
    EXPECT_FALSE(GetOpenFileNameW(&open.record));
    EXPECT_TRUE(script.finished());
    // Five answers for each text: one without a buffer and four with. This has to stop the test on
    // failure, because the loop below indexes the answers without checking.
    ASSERT_EQ(answers.size(), std::size(asked) * 5);
    std::size_t at = 0;
    for (const auto& a : asked)
    {
        const std::size_t length = a.text.size();
        const std::u16string untouched(length + 3, u'x');
        // The text, its terminator and two marks make up the full buffer; for "song.wav" that is 8
        // + 1 + 2 = 11 characters.
        const std::u16string copied = a.text + u'\0' + u"xx";
        // The order has to match the order in which the step asked: no buffer, two that are too
        // small, two that are large enough.
        const std::u16string expected[] = {{}, untouched, untouched, copied, copied};
        for (const std::u16string& buffer : expected)
        {
            const Answer& answer = answers[at++];
            // The answer is the size needed, whatever room was offered, so a caller can ask first
            // and allocate afterwards.
            EXPECT_EQ(answer.answer, static_cast<LRESULT>(length + 1)) << answer.what;
            EXPECT_EQ(answer.buffer, buffer) << answer.what;
        }
    }
}

// The list form of several files: the folder, each name, an empty one.
std::u16string listForm(const std::u16string& folder, std::initializer_list<std::u16string> names)
{
    // The nulls are characters of the string. A folder F with the names a and b gives F, null, a,
    // null, b, null, null.
    std::u16string list = folder + u'\0';
    for (const std::u16string& name : names)
        list += name + u'\0';
    return list + u'\0';
}

TEST_F(FileDialogs, SeveralFilesAreChosenAtOnceInTheListForm)
{
    Files files;
    const std::u16string sub = files.folder.windows("sub");
    struct Case
    {
        const char* what;
        std::vector<Script::Step> steps;
        std::u16string written; // the buffer's start
        WORD fileOffset;
    };
    // In both forms the first file name begins at the folder's length plus one: behind a null in
    // the list, and behind the backslash in a single path.
    const Case cases[] = {
        {"two names", {type(u"\"song.wav\" \"loop.aif\""), key(VK_RETURN)},
         listForm(sub, {u"song.wav", u"loop.aif"}), static_cast<WORD>(sub.size() + 1)},
        {"one quoted name: its path and two nulls", {type(u"\"notes.txt\""), key(VK_RETURN)},
         sub + u"\\notes.txt" + std::u16string(2, u'\0'), static_cast<WORD>(sub.size() + 1)},
        // None is chosen while one cannot be; the field, selected, is typed over.
        {"a missing name, then a folder, then corrected",
         {type(u"\"song.wav\" \"none.wav\""), key(VK_RETURN), type(u"\"song.wav\" \"..\""), key(VK_RETURN),
          type(u"\"song.wav\" \"notes.txt\""), key(VK_RETURN)},
         listForm(sub, {u"song.wav", u"notes.txt"}), static_cast<WORD>(sub.size() + 1)},
    };
    for (const Case& c : cases)
    {
        OpenRecord open(sub, OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ALLOWMULTISELECT);
        Script script(c.steps);
        ASSERT_TRUE(GetOpenFileNameW(&open.record)) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        // Compares a fixed number of characters, since chosen() would stop at the null behind the
        // folder and miss the names.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(open.name), c.written.size()), c.written)
            << c.what;
        EXPECT_EQ(open.record.nFileOffset, c.fileOffset) << c.what;
    }

    // Too small a buffer is an error, and only its first character is written: the size needed.
    OpenRecord small(sub, OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ALLOWMULTISELECT);
    // Filling the buffer with marks makes stray writes visible. Its first character must then be
    // cleared, or the marks would be taken for a suggested name.
    std::fill(std::begin(small.name), std::end(small.name), u'x');
    small.name[0] = 0; // no start name
    const std::u16string wanted = listForm(sub, {u"song.wav", u"loop.aif"});
    // One character short of the whole list, closing null included: the largest size that must
    // still fail.
    small.record.nMaxFile = static_cast<DWORD>(wanted.size() - 1);
    {
        Script script({type(u"\"song.wav\" \"loop.aif\""), key(VK_RETURN)});
        EXPECT_FALSE(GetOpenFileNameW(&small.record));
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(static_cast<std::size_t>(small.name[0]), wanted.size());
    EXPECT_EQ(small.name[1], u'x');
    // This is the first character beyond the size that was announced, so it must not be touched.
    EXPECT_EQ(small.name[wanted.size() - 1], u'x');
}

TEST_F(FileDialogs, TheHookHearsOfTheDialogAndAsksItForPaths)
{
    Files files;
    // The hook is a plain function pointer and cannot capture, so it reports through statics. They
    // outlive the test, hence the clearing before use.
    static std::vector<UINT> heard;
    static std::u16string folderAtChange;
    static DWORD typeAtChange = 0;
    heard.clear();
    OpenRecord open(files.folder.windows(), OFN_EXPLORER | OFN_ENABLEHOOK);
    open.record.lpfnHook = [](HWND hook, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR
    {
        if (message == WM_INITDIALOG)
        {
            heard.push_back(WM_INITDIALOG);
            // The window's user data is the hook's own.
            SetWindowLongPtrW(hook, GWLP_USERDATA, 12345);
        }
        if (message == WM_NOTIFY)
        {
            const auto* note = reinterpret_cast<const OFNOTIFYW*>(lParam);
            heard.push_back(note->hdr.code);
            // The record already holds the new filter number when the notification arrives, so the
            // hook can read it directly.
            if (note->hdr.code == CDN_TYPECHANGE)
                typeAtChange = note->lpOFN->nFilterIndex;
            // The hook gets a child window of the dialog. The CDM messages are meant for the
            // dialog itself, hence the parent.
            if (note->hdr.code == CDN_INITDONE)
                SendMessageW(GetParent(hook), CDM_SETCONTROLTEXT, stc3, reinterpret_cast<LPARAM>(u"Name:"));
            if (note->hdr.code == CDN_FOLDERCHANGE)
            {
                WCHAR path[MAX_PATH] = {};
                SendMessageW(GetParent(hook), CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
                folderAtChange = reinterpret_cast<const char16_t*>(path);
            }
        }
        // Zero leaves the message to the dialog's default handling.
        return 0;
    };
    std::u16string label;
    // The first step runs when the dialog is up, after CDN_INITDONE, so it must see the label that
    // the hook has set.
    Script script({[&]
                   {
                       WCHAR text[32] = {};
                       GetWindowTextW(GetDlgItem(GetActiveWindow(), stc3), text, 32);
                       label = reinterpret_cast<const char16_t*>(text);
                   },
                   type(u"sub"), key(VK_RETURN), key(VK_TAB), key(VK_DOWN), key(VK_ESCAPE)});
    EXPECT_FALSE(GetOpenFileNameW(&open.record));
    EXPECT_EQ(label, u"Name:");
    EXPECT_EQ(folderAtChange, files.folder.windows("sub"));
    // The first folder change is the opening of the start folder, the second the move into "sub".
    // The type change comes from Down in the type list, which goes from filter 1 to 2.
    const std::vector<UINT> expected{WM_INITDIALOG, CDN_INITDONE, CDN_FOLDERCHANGE, CDN_FOLDERCHANGE,
                                     CDN_TYPECHANGE};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(typeAtChange, 2u);
}

TEST_F(FileDialogs, AFolderIsChosenWithTheKeyboard)
{
    Files files;
    files.folder.write("sub/inner/x.txt", "x");
    // Static for the callback's sake, which cannot capture. It is assigned in a separate
    // statement, since an initializer would run only once and keep the folder of an earlier run.
    static std::u16string startAt;
    startAt = files.folder.windows();
    BROWSEINFOW info{};
    WCHAR name[MAX_PATH] = {};
    info.pszDisplayName = name;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = [](HWND dialog, UINT message, LPARAM, LPARAM) -> int
    {
        // The browser has no start folder in its record, so one is set once the dialog is ready.
        // TRUE says that the last parameter is a path and not an item list.
        if (message == BFFM_INITIALIZED)
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(startAt.c_str()));
        return 0;
    };
    // Into "sub", onto "inner", then to OK: the folder chosen in the list is the answer.
    Script script({key(VK_DOWN), key(VK_RETURN), key(VK_DOWN), key(VK_TAB), key(VK_RETURN)});
    // The returned item list belongs to the caller, who frees it with ILFree below.
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    ASSERT_TRUE(chosen);
    WCHAR path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDListW(chosen, path));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(path)), files.folder.windows("sub\\inner"));
    // The display name is the folder's own name only; the full path has to be obtained from the
    // item list.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"inner");
    ILFree(chosen);
}

namespace
{

// A folder filter of the test's: hides the entries whose path ends in a
// name, and lists the kinds of entries it is told to.
class HidingFilter final : public ComObject<ComFace<IFolderFilter, IID_IFolderFilter>>
{
public:
    HidingFilter(std::u16string hidden, DWORD flags) : hidden(std::move(hidden)), flags(flags) {}
    // The item is resolved to a path by itself, without a parent, so it must be a complete list;
    // the check for a null folder goes with that. The backslash put before the hidden name makes
    // the match cover a whole path component: "sub" hides "\sub" but not "\mysub". S_FALSE hides
    // the entry, S_OK keeps it.
    HRESULT ShouldShow(IShellFolder* folder, PCIDLIST_ABSOLUTE, PCUITEMID_CHILD item) override
    {
        EXPECT_EQ(folder, nullptr);
        WCHAR path[MAX_PATH] = {};
        SHGetPathFromIDListW(item, path);
        const std::u16string text(reinterpret_cast<const char16_t*>(path));
        return text.ends_with(u"\\" + hidden) ? S_FALSE : S_OK;
    }
    // Decides which kinds of entries are listed at all. Without SHCONTF_FOLDERS the browser is
    // expected to show no folders, whatever ShouldShow would say.
    HRESULT GetEnumFlags(IShellFolder*, PCIDLIST_ABSOLUTE, HWND*, DWORD* answer) override
    {
        *answer = flags;
        return S_OK;
    }

private:
    std::u16string hidden;
    DWORD flags;
};

} // namespace

TEST_F(FileDialogs, AFolderFilterHidesEntriesOfTheBrowser)
{
    Files files;
    // Adds a second folder, so that hiding "sub" leaves one that must still be shown.
    files.folder.write("other/x.txt", "x");
    struct Case
    {
        const char* what;
        bool filtered;
        DWORD flags;
        std::vector<std::u16string> listed;
    };
    // The entry that leads up is expected in all three rows: neither the filter nor its flags may
    // remove it.
    const Case cases[] = {
        {"no filter", false, 0, {u"..\\", u"other\\", u"sub\\"}},
        {"sub hidden", true, SHCONTF_FOLDERS, {u"..\\", u"other\\"}},
        {"no folders asked for", true, 0, {u"..\\"}},
    };
    // The callback cannot capture the loop variable, so the current row is passed through this
    // pointer, which is set anew before each dialog.
    static const Case* current = nullptr;
    static std::u16string startAt;
    startAt = files.folder.windows();
    for (const Case& c : cases)
    {
        current = &c;
        BROWSEINFOW info{};
        info.lpfn = [](HWND dialog, UINT message, LPARAM lParam, LPARAM) -> int
        {
            if (message == BFFM_INITIALIZED)
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(startAt.c_str()));
            if (message == BFFM_IUNKNOWN && current->filtered)
            {
                // QueryInterface hands out a reference of its own, which is released at the end of
                // the block.
                IFolderFilterSite* site = nullptr;
                EXPECT_EQ(reinterpret_cast<IUnknown*>(lParam)->QueryInterface(IID_IFolderFilterSite,
                                                                              reinterpret_cast<void**>(&site)),
                          S_OK);
                auto* filter = new HidingFilter(u"sub", current->flags);
                EXPECT_EQ(site->SetFilter(filter), S_OK);
                // Gives up the test's own reference, and only after SetFilter, so that the object
                // is alive during that call. From here on, the filter lasts as long as others hold
                // it.
                filter->Release();
                site->Release();
            }
            return 0;
        };
        std::vector<std::u16string> listed;
        Script script({[&]
                       {
                           HWND list = GetDlgItem(GetActiveWindow(), lst1);
                           const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
                           for (LRESULT i = 0; i < count; ++i)
                           {
                               WCHAR text[MAX_PATH] = {};
                               SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                               listed.emplace_back(reinterpret_cast<const char16_t*>(text));
                           }
                       },
                       key(VK_ESCAPE)});
        // Escape cancels, so the answer is null and there is no item list to free.
        EXPECT_EQ(SHBrowseForFolderW(&info), nullptr) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(listed, c.listed) << c.what;
    }
}

// The first two lists are created separately for the same folder, so finding them equal shows that
// contents are compared and not addresses.
TEST_F(FileDialogs, ItemListsOfTheShellCompareAndFree)
{
    PIDLIST_ABSOLUTE network = nullptr, network2 = nullptr, documents = nullptr;
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_NETWORK, nullptr, 0, &network), S_OK);
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_NETWORK, nullptr, 0, &network2), S_OK);
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_PERSONAL, nullptr, 0, &documents), S_OK);
    EXPECT_TRUE(ILIsEqual(network, network2));
    EXPECT_FALSE(ILIsEqual(network, documents));
    EXPECT_FALSE(ILIsEqual(network, nullptr));
    // The network folder has no path; a file-system folder has one.
    WCHAR path[MAX_PATH] = {};
    EXPECT_FALSE(SHGetPathFromIDListW(network, path));
    EXPECT_TRUE(SHGetPathFromIDListW(documents, path));
    PIDLIST_ABSOLUTE unknown = nullptr;
    // An id that is not accepted must leave the pointer null, so there is nothing to free on this
    // path.
    EXPECT_EQ(SHGetFolderLocation(nullptr, 0x7F, nullptr, 0, &unknown), E_INVALIDARG);
    EXPECT_EQ(unknown, nullptr);
    // The shell's allocator frees its item lists and its own blocks alike (the sanitizer sees a leak otherwise).
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    // One network list is freed through the allocator and the other with ILFree, which covers both
    // ways. Each list must be freed exactly once.
    allocator->Free(network);
    allocator->Free(allocator->Alloc(16));
    // SHGetMalloc hands out a reference, which the caller has to release after the last use.
    allocator->Release();
    ILFree(network2);
    ILFree(documents);
}
