/*
 * Shows the Windows file, folder, colour and font dialogs for the framework's selector objects.
 * Static adapters, installed during static initialisation, lead to runFileSelector,
 * runColorSelector and UFileSelector; the run functions fill a Windows record, run the dialog
 * modally and write the choice back. The file hook and the folder callback reach their selector
 * through a pointer carried in that record, so it must outlive the call. Dialog places are kept in
 * the defaults pool under its lock, while lastSelection and the custom colours are shared by
 * successive dialogs.
 */
#include "ui/shell/commondialogs.h"

#include "base/onetimeprocedure.h"
#include "base/upoint.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "files/ufileselector.h"
#include "platform/win32.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/folderfilter.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/uchildwindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"
#include "ui/values/pathdialogservice.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

const TranslatedText allTypes("All Types: (");
const TranslatedText anyType("Any Type (*.*)");
const TranslatedText cancelText("Cancel");
const TranslatedText openText("Open");
const TranslatedText saveText("Save");
const TranslatedText fileNameText("File name:");
const TranslatedText lookInText("Look in:");
const TranslatedText typeText("Files of type:");
const TranslatedText tooManyText("Too many files were chosen at once. Please choose fewer files.");
const TranslatedText yesText("Yes");
const TranslatedText noText("No");

// The most distinct extensions the combined entry lists.
constexpr std::size_t kMostExtensions = 100;

// A null text16 becomes an empty string, because a u16string must not be built from a null
// pointer.
std::u16string textOf(const ConstString& text)
{
    return text.text16() ? std::u16string(text.text16()) : std::u16string();
}

// The path last reported as a selection change; a repeat is not reported again.
std::u16string lastSelection;

// Null when the selector has no parent or the parent is no UWindow.
HWND ownerHandle(const UFileSelector& selector)
{
    auto* window = dynamic_cast<UWindow*>(selector.getParentWindow());
    return window ? window->getPlatformHandle() : nullptr;
}

// Tells the selector about a path the user has highlighted, as a folder or a file according to its
// attributes. Text that names nothing on disk is ignored. The path object is released here, so a
// selector that keeps it needs its own reference.
void reportPath(UFileSelector& selector, const std::u16string& text)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(text.c_str()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    auto* path = new FNPath(folder ? FPath::kFolder : FPath::kFile);
    path->fromNative(String(text.c_str()));
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        path->setFlags(path->getFlags() | FPath::kHidden);
    if (folder)
        selector.newSelectedFolder(path);
    else
        selector.newSelectedPath(path);
    path->release();
}

// Fetches a text from the file dialog by one of its CDM_GET messages, in two calls: one for the
// length, one for the characters. An error or an empty answer gives an empty string.
std::u16string ask(HWND dialog, UINT message)
{
    // Asked for the length first: a path may be longer than MAX_PATH.
    const LRESULT needed = SendMessageW(dialog, message, 0, 0);
    if (needed <= 0)
        return {};
    std::u16string text(static_cast<std::size_t>(needed), u'\0');
    SendMessageW(dialog, message, static_cast<WPARAM>(needed), reinterpret_cast<LPARAM>(text.data()));
    // The length Windows reports includes the closing zero, which must not stay inside the string,
    // or joining and comparing paths would go wrong.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// The dialog's title: the selector's (or the dialog's own up to its first
// "-") with the folder shown.
void retitle(HWND dialog, const UFileSelector& selector)
{
    std::u16string base = textOf(selector.getTitle());
    if (base.empty())
    {
        WCHAR text[324] = {};
        GetWindowTextW(dialog, text, 324);
        base = reinterpret_cast<const char16_t*>(text);
        // Cuts one character before the dash as well, the space. In "Open - [C:\x]" the dash is at
        // 5, so the base becomes "Open". This also removes the folder added by an earlier call, so
        // titles do not grow with each folder change.
        const std::size_t dash = base.find(u'-');
        if (dash != std::u16string::npos)
            base.resize(dash > 0 ? dash - 1 : 0);
    }
    const std::u16string title = base + u" - [" + ask(dialog, CDM_GETFOLDERPATH) + u"]";
    SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(title.c_str()));
}

// The file dialog opens where the user left it last time ("Location" of the
// defaults group "UFileSelector"), when that lies well on the screen.
constexpr char kFileSelectorGroup[] = "UFileSelector";

