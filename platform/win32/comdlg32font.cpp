/*
 * Builds a modal font picker, runs it and writes the answer into the caller's record once OK has
 * been pressed. ChooseFontW checks the record and hands it to a FontDialog, whose run creates the
 * window, its controls and the list contents, then waits until handle sets done. The lists
 * themselves hold the current choice: style, size and colour items carry their values as item
 * data, and chosenFont turns the selections into a LOGFONTW for both the sample and the answer.
 * The choice is copied while the controls still exist, because run writes the record only after
 * the modal loop has ended.
 */
#include "platform/win32/comdlg32font.h"

#include "platform/win32/dialogframe.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace
{

const LPCWSTR dialogClass = u"QfFontDialog";
const LPCWSTR sampleClass = u"QfFontSample";
constexpr int clientWidth = 430;
constexpr int clientHeight = 276;

// Point sizes in ascending order; fillLists depends on that order when it inserts an extra size
// with upper_bound.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct NamedColor
{
    LPCWSTR name;
    COLORREF color;
};
constexpr NamedColor kColors[] = {
    {u"Black", RGB(0, 0, 0)},         {u"Maroon", RGB(128, 0, 0)},   {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},     {u"Navy", RGB(0, 0, 128)},     {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},      {u"Gray", RGB(128, 128, 128)}, {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},         {u"Lime", RGB(0, 255, 0)},     {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},        {u"Fuchsia", RGB(255, 0, 255)}, {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)},
};

// The styles in list order; the index is the style's bits: 1 italic, 2 bold.
const LPCWSTR kStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
// These bits must match the order of kStyles: italic and bold together give 1 | 2 = 3, the index
// of "Bold Italic".
constexpr int kItalic = 1;
constexpr int kBold = 2;

// Converts at 96 dots per inch, where a point is 1/72 inch. Adding 36, half the divisor, rounds to
// the nearest pixel: 11 points give (1056 + 36) / 72 = 15, where plain division would give 14.
int pixelsOfPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// The inverse of pixelsOfPoints. Whole points survive the trip through pixels: 10 points become 13
// pixels, and 13 * 0.75 = 9.75 rounds back to 10.
int pointsOfPixels(LONG pixels)
{
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 72.0 / 96.0));
}

// The em height in pixels of a logical font: a negative height is one, a
// positive one is the cell height, which holds the face's internal leading.
LONG emPixels(const LOGFONTW& font)
{
    // Zero asks for a default height, taken here as 12 pixels, which fillLists turns into 9
    // points. A negative height needs only its sign removed: -16 is an em of 16 pixels.
    if (font.lfHeight <= 0)
        return font.lfHeight ? -font.lfHeight : 12;
    // A cell height can be converted only by measuring the realised font, so it is selected into a
    // screen context for a moment. The earlier font goes back before DeleteObject, as a font must
    // not be deleted while selected.
    HDC screen = GetDC(nullptr);
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ before = SelectObject(screen, made);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(screen, &metrics);
    SelectObject(screen, before);
    DeleteObject(made);
    ReleaseDC(nullptr, screen);
    // If measuring fails, the cell height itself stands in for the em height.
    return measured ? metrics.tmHeight - metrics.tmInternalLeading : font.lfHeight;
}

// EnumFontsW callback; data is the address of the vector in fillLists, which outlives the
// enumeration. The non-zero answer keeps the enumeration going.
int faceLister(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    auto* faces = reinterpret_cast<std::vector<std::u16string>*>(data);
    faces->emplace_back(reinterpret_cast<const char16_t*>(font->lfFaceName));
    return 1;
}

class FontDialog
{
public:
    // Copies the caller's LOGFONTW, so lpLogFont must not be null; ChooseFontW checks that first.
    explicit FontDialog(CHOOSEFONTW& record) : record(record), font(*record.lpLogFont) {}

