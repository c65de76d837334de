/*
 * Runs a modal colour chooser in which two grids, a swatch and three number fields all show one
 * current colour. A grid choice or a typed number arrives as WM_COMMAND, which changes that colour
 * and then refreshes the other views. The buttons and WM_CLOSE only set flags that end the modal
 * loop, and the result goes back to the caller's record after the loop, on OK alone. A hook named
 * in the record gets each message first and can swallow it with a non-zero answer.
 */
#include "platform/win32/comdlg32color.h"

#include "platform/win32/colorcells.h"
#include "platform/win32/dialogframe.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32focus.h"

#include <array>
#include <string>

namespace
{

const LPCWSTR dialogClass = u"QfColorDialog";
constexpr int clientWidth = 320;
constexpr int clientHeight = 262;
constexpr int customCount = 16;

// The basic colours: eight columns (red, orange, yellow, green, cyan, blue,
// magenta and greys), from pale to dark.
std::vector<COLORREF> basicColors()
{
    static constexpr std::array<std::array<BYTE, 3>, 7> hues{
        {{255, 0, 0}, {255, 128, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}}};
    // Percentages for each row. Row 0 mixes the hue with white and the later rows darken it: a
    // channel of 128 becomes 255 - 127 * 40 / 100 = 205 in row 0 and 128 * 75 / 100 = 96 in row 2.
    static constexpr std::array<int, 6> levels{40, 100, 75, 50, 30, 15}; // row 0: a pale tint
    static constexpr std::array<BYTE, 6> greys{255, 192, 160, 128, 64, 0};
    std::vector<COLORREF> colors;
    for (std::size_t row = 0; row < levels.size(); ++row)
    {
        for (const auto& hue : hues)
        {
            std::array<BYTE, 3> c{};
            for (std::size_t k = 0; k < 3; ++k)
                c[k] = row == 0 ? static_cast<BYTE>(255 - (255 - hue[k]) * levels[0] / 100)
                                : static_cast<BYTE>(hue[k] * levels[row] / 100);
            colors.push_back(RGB(c[0], c[1], c[2]));
        }
        // The grey is the eighth entry of its row, matching the 8 columns given to the grid; six
        // rows make 48 colours.
        colors.push_back(RGB(greys[row], greys[row], greys[row]));
    }
    return colors;
}

// Good for one run: done and accepted start false and are not reset.
class ColorDialog
{
public:
    // Reads 16 colours through lpCustColors, so the pointer must already be checked. The grid
    // works on this copy, which keeps additions away from the caller's array until OK.
    explicit ColorDialog(CHOOSECOLORW& record)
        : record(record), basic(basicColors(), 8),
          custom(std::vector<COLORREF>(record.lpCustColors, record.lpCustColors + customCount), 8),
          current(std::vector<COLORREF>(1), 1), color((record.Flags & CC_RGBINIT) ? record.rgbResult : RGB(0, 0, 0))
    {
    }

    // TRUE when the user chose a colour; the record is written then only.
    BOOL run()
    {
        DialogFrame::registerClass(dialogClass, &ColorDialog::procedure);
        dialog = DialogFrame::create(dialogClass, u"Color", clientWidth, clientHeight, record.hwndOwner, this);
        if (!dialog)
        {
            win32::setCommonDialogError(CDERR_DIALOGFAILURE);
            return FALSE;
        }
        makeControls();
        showColor();
        // A grid without the colour gets -1 and shows no selection. The default black is found at
        // index 47 of the basic grid, the last grey.
        basic.setSelected(basic.find(color));
        custom.setSelected(custom.find(color));
        // Called once the controls exist and show the start colour, so the hook can find and alter
        // them. Its answer is not used here.
        if (hooked())
            record.lpfnHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&record));
        DialogFrame::runModal(dialog, record.hwndOwner, GetDlgItem(dialog, COLOR_BASIC), done);
        dialog = nullptr;
        // Cancel and WM_CLOSE end the loop without setting accepted, so colours added to the
        // custom grid are dropped as well.
        if (!accepted)
            return FALSE;
        record.rgbResult = color;
        std::copy(custom.getColors().begin(), custom.getColors().end(), record.lpCustColors);
        return TRUE;
    }