void rememberDialogPlace(HWND dialog)
{
    RECT frame{};
    if (!GetWindowRect(dialog, &frame))
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    if (FDefaults* group = pool.getDefaults(kFileSelectorGroup, 0, true))
        group->setObject("Location", new UPoint(frame.left, frame.top));
}

void moveToRememberedPlace(HWND dialog)
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    // The point is copied out while the lock is held, and the lock ends with the block, before the
    // window is moved.
    Point where;
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        FDefaults* group = pool.getDefaults(kFileSelectorGroup, 0, false);
        auto* location =
            group ? static_cast<UPoint*>(group->getObjectOfClass("Location", "UPoint")) : nullptr;
        if (!location)
            return;
        where = *location;
    }
    // Shrinks the accepted area so that a corner within 5 pixels of the right or bottom edge is
    // refused and the dialog stays where Windows put it.
    Rect screen = desktop->getScreenRect();
    screen.right -= 5;
    screen.bottom -= 5;
    if (screen.pointInside(where))
        SetWindowPos(dialog, nullptr, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

UView* accessoryViewOf(HWND hook)
{
    // The user data is set in WM_INITDIALOG; for messages before that it is null, and so is the
    // answer.
    auto* selector = reinterpret_cast<UFileSelector*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    return selector ? dynamic_cast<UView*>(selector->getAccessoryView()) : nullptr;
}

// The window the accessory view is shown in, while it is.
UChildWindow* accessoryWindowOf(HWND hook)
{
    UView* view = accessoryViewOf(hook);
    auto* window = view ? dynamic_cast<UChildWindow*>(view->getWindow()) : nullptr;
    // The parent check makes sure that the window found is the one made for this dialog, not
    // another window the view may be in.
    return window && window->getParentHandle() == hook ? window : nullptr;
}

// The accessory view below the dialog's own parts, from the left edge of
// their fields to the right edge of OK, in a child window of the hook's
// window; the dialog grows around the hook's window.
void showAccessoryView(HWND hook, UView& view)
{
    // For an Explorer-style dialog the hook receives a child window; the dialog with the standard
    // controls is its parent.
    HWND dialog = GetParent(hook);
    RECT client{}, ok{}, hookFrame{};
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    GetWindowRect(hook, &hookFrame);
    Rect frame = view.getFrame();
    frame.left = 105;
    // Both values are screen coordinates, so their difference is a position inside the hook's
    // window: OK ending at 900 and a hook window starting at 380 give 520.
    frame.right = ok.right - hookFrame.left;
    view.setFrame(frame, false);
    const std::int32_t height = frame.height();
    auto* window = new UChildWindow(hook, Rect(0, 0, client.right, height), 0, nullptr);
    view.setAttachment(UView::kAttachAll);
    view.addRef();
    window->setScheme(UScheme::getActive(UScheme::getDefault()));
    window->addView(&view);
    window->show();
    // Placed at the bottom of the dialog's present client area, with a little more height than the
    // view needs.
    SetWindowPos(hook, nullptr, 0, client.bottom - 1, client.right, height + 4, SWP_NOZORDER);
}

// Handles the file dialog's messages for the selector: set-up, resizing, closing and the CDN
// notifications. Returning 0 leaves the default handling to Windows.
UINT_PTR fileDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        const auto* record = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        // The clip styles keep the window from painting over its child and sibling windows, the
        // accessory view among them.
        SetWindowLongW(hook, GWL_STYLE,
                       static_cast<LONG>(static_cast<DWORD>(GetWindowLongW(hook, GWL_STYLE)) | WS_CLIPSIBLINGS |
                                         WS_CLIPCHILDREN));
        // Stored first, because accessoryViewOf and all later messages read the selector from
        // here.
        SetWindowLongPtrW(hook, GWLP_USERDATA, record->lCustData);
        if (UView* view = accessoryViewOf(hook))
            showAccessoryView(hook, *view);
        // Forgets the last dialog's selection, so that choosing the same file again in a new
        // dialog is reported.
        lastSelection.clear();
        return 0;
    }
    if (message == WM_SIZE)
    {
        // The width follows the dialog while the height stays the one last requested.
        if (UChildWindow* window = accessoryWindowOf(hook))
        {
            RECT client{};
            GetClientRect(GetParent(hook), &client);
            (void)window->setSize(client.right, window->getRequestedSize().y);
        }
        return 0;
    }
    if (message == WM_DESTROY)
    {
        // The dialog still has its frame during WM_DESTROY, so its place can be read now.
        rememberDialogPlace(GetParent(hook));
        if (UChildWindow* window = accessoryWindowOf(hook))
            window->cancel();
        return 0;
    }
    auto* selector = reinterpret_cast<UFileSelector*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    if (message != WM_NOTIFY || !selector)
        return 0;
    const auto* note = reinterpret_cast<const OFNOTIFYW*>(lParam);
    HWND dialog = GetParent(hook);
    switch (note->hdr.code)
    {
    // Sent once Windows has arranged the controls, so labels and position set here are not
    // overwritten by its own set-up.
    case CDN_INITDONE:
    {
        const std::pair<int, const TranslatedText*> labels[] = {
            {stc2, &typeText},
            {stc3, &fileNameText},
            {stc4, &lookInText},
            {IDCANCEL, &cancelText},
            {IDOK, selector->getMode() == UFileSelector::kSaveFile ? &saveText : &openText}};
        for (const auto& [id, text] : labels)
            SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(id),
                         reinterpret_cast<LPARAM>(text->text()));
        moveToRememberedPlace(dialog);
        break;
    }
    case CDN_TYPECHANGE:
        // Windows counts filters from 1, the selector from 0.
        selector->newFileType(
            selector->getFileType(static_cast<std::int32_t>(note->lpOFN->nFilterIndex) - 1));
        break;
    case CDN_FOLDERCHANGE:
        retitle(dialog, *selector);
        reportPath(*selector, ask(dialog, CDM_GETFOLDERPATH));
        break;
    case CDN_SELCHANGE:
    {
        std::u16string path;
        std::u16string spec = ask(dialog, CDM_GETSPEC);
        if (spec.size() > 1)
        {
            // Several names in quotes: the first of them.
            if (spec.front() == u'"')
                spec = spec.substr(1, spec.find(u'"', 1) - 1);
            path = ask(dialog, CDM_GETFOLDERPATH);
            if (!path.ends_with(u'\\'))
                path += u'\\';
            path += spec;
        }
        else
            path = ask(dialog, CDM_GETFILEPATH);
        // Windows can send this notification more than once for one selection; an unchanged path
        // stops here.
        if (path == lastSelection)
            break;
        lastSelection = path;
        reportPath(*selector, path);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Whether a chosen path may be added: saving over an existing file is asked first.
bool confirmReplace(FNPath& path)
{
    if (!FNFileSystem::instance()->exists(&path))
        return true;
    // Without anyone to ask, the answer is no, so an existing file is not replaced unasked.
    ShellDialogs* dialogs = ShellDialogs::get();
    if (!dialogs)
        return false;
    const std::u16string question = textOf(String(replaceQuestion.text())) + textOf(path.name()) + u"?";
    return dialogs->runAlert(question.c_str(), 1, yesText.text(), noText.text(), nullptr, nullptr) == 1;
}

// The user's home folder, where a file dialog opens when it is told no
// folder that exists; empty when the host names none.
String homeFolder()
{
    WCHAR path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return String(u"");
    return String(reinterpret_cast<const char16_t*>(path));
}

// Runs the open or save dialog for the selector's mode, then turns the returned buffer into paths
// and calls finished. The record holds bare pointers into name, filter, folder and title, so these
// locals must stay alive and unchanged until the dialog returns.
void runFileDialog(UFileSelector& selector)
{
    const std::int32_t mode = selector.getMode();
    // Room for the longest path (or the names of a multiple choice).
    std::vector<WCHAR> name(32768, 0);
    OPENFILENAMEW record{};
    record.lStructSize = sizeof record;
    // OFN_OVERWRITEPROMPT is left out because confirmReplace asks the question itself, after the
    // extension has been added.
    record.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    if (mode == UFileSelector::kOpenFiles)
        record.Flags |= OFN_ALLOWMULTISELECT;
    // A file to save need not exist yet, so the existence checks apply to opening.
    if (mode != UFileSelector::kSaveFile)
    {
        record.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        if (!(selector.getFlags() & UFileSelector::kFollowLinks))
            record.Flags |= OFN_NODEREFERENCELINKS;
    }
    std::uint32_t index = 1;
    const std::u16string filter = buildFileFilter(selector, index);
    record.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.c_str());
    record.nFilterIndex = index;
    String folder;
    if (FNPath* start = selector.getStartPath())
    {
        // A file path is split: its directory opens the dialog and its name fills the name field.
        // Any other path is taken whole as the folder.
        if (start->isPathType0())
        {
            folder.assign(start->directory());
            const std::u16string startName = textOf(start->name());
            // At most 32767 characters are copied, so the last element stays zero and ends the
            // text.
            std::copy_n(startName.begin(), std::min(startName.size(), name.size() - 1), name.begin());
        }
        else
            start->getFullPath(folder);
    }
    // Not the program's working folder, which the user did not choose.
    FNPath startFolder(folder, FPath::kFolder);
    if (folder.isEmpty() || !FNFileSystem::instance()->folderExists(&startFolder))
        folder = homeFolder();
    if (!folder.isEmpty())
        record.lpstrInitialDir = reinterpret_cast<LPCWSTR>(folder.text16());
    const std::u16string title = textOf(selector.getTitle());
    if (!title.empty())
        record.lpstrTitle = reinterpret_cast<LPCWSTR>(title.c_str());
    record.lpstrFile = name.data();
    record.nMaxFile = static_cast<DWORD>(name.size() - 1);
    record.lpfnHook = &fileDialogHook;
    record.lCustData = reinterpret_cast<LPARAM>(&selector);

    BOOL chosen = FALSE;
    {
        // The inner block ends the scope before any alert is shown or any path is handed on.
        SystemDialogScope scope(ownerHandle(selector));
        record.hwndOwner = scope.getOwner();
        chosen = mode == UFileSelector::kSaveFile ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    }
    if (!chosen)
    {
        // A choice too long for the names' buffer is not a cancel: the user is told.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            if (ShellDialogs* dialogs = ShellDialogs::get())
                dialogs->runAlert(tooManyText.text(), 0, nullptr, nullptr, nullptr, nullptr);
        selector.finished(false);
        return;
    }
    // Back from Windows' count to the selector's: filter 1 is type 0. The combined and "any"
    // entries lie behind the types, hence the null checks on type below.
    const auto typeIndex = static_cast<std::int32_t>(record.nFilterIndex) - 1;
    selector.selectFileType(typeIndex);
    const FFileType* type = selector.getFileType(typeIndex);
    const auto* text = reinterpret_cast<const char16_t*>(name.data());
    const std::u16string first(text);
    // Looks behind the first zero. The buffer holds one element more than nMaxFile admits, so this
    // position is still inside it.
    const char16_t* next = text + first.size() + 1;
    if (mode == UFileSelector::kOpenFiles && *next)
    {
        // A folder followed by names.
        std::u16string base = first;
        if (!base.ends_with(u'\\'))
            base += u'\\';
        // The buffer holds the folder, then each name, each closed by a zero, and an empty string
        // at the end. D:\in, a.txt, b.txt become D:\in\a.txt and D:\in\b.txt. A single choice
        // comes as one full path and takes the other branch.
        for (; *next; next += std::char_traits<char16_t>::length(next) + 1)
        {
            auto* path = new FNPath(FPath::kFile);
            path->fromNative(String((base + next).c_str()));
            if (type)
                path->setFileType(*type);
            selector.addPath(path);
        }
    }
    else
    {
        auto* path = new FNPath(FPath::kFile);
        path->fromNative(String(first.c_str()));
        if (type && mode != UFileSelector::kOpenFiles)
            path->setFileType(*type);
        // The type is set before the extension is added, and both come before confirmReplace, so
        // the question concerns the name that will be written.
        if (mode == UFileSelector::kSaveFile && type)
            path->addExtension(false);
        // addPath takes over the new path's reference; a refused path is released here instead.
        if (mode != UFileSelector::kSaveFile || confirmReplace(*path))
            selector.addPath(path);
        else
            path->release();
    }
    selector.finished(true);
}