    BOOL run()
    {
        registerClasses();
        dialog = DialogFrame::create(dialogClass, u"Font", clientWidth, clientHeight, record.hwndOwner, this);
        if (!dialog)
        {
            win32::setCommonDialogError(CDERR_DIALOGFAILURE);
            return FALSE;
        }
        // The order matters: fillLists sends messages to the controls made here, and updateSample
        // reads the selections that fillLists sets. The sample has to be asked for explicitly,
        // because LB_SETCURSEL sends no LBN_SELCHANGE.
        makeControls();
        fillLists();
        updateSample();
        // Returns after handle has set done, whether through OK, Cancel or WM_CLOSE.
        DialogFrame::runModal(dialog, record.hwndOwner, GetDlgItem(dialog, cmb1Face), done);
        dialog = nullptr;
        if (sampleFont)
            DeleteObject(sampleFont);
        // Cancelling leaves the extended error at the 0 that ChooseFontW set, which lets the
        // caller tell it from a failure.
        if (!accepted)
            return FALSE;
        // chosen started as a copy of the record, so lpLogFont still points to the caller's
        // structure after this assignment and the next line writes through it.
        record = chosen;
        *record.lpLogFont = chosenLogFont;
        return TRUE;
    }

private:
    using DialogFrame = win32::DialogFrame;

    bool effects() const { return (record.Flags & CF_EFFECTS) != 0; }

    static void registerClasses()
    {
        DialogFrame::registerClass(dialogClass, &FontDialog::procedure);
        static std::once_flag once;
        // The sample class is registered once per process, however many dialogs are opened and
        // from whichever thread.
        std::call_once(once,
                       []
                       {
                           WNDCLASSEXW info{};
                           info.cbSize = sizeof info;
                           info.lpfnWndProc = &FontDialog::sampleProcedure;
                           info.lpszClassName = sampleClass;
                           (void)RegisterClassExW(&info);
                       });
    }

    static LRESULT procedure(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return static_cast<FontDialog*>(self)->handle(message, wParam, lParam);
    }