private:
    using DialogFrame = win32::DialogFrame;

    bool hooked() const { return (record.Flags & CC_ENABLEHOOK) && record.lpfnHook; }

    static LRESULT procedure(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return static_cast<ColorDialog*>(self)->handle(message, wParam, lParam);
    }

    void makeControls()
    {
        struct Part
        {
            LPCWSTR className;
            int id;
            LPCWSTR text;
            DWORD style;
            RECT r;
        };
        // Controls are created in this order, which the tab order follows. The three channel
        // labels stand directly before their fields so that each label's Alt key leads to the
        // field after it.
        const Part parts[] = {
            {u"STATIC", -1, u"&Basic colors:", SS_LEFT, {8, 8, 200, 24}},
            {u"STATIC", -1, u"&Custom colors:", SS_LEFT, {8, 158, 200, 174}},
            {u"STATIC", -1, u"Color", SS_LEFT, {216, 70, 312, 86}},
            {u"STATIC", -1, u"&Red:", SS_LEFT, {216, 94, 262, 112}},
            {u"EDIT", COLOR_RED, u"", WS_BORDER | WS_TABSTOP | ES_NUMBER, {264, 92, 312, 114}},
            {u"STATIC", -1, u"&Green:", SS_LEFT, {216, 120, 262, 138}},
            {u"EDIT", COLOR_GREEN, u"", WS_BORDER | WS_TABSTOP | ES_NUMBER, {264, 118, 312, 140}},
            {u"STATIC", -1, u"Bl&ue:", SS_LEFT, {216, 146, 262, 164}},
            {u"EDIT", COLOR_BLUE, u"", WS_BORDER | WS_TABSTOP | ES_NUMBER, {264, 144, 312, 166}},
            {u"BUTTON", COLOR_ADD, u"&Add to Custom Colors", WS_TABSTOP | BS_PUSHBUTTON, {8, 226, 150, 250}},
            {u"BUTTON", IDOK, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {160, 226, 234, 250}},
            {u"BUTTON", IDCANCEL, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {240, 226, 312, 250}},
        };
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        // The grids come first in the tab order, the basic colours before the custom ones.
        basic.create(dialog, COLOR_BASIC, RECT{8, 26, 200, 152}, true);
        custom.create(dialog, COLOR_CUSTOM, RECT{8, 176, 200, 218}, true);
        current.create(dialog, COLOR_CURRENT, RECT{216, 26, 312, 68}, false);
        for (const Part& part : parts)
        {
            // The table holds edges but the call wants a size: the red field, 264..312 by 92..114,
            // becomes 48 by 22.
            HWND control = CreateWindowExW(0, part.className, part.text, WS_CHILD | WS_VISIBLE | part.style,
                                           part.r.left, part.r.top, part.r.right - part.r.left,
                                           part.r.bottom - part.r.top, dialog,
                                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(part.id)), nullptr,
                                           nullptr);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            // Compares characters, not pointers. Three typed digits allow up to 999, which
            // channel() lowers to 255.
            if (part.className == std::u16string_view(u"EDIT"))
                SendMessageW(control, EM_LIMITTEXT, 3, 0);
        }
    }

    // The colour in the swatch and the numbers, which are not read back meanwhile.
    void showColor()
    {
        current.setColor(0, color);
        // Setting a field's text raises EN_CHANGE. Without this flag numbersChanged() would run on
        // half-written fields: going from black to 10, 20, 30 it would first see 10, 0, 0, and it
        // would also redo the basic grid's selection.
        updating = true;
        const std::pair<int, BYTE> channels[] = {
            {COLOR_RED, GetRValue(color)}, {COLOR_GREEN, GetGValue(color)}, {COLOR_BLUE, GetBValue(color)}};
        for (const auto& [id, value] : channels)
        {
            const std::string digits = std::to_string(value);
            const std::u16string text(digits.begin(), digits.end());
            SetWindowTextW(GetDlgItem(dialog, id), reinterpret_cast<LPCWSTR>(text.c_str()));
        }
        updating = false;
    }

    // A number field's value, held to 0..255 (an empty field is 0).
    BYTE channel(int id) const
    {
        WCHAR text[8] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 8);
        int value = 0;
        // Stops at the first character that is not a digit, so "12a" gives 12. At most seven
        // characters fit in the buffer, so the sum cannot overflow an int.
        for (const WCHAR* c = text; *c >= u'0' && *c <= u'9'; ++c)
            value = value * 10 + (*c - u'0');
        return static_cast<BYTE>(value > 255 ? 255 : value);
    }

    // Runs on every edit, so typing 128 passes through 1 and 12. The fields are not rewritten,
    // which would disturb the typing, and the custom selection stays, so that addToCustom() still
    // replaces the cell chosen there.
    void numbersChanged()
    {
        color = RGB(channel(COLOR_RED), channel(COLOR_GREEN), channel(COLOR_BLUE));
        current.setColor(0, color);
        basic.setSelected(basic.find(color));
    }

    void addToCustom()
    {
        // With no custom cell selected the first one is overwritten. A choice in the basic grid
        // clears the custom selection, so adding straight after it writes to cell 0.
        const int at = custom.getSelected() < 0 ? 0 : custom.getSelected();
        custom.setColor(at, color);
        custom.setSelected(at);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A hook that answers non-zero to the OK command keeps the dialog open, because neither
        // flag below is then set.
        if (hooked())
            if (const UINT_PTR answer = record.lpfnHook(dialog, message, wParam, lParam))
                return static_cast<LRESULT>(answer);
        switch (message)
        {
        case WM_COMMAND:
        {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            if (id == IDOK && code == BN_CLICKED)
            {
                accepted = true;
                done = true;
            }
            else if (id == IDCANCEL && code == BN_CLICKED)
                done = true;
            else if (id == COLOR_ADD && code == BN_CLICKED)
                addToCustom();
            else if ((id == COLOR_BASIC || id == COLOR_CUSTOM) && code == BN_CLICKED)
            {
                // The grid must have a selection when its command arrives: -1 cast to size_t would
                // index far outside the vector. Clearing the other grid leaves the mark only where
                // the user chose.
                ColorCells& cells = id == COLOR_BASIC ? basic : custom;
                color = cells.getColors()[static_cast<std::size_t>(cells.getSelected())];
                (id == COLOR_BASIC ? custom : basic).setSelected(-1);
                showColor();
            }
            else if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && code == EN_CHANGE &&
                     !updating)
                numbersChanged();
            return 0;
        }
        // Not passed to DefWindowProcW, which would destroy the window while the modal loop is
        // still using it.
        case WM_CLOSE:
            done = true;
            return 0;
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
        }
    }

    using ColorCells = win32::ColorCells;
    CHOOSECOLORW& record;
    ColorCells basic;
    ColorCells custom;
    ColorCells current; // the colour chosen, one cell that takes no input
    // The value run() returns; the grids, swatch and fields are views that must be refreshed when
    // it changes.
    COLORREF color;
    HWND dialog = nullptr;
    bool updating = false;
    bool done = false;
    bool accepted = false;
};

} // namespace

BOOL ChooseColorW(LPCHOOSECOLORW record)
{
    // Cleared first, so that after a cancelled dialog CommDlgExtendedError answers 0 and not an
    // earlier failure.
    win32::setCommonDialogError(0);
    if (!record || record->lStructSize != sizeof(CHOOSECOLORW))
    {
        win32::setCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!record->lpCustColors)
    {
        win32::setCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    ColorDialog dialog(*record);
    return dialog.run();
}