// Prepares the folder browser: installs the network filter when Windows offers its site, and sets
// title and start folder once the dialog is ready. The data argument is the selector, from lParam
// of the browse record.
int folderBrowserCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data)
{
    auto* selector = reinterpret_cast<UFileSelector*>(data);
    if (message == BFFM_IUNKNOWN)
    {
        // Unless the selector asks for the network, the browser hides it.
        IFolderFilterSite* site = nullptr;
        auto* unknown = reinterpret_cast<IUnknown*>(lParam);
        // Windows also sends this message with a null pointer, when the browser goes away, so
        // unknown is tested before use.
        if (!(selector->getFlags() & UFileSelector::kShowNetwork) && unknown &&
            unknown->QueryInterface(IID_IFolderFilterSite, reinterpret_cast<void**>(&site)) == S_OK)
        {
            auto* filter = new FolderFilter;
            site->SetFilter(static_cast<IFolderFilter*>(filter));
            // The site holds its own reference after SetFilter, so both local references are given
            // back.
            filter->release();
            site->Release();
        }
        return 0;
    }
    if (message != BFFM_INITIALIZED)
        return 0;
    const std::u16string title = textOf(selector->getTitle());
    if (!title.empty())
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(title.c_str()));
    if (FNPath* start = selector->getStartPath())
    {
        String folder;
        if (start->isPathType0())
            folder.assign(start->directory());
        else
            start->getFullPath(folder);
        std::u16string text = textOf(folder);
        // A bare drive such as "C:" means the current folder on that drive; "C:\" names its root.
        if (text.ends_with(u':'))
            text += u'\\';
        // TRUE says that the last argument is a path text and not an item ID list.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return 0;
}