    // The sample belongs to the dialog that is its parent.
    static LRESULT sampleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<FontDialog*>(DialogFrame::dialogOf(GetParent(window)));
        // Messages can arrive while the sample has no dialog object to ask, or while its dialog
        // handle is unset; those get the default handling, as does everything other than WM_PAINT.
        if (message != WM_PAINT || !self || !self->dialog)
            return DefWindowProcW(window, message, wParam, lParam);
        self->paintSample(window);
        return 0;
    }

    // Creates the controls from one table. Table order is also creation order, which Win32 dialogs
    // use for tabbing and for passing a label's mnemonic on to the next control, so each label
    // stands directly before its list.
    void makeControls()
    {
        struct Part
        {
            LPCWSTR className;
            int id;
            LPCWSTR text;
            DWORD style;
            RECT r;
            bool effect;
        };
        // LBS_NOTIFY makes a list report LBN_SELCHANGE to the dialog; without it the sample would
        // not follow the selection.
        const DWORD list = WS_BORDER | WS_TABSTOP | LBS_NOTIFY;
        const Part parts[] = {
            {u"STATIC", -1, u"&Font:", SS_LEFT, {8, 8, 170, 24}, false},
            {u"LISTBOX", cmb1Face, u"", list | WS_VSCROLL, {8, 26, 170, 160}, false},
            {u"STATIC", -1, u"Font st&yle:", SS_LEFT, {178, 8, 272, 24}, false},
            {u"LISTBOX", cmb2Style, u"", list, {178, 26, 272, 160}, false},
            {u"STATIC", -1, u"&Size:", SS_LEFT, {280, 8, 336, 24}, false},
            {u"LISTBOX", cmb3Size, u"", list | WS_VSCROLL, {280, 26, 336, 160}, false},
            {u"BUTTON", IDOK, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {346, 26, 422, 50}, false},
            {u"BUTTON", IDCANCEL, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {346, 56, 422, 80}, false},
            {u"BUTTON", -1, u"Effects", BS_GROUPBOX, {8, 168, 170, 266}, true},
            {u"BUTTON", chx1StrikeOut, u"Stri&keout", WS_TABSTOP | BS_AUTOCHECKBOX, {18, 186, 160, 204}, true},
            {u"BUTTON", chx2Underline, u"&Underline", WS_TABSTOP | BS_AUTOCHECKBOX, {18, 208, 160, 226}, true},
            {u"STATIC", -1, u"&Color:", SS_LEFT, {18, 236, 60, 254}, true},
            {u"LISTBOX", cmb4Color, u"", list, {62, 236, 160, 254}, true},
            {u"BUTTON", -1, u"Sample", BS_GROUPBOX, {178, 168, 422, 266}, false},
        };
        HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
        for (const Part& part : parts)
        {
            // Without CF_EFFECTS these controls are never made, so every later use of their IDs is
            // guarded by effects() too or relates to messages they would send.
            if (part.effect && !effects())
                continue;
            // The table holds edges, while CreateWindowExW takes a size: the face list from 8 to
            // 170 is 162 pixels wide.
            HWND control = CreateWindowExW(0, part.className, part.text, WS_CHILD | WS_VISIBLE | part.style,
                                           part.r.left, part.r.top, part.r.right - part.r.left,
                                           part.r.bottom - part.r.top, dialog,
                                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(part.id)), nullptr,
                                           nullptr);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(guiFont), FALSE);
            // The colours show one line at a time, as a closed drop-down list would.
            if (part.id == cmb4Color)
                SetWindowPos(control, nullptr, 0, 0, part.r.right - part.r.left,
                             static_cast<int>(SendMessageW(control, LB_GETITEMHEIGHT, 0, 0)) + 2,
                             SWP_NOMOVE | SWP_NOZORDER);
        }
        // Lies 10 pixels inside the "Sample" group box on the left, right and bottom: 188 + 224 =
        // 412 against 422, and 186 + 70 = 256 against 266.
        CreateWindowExW(0, sampleClass, u"", WS_CHILD | WS_VISIBLE, 188, 186, 224, 70, dialog,
                        reinterpret_cast<HMENU>(static_cast<LONG_PTR>(stc5Sample)), nullptr, nullptr);
    }

    // Appends when at is -1, which LB_INSERTSTRING takes as the end of the list. It does not sort,
    // so items keep the order of the calls and the indexes worked out in fillLists stay right.
    void add(int id, const std::u16string& text, LPARAM data, int at = -1)
    {
        HWND list = GetDlgItem(dialog, id);
        const auto index = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                        reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
    }

    // Gives the value stored by add, not the item's index. With nothing selected the answer is 0,
    // the same as for Regular or for black.
    int selectedData(int id) const
    {
        HWND list = GetDlgItem(dialog, id);
        const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        return index < 0 ? 0 : static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }

    std::u16string selectedText(int id) const
    {
        HWND list = GetDlgItem(dialog, id);
        const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (index < 0)
            return {};
        const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        // LB_GETTEXT also writes a terminating null that LB_GETTEXTLEN does not count, so the
        // buffer has one extra place, cut off again after the call.
        std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    void select(int id, int index)
    {
        SendMessageW(GetDlgItem(dialog, id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // Fills each list and selects the starting value, from the record or from the defaults. Every
    // list ends up with a selection where it has items, so chosenFont can read a full choice at
    // once.
    void fillLists()
    {
        const bool fromRecord = (record.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
        // Faces, with the one asked for added when the platform does not list it.
        std::vector<std::u16string> faces;
        HDC screen = GetDC(nullptr);
        EnumFontsW(screen, nullptr, &faceLister, reinterpret_cast<LPARAM>(&faces));
        ReleaseDC(nullptr, screen);
        const std::u16string wanted =
            fromRecord ? std::u16string(reinterpret_cast<const char16_t*>(font.lfFaceName)) : std::u16string();
        const auto same = [&](const std::u16string& face) { return win32::sameNameIgnoringCase(face, wanted); };
        auto found = std::find_if(faces.begin(), faces.end(), same);
        if (!wanted.empty() && found == faces.end())
        {
            // Adding and sorting invalidate the iterator, so the face is looked up again to get
            // its final position.
            faces.push_back(wanted);
            std::sort(faces.begin(), faces.end());
            found = std::find(faces.begin(), faces.end(), wanted);
        }
        for (const std::u16string& face : faces)
            add(cmb1Face, face, 0);
        select(cmb1Face, found == faces.end() ? 0 : static_cast<int>(found - faces.begin()));

        for (int style = 0; style < 4; ++style)
            add(cmb2Style, kStyles[style], style);
        // Reduces the weight to two cases: 600 (FW_SEMIBOLD) and above counts as bold. A weight of
        // 700 with italic set gives 2 | 1 = 3.
        const int style = fromRecord ? ((font.lfItalic ? kItalic : 0) | (font.lfWeight >= FW_SEMIBOLD ? kBold : 0)) : 0;
        select(cmb2Style, style);

        // Sizes, with the one asked for added in its place.
        const int points = fromRecord ? std::max(1, pointsOfPixels(emPixels(font))) : 12;
        const bool limited = (record.Flags & CF_LIMITSIZE) != 0;
        std::vector<int> sizes;
        // The limits filter only the standard sizes; the starting size is added afterwards even
        // when it lies outside them.
        for (int size : kSizes)
            if (!limited || (size >= record.nSizeMin && size <= record.nSizeMax))
                sizes.push_back(size);
        // upper_bound keeps the list ascending: with no limits, 13 goes between 12 and 14, at
        // index 5. A size already present is not added twice.
        if (std::find(sizes.begin(), sizes.end(), points) == sizes.end())
            sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), points), points);
        for (int size : sizes)
        {
            const std::string digits = std::to_string(size);
            add(cmb3Size, std::u16string(digits.begin(), digits.end()), size);
        }
        select(cmb3Size, static_cast<int>(std::find(sizes.begin(), sizes.end(), points) - sizes.begin()));

        // The remaining controls exist only with CF_EFFECTS.
        if (!effects())
            return;
        SendMessageW(GetDlgItem(dialog, chx1StrikeOut), BM_SETCHECK, fromRecord && font.lfStrikeOut, 0);
        SendMessageW(GetDlgItem(dialog, chx2Underline), BM_SETCHECK, fromRecord && font.lfUnderline, 0);
        int colorIndex = -1;
        for (const NamedColor& named : kColors)
        {
            if (named.color == record.rgbColors)
                colorIndex = static_cast<int>(&named - kColors);
            add(cmb4Color, named.name, static_cast<LPARAM>(named.color));
        }
        // No standard colour matched. The extra item is appended after the sixteen named ones, so
        // its index is 16, the length of kColors.
        if (colorIndex < 0)
        {
            colorIndex = static_cast<int>(std::size(kColors));
            add(cmb4Color, u"Custom", static_cast<LPARAM>(record.rgbColors));
        }
        select(cmb4Color, colorIndex);
    }

    // The record's font with what the dialog shows; its other fields as they came.
    LOGFONTW chosenFont() const
    {
        LOGFONTW chosen = font;
        const int style = selectedData(cmb2Style);
        // The negative sign makes this an em height: 12 points become -16. The width of 0 below
        // leaves the font its natural proportions, even if the record asked for another width.
        chosen.lfHeight = -pixelsOfPoints(selectedData(cmb3Size));
        chosen.lfWidth = 0;
        chosen.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
        chosen.lfItalic = (style & kItalic) ? 1 : 0;
        if (effects())
        {
            chosen.lfStrikeOut = SendMessageW(GetDlgItem(dialog, chx1StrikeOut), BM_GETCHECK, 0, 0) == BST_CHECKED;
            chosen.lfUnderline = SendMessageW(GetDlgItem(dialog, chx2Underline), BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        const std::u16string face = selectedText(cmb1Face);
        // Clears the whole name and copies at most LF_FACESIZE - 1 characters, so the last place
        // stays zero and the name is terminated whatever its length.
        std::fill(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), 0);
        std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), chosen.lfFaceName);
        return chosen;
    }

    // What OK answers, taken while the dialog's parts are there.
    void keepChoice()
    {
        // Called by handle on OK, before done ends the modal loop; run copies both results to the
        // caller later.
        chosenLogFont = chosenFont();
        const int style = selectedData(cmb2Style);
        chosen = record;
        // Tenths of a point: 12 points are kept as 120.
        chosen.iPointSize = selectedData(cmb3Size) * 10;
        // Bold replaces REGULAR_FONTTYPE, while italic is added to either: Bold Italic gives
        // 0x2300, and Italic alone 0x2600.
        chosen.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | ((style & kBold) ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                             ((style & kItalic) ? ITALIC_FONTTYPE : 0));
        if (effects())
            chosen.rgbColors = static_cast<COLORREF>(selectedData(cmb4Color));
    }

    // Rebuilds the sample font from the current selections and asks for a repaint. The old font
    // can be deleted here because paintSample deselects it before it returns.
    void updateSample()
    {
        if (sampleFont)
            DeleteObject(sampleFont);
        const LOGFONTW chosen = chosenFont();
        sampleFont = CreateFontIndirectW(&chosen);
        InvalidateRect(GetDlgItem(dialog, stc5Sample), nullptr, TRUE);
    }

    void paintSample(HWND window)
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        // sampleFont stays owned by the dialog; the earlier font is put back before EndPaint so
        // that updateSample or run can delete it.
        HGDIOBJ before = SelectObject(dc, sampleFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, effects() ? static_cast<COLORREF>(selectedData(cmb4Color)) : GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, u"AaBbYyZz", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, before);
        EndPaint(window, &paint);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_COMMAND:
        {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            // keepChoice comes before done, as the selections must be read while the lists are
            // there.
            if (id == IDOK && code == BN_CLICKED)
            {
                keepChoice();
                accepted = true;
                done = true;
            }
            else if (id == IDCANCEL && code == BN_CLICKED)
                done = true;
            else if (((id == cmb1Face || id == cmb2Style || id == cmb3Size || id == cmb4Color) &&
                      code == LBN_SELCHANGE) ||
                     ((id == chx1StrikeOut || id == chx2Underline) && code == BN_CLICKED))
                updateSample();
            return 0;
        }
        // Only ends the loop and is not passed on, since the default handling of WM_CLOSE would
        // destroy the window at once. accepted stays false, so closing counts as cancelling.
        case WM_CLOSE:
            done = true;
            return 0;
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
        }
    }

    CHOOSEFONTW& record;
    // A copy, so it keeps the starting values for chosenFont throughout the dialog.
    const LOGFONTW font; // what the record asked for
    CHOOSEFONTW chosen{};
    LOGFONTW chosenLogFont{};
    HWND dialog = nullptr;
    HFONT sampleFont = nullptr;
    bool done = false;
    bool accepted = false;
};

} // namespace

BOOL ChooseFontW(LPCHOOSEFONTW record)
{
    // Clears the error of an earlier call, so that 0 after FALSE means cancelled.
    win32::setCommonDialogError(0);
    // The size is checked before any other field is read, as a different size means a different
    // layout.
    if (!record || record->lStructSize != sizeof(CHOOSEFONTW))
    {
        win32::setCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!record->lpLogFont)
    {
        win32::setCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FontDialog dialog(*record);
    return dialog.run();
}