// Runs the Windows folder browser and adds the chosen folder to the selector. A cancel, or an item
// without a file system path, adds nothing.
void runFolderBrowser(UFileSelector& selector)
{
    // The browser's result is an item ID list that the caller must free with the shell's
    // allocator, so that is obtained before the dialog is shown.
    IMalloc* allocator = nullptr;
    if (SHGetMalloc(&allocator) != S_OK || !allocator)
        return;
    const std::u16string title = textOf(selector.getTitle());
    BROWSEINFOW info{};
    info.lpszTitle = title.empty() ? nullptr : reinterpret_cast<LPCWSTR>(title.c_str());
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (!(selector.getFlags() & UFileSelector::kFollowLinks))
        info.ulFlags |= BIF_NOTRANSLATETARGETS;
    info.lpfn = &folderBrowserCallback;
    info.lParam = reinterpret_cast<LPARAM>(&selector);
    PIDLIST_ABSOLUTE chosen = nullptr;
    {
        SystemDialogScope scope(ownerHandle(selector));
        info.hwndOwner = scope.getOwner();
        chosen = SHBrowseForFolderW(&info);
    }
    if (!chosen)
    {
        allocator->Release();
        return;
    }
    WCHAR path[MAX_PATH] = {};
    // The path is read out of the list before the list is freed.
    const bool found = SHGetPathFromIDListW(chosen, path) && path[0];
    allocator->Free(chosen);
    allocator->Release();
    if (!found)
        return;
    auto* folder = new FNPath(FPath::kFolder);
    folder->fromNative(String(reinterpret_cast<const char16_t*>(path)));
    selector.addPath(folder);
}

// The colour dialog opens where it was left: "Location" of the defaults
// group "UColorSelector", seeded at start-up.
constexpr char kColorSelectorGroup[] = "UColorSelector";

bool seedColorDialogPlace()
{
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* group = pool.getDefaults(kColorSelectorGroup, 0, true);
    // Seeds an empty group and leaves a place kept from an earlier run alone.
    if (group && group->isEmpty())
        group->setObject("Location", new UPoint(300, 300));
    return true;
}

OneTimeProcedure colorSelectorProcedure(true, &seedColorDialogPlace, "UColorSelector", 50);

// The custom colours of the colour dialog: the standard colours at first,
// then what the user made of them, for the rest of the run.
std::array<COLORREF, UColor::kStandardCount>& customColors()
{
    // Filled on first use, when the standard colours are needed, and kept afterwards because the
    // dialog writes its changes into this same table.
    static std::array<COLORREF, UColor::kStandardCount> table = []
    {
        std::array<COLORREF, UColor::kStandardCount> colors{};
        for (std::int32_t i = 0; i < UColor::kStandardCount; ++i)
            colors[static_cast<std::size_t>(i)] = UColor::standard(i).toColorRef();
        return colors;
    }();
    return table;
}

// Moves the colour dialog to its kept place when it opens and stores the place when it closes.
// Other messages leave before the pool is locked, and 0 lets Windows handle them as usual.
UINT_PTR colorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG && message != WM_DESTROY)
        return 0;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* group = pool.getDefaults(kColorSelectorGroup, 0, true);
    if (!group)
        return 0;
    if (message == WM_INITDIALOG)
    {
        const auto* location = static_cast<UPoint*>(group->getObjectOfClass("Location", "UPoint"));
        // Used when the group holds no "Location" of the class UPoint.
        Point where(300, 300);
        if (location)
            where = *location;
        SetWindowPos(dialog, nullptr, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    else
    {
        RECT frame{};
        if (GetWindowRect(dialog, &frame))
            group->setObject("Location", new UPoint(frame.left, frame.top));
    }
    return 0;
}

// The shell's dialog for UColorSelector.
class ShellColorSelectorPlatform : public ColorSelectorPlatform
{
public:
    bool runColorDialog(UColorSelector& selector) override { return runColorSelector(selector); }
};

// The shell's dialogs for UFileSelector: the application's menus rest while
// one runs, and the focus goes back to the parent window (or the desktop's
// active one) afterwards.
class ShellFileSelectorPlatform : public FileSelectorPlatform
{
public:
    void runDialog(UFileSelector& selector) override
    {
        UController* controller = UController::get();
        // The value returned is put back after the dialog, so a nested call does not turn tracking
        // on for its caller.
        const bool tracking = controller ? controller->setMenuTracking(false) : false;
        runFileSelector(selector);
        if (controller)
            controller->setMenuTracking(tracking);
        auto* parent = dynamic_cast<UWindow*>(selector.getParentWindow());
        if (!parent && UDesktop::get())
            parent = UDesktop::get()->getActiveWindow();
        // A window without a platform handle cannot take the focus and is passed over.
        if (parent && parent->getPlatformHandle())
            SetFocus(parent->getPlatformHandle());
    }
};

// The views' path fields ask through a file selector of the request's mode.
class ShellPathDialogs : public PathDialogService
{
public:
    // Runs a temporary UFileSelector for the request and copies its first path to out. False
    // leaves out untouched.
    bool run(const Request& request, FNPath& out) override
    {
        std::vector<const FFileType*> types;
        if (request.fileTypes)
            types.assign(request.fileTypes->begin(), request.fileTypes->end());
        // An empty start names no folder: the selector then starts in the
        // folder remembered for the file type.
        auto* start = const_cast<FNPath*>(request.start);
        String startText;
        if (start && (!start->getFullPath(startText) || startText.isEmpty()))
            start = nullptr;
        auto* selector = new UFileSelector(request.mode, String(request.title ? request.title : u""), types, 0,
                                           start);
        if (request.window)
            selector->setParentWindow(dynamic_cast<UWindow*>(request.window->getWindow()));
        // Both tests are needed: run must report a result and there must be a path to copy.
        const bool chosen = selector->run() > 0 && selector->getPath(0);
        // Copied by value before the selector is released, since the path belongs to it.
        if (chosen)
            out = *selector->getPath(0);
        selector->release();
        return chosen;
    }
};

// Defined above the initialiser that installs them: within one source file statics are constructed
// in order of definition, so they are complete when their addresses are given away.
ShellFileSelectorPlatform fileSelectorPlatform;
ShellPathDialogs pathDialogs;
ShellColorSelectorPlatform colorSelectorPlatform;

const bool installed = []
{
    FileSelectorPlatform::install(&fileSelectorPlatform);
    PathDialogService::install(&pathDialogs);
    ColorSelectorPlatform::install(&colorSelectorPlatform);
    return true;
}();

} // namespace

// Builds the filter list for Windows: pairs of a shown name and its patterns, each closed by a
// zero. The types come first, then a combined entry when there are two or more distinct
// extensions, then "any type". The index receives the entry to preselect, counted from 1.
std::u16string buildFileFilter(const UFileSelector& selector, std::uint32_t& index)
{
    std::u16string filter;
    std::vector<std::u16string> distinct;
    for (std::int32_t i = 0; i < selector.countFileTypes(); ++i)
    {
        const FFileType* type = selector.getFileType(i);
        if (!type)
            continue;
        // A type may have a second extension, its Unix type, which is listed when it is not empty
        // and differs from the first.
        std::vector<std::u16string> extensions{textOf(type->getExtension())};
        const std::u16string second = textOf(type->getUnixType());
        if (!second.empty() && second != extensions.front())
            extensions.push_back(second);
        for (const std::u16string& extension : extensions)
            if (distinct.size() < kMostExtensions &&
                std::find(distinct.begin(), distinct.end(), extension) == distinct.end())
                distinct.push_back(extension);
        std::u16string name = textOf(type->getName()) + u" (.";
        std::u16string patterns;
        for (std::size_t e = 0; e < extensions.size(); ++e)
        {
            name += (e ? u",." : u"") + extensions[e];
            patterns += (e ? u";*." : u"*.") + extensions[e];
        }
        // A type "Text" with txt and text gives the name "Text (.txt,.text)" and the patterns
        // "*.txt;*.text". The zeros are appended as single characters, since a literal would end
        // at them.
        filter += name + u")" + u'\0' + patterns + u'\0';
    }
    // With a single extension this entry would match the same files as the type itself, so it is
    // left out.
    if (distinct.size() > 1)
    {
        std::u16string patterns;
        for (std::size_t e = 0; e < distinct.size(); ++e)
            patterns += (e ? u";*." : u"*.") + distinct[e];
        filter += textOf(String(allTypes.text())) + patterns + u")" + u'\0' + patterns + u'\0';
    }
    // The closing zero of c_str, right after this entry's own, forms the double zero that ends the
    // list for Windows.
    filter += textOf(String(anyType.text())) + u'\0' + u"*.*" + u'\0';
    const std::int32_t current = selector.getCurrentType();
    // Type 0 becomes entry 1. With no current type and two listed types the index is 3: the
    // combined entry, or "any type" when there is no combined one.
    index = static_cast<std::uint32_t>(current < 0 ? selector.countFileTypes() + 1 : current + 1);
    return filter;
}

void runFileSelector(UFileSelector& selector)
{
    if (selector.getMode() == UFileSelector::kChooseFolder)
        runFolderBrowser(selector);
    else
        runFileDialog(selector);
}

// Runs the colour dialog, starting from the selector's colour. A cancel returns false and leaves
// that colour as it was.
bool runColorSelector(UColorSelector& selector)
{
    CHOOSECOLORW record{};
    record.lStructSize = sizeof record;
    record.rgbResult = selector.getColor().toColorRef();
    // Windows reads and writes 16 colours through this pointer, so the table must not become
    // smaller than that.
    record.lpCustColors = customColors().data();
    // CC_RGBINIT makes the dialog start from rgbResult; without it the colour set above is
    // ignored.
    record.Flags = CC_RGBINIT | CC_ENABLEHOOK | CC_ANYCOLOR;
    record.lpfnHook = &colorDialogHook;
    BOOL chosen = FALSE;
    {
        SystemDialogScope scope(nullptr);
        record.hwndOwner = scope.getOwner();
        chosen = ChooseColorW(&record);
    }
    if (!chosen)
        return false;
    const std::uint8_t bytes[] = {GetRValue(record.rgbResult), GetGValue(record.rgbResult),
                                  GetBValue(record.rgbResult)};
    UColor color;
    color.fromRgbBytes(bytes);
    selector.setColor(color);
    return true;
}

// Runs the font dialog starting from the given font, which is replaced only when the user
// confirms.
bool runFontSelector(UFont& font)
{
    LOGFONTW logFont{};
    font.toLogFont(logFont);
    CHOOSEFONTW record{};
    record.lStructSize = sizeof record;
    record.lpLogFont = &logFont;
    record.rgbColors = font.getColor().toColorRef();
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from logFont, and CF_EFFECTS offers the colour
    // that rgbColors carries in and out.
    record.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOSCRIPTSEL;
    BOOL chosen = FALSE;
    {
        SystemDialogScope scope(nullptr);
        record.hwndOwner = scope.getOwner();
        chosen = ChooseFontW(&record);
    }
    if (!chosen)
        return false;
    UFont made;
    made.setFromLogFont(logFont);
    const std::uint8_t bytes[] = {GetRValue(record.rgbColors), GetGValue(record.rgbColors),
                                  GetBValue(record.rgbColors)};
    // A LOGFONT has no colour, so the chosen one is added separately, before the finished font is
    // assigned.
    made.getColor().fromRgbBytes(bytes);
    font = made;
    return true;
}
