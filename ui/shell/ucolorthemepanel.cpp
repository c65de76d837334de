/*
 * Lets the user edit a colour theme in place, with colour changes going out through the theme
 * manager. A click in the matrix reaches cellClicked, which starts one of three actions: choosing
 * a colour, renaming or adding. During a colour choice the selector reports to updateFrom, which
 * writes the colour and calls applyTheme; the view, a listener of the manager, follows theme
 * changes in themeChanged. The pointer edited links the two: it marks the item whose repaint the
 * matrix definition does itself. Hooks installed at start-up let the manager open and cancel the
 * panel.
 */
#include "ui/shell/ucolorthemepanel.h"

#include "base/fstring.h"
#include "files/translatedtext.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/colorthemepresets.h"
#include "ui/description/ucolortheme.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucommondialog.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"

#include <vector>

namespace
{
const TranslatedText colorThemeText("Color Theme");
const TranslatedText closeText("Close");
const TranslatedText addItemText("Add Item");
const TranslatedText renameItemText("Rename Item");
const TranslatedText nameText("Name:");
const TranslatedText editThemeText("Edit Theme...");

constexpr std::int32_t kPanelWidth = 400;
constexpr std::int32_t kPanelHeight = 300;
constexpr std::int32_t kSwatchWidth = 20;
constexpr std::uint64_t kMatrixStyle = 0x180016;
constexpr std::int32_t kMatrixHeader = 16;
// Standard colour 7, "Gray 50": the add row's text.
constexpr std::int32_t kGray50 = 7;
// Scheme font 9, "list".
constexpr std::int32_t kListFont = 9;

// With suggestions the prompt offers a list of choices, otherwise it is a plain text field. text
// is written only when the prompt was accepted.
bool askName(const char16_t* title, const char16_t* defaultText, UValue* suggestions, String& text)
{
    return suggestions ? askTextWithOption(title, nameText.text(), defaultText, text, suggestions)
                       : askText(title, nameText.text(), defaultText, text);
}

// Shared by all editors, not kept per matrix: a replacement set through setNamePrompt stays until
// the next call, and null brings askName back.
UColorThemeMatrixDef::NamePrompt namePrompt = askName;

// The editor answers the manager's menu item from the start; the desktop
// shows the wait cursor while a theme is applied.
[[maybe_unused]] const bool hooksInstalled = []
{
    // Runs while static objects are initialised; the bool is never read and only gives the lambda
    // a place to run.
    UColorThemeManager::setPanelHooks(UColorThemePanel::open, UColorThemePanel::cancelOpen);
    UColorThemeManager::setWaitCursorHook(
        [](bool shown)
        {
            UDesktop* desktop = UDesktop::get();
            if (!desktop)
                return true; // nothing to change, nothing to put back
            // The earlier state is read before the change and returned, so that the caller can
            // restore it and a nested use does not switch the cursor off too early.
            const bool before = desktop->isWaitCursorShown();
            desktop->setWaitCursor(shown);
            return before;
        });
    return true;
}();

// Searches the desktop's windows by class name, so no pointer is kept here that could outlive the
// panel. The cast relies on the search giving only windows of that class.
UColorThemePanel* findOpenPanel()
{
    UDesktop* desktop = UDesktop::get();
    std::vector<UWindow*> open;
    if (!desktop || !desktop->collectWindowsByClass("UColorThemePanel", open) || open.empty())
        return nullptr;
    return static_cast<UColorThemePanel*>(open.front());
}
} // namespace

// ---- UColorThemeMatrixDef ----

void UColorThemeMatrixDef::setNamePrompt(NamePrompt prompt)
{
    namePrompt = prompt ? prompt : askName;
}

// Without a theme there is still one row, but drawCell leaves it blank and cellClicked ignores it.
std::int32_t UColorThemeMatrixDef::rowCount() const
{
    return theme ? theme->countItems() + 1 : 1;
}

bool UColorThemeMatrixDef::drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row)
{
    // itemAt has to give null for the row past the last item, since the add row is drawn only when
    // item is null. With 5 items, rows 0 to 4 show items and row 5 is the add row.
    UColorThemeItem* item = theme ? theme->itemAt(row) : nullptr;
    if (item && column == kSwatchColumn)
    {
        device.setBrush(UBrush(item->getColor()));
        device.fillRect(cell);
    }
    else if (item && column == kNameColumn)
    {
        String name(item->id);
        device.drawStringInRect(name.text16(), cell, UDrawDevice::kAlignLeft, 2);
    }
    else if (!item && column == kNameColumn && theme && row == theme->countItems())
    {
        UScheme* scheme = getView() ? getView()->getScheme() : UScheme::getDefault();
        if (scheme)
        {
            UFont font(scheme->getFont(kListFont));
            font.setColor(UColor::standard(kGray50));
            device.setFont(font);
        }
        String label;
        label.printf16(u"<%s...>", addItemText.text());
        device.drawStringInRect(label.text16(), cell, UDrawDevice::kAlignLeft, 2);
    }
    return true;
}

bool UColorThemeMatrixDef::cellClicked(const Rect&, std::int32_t column, std::int32_t row, bool)
{
    // These tests mirror the ones in drawCell, so what is drawn and what reacts must be changed
    // together. The swatch column of the add row does nothing.
    UColorThemeItem* item = theme ? theme->itemAt(row) : nullptr;
    if (item && column == kSwatchColumn)
        chooseColor(*item);
    else if (item && column == kNameColumn)
        renameItem(*item, row);
    else if (theme && column == kNameColumn && row == theme->countItems())
        addItem();
    return true;
}

void UColorThemeMatrixDef::chooseColor(UColorThemeItem& item)
{
    // edited is set before the selector runs, because updateFrom hands reports to the base class
    // while it is null. This relies on chooseColor returning only when the choosing is over. Its
    // answer is dropped, as the colours have already been taken over in updateFrom.
    edited = &item;
    auto* selector = new UColorSelector(UColor(item.getColor()), false);
    selector->addDependent(this);
    static_cast<void>(selector->chooseColor());
    selector->removeDependent(this);
    edited = nullptr;
    selector->release();
}

void UColorThemeMatrixDef::renameItem(UColorThemeItem& item, std::int32_t row)
{
    String text;
    String old(item.id);
    if (!namePrompt(renameItemText.text(), old.text16(), nullptr, text))
        return;
    // A cancelled prompt has returned above, so empty text here was confirmed and means removal.
    // item must not be used after removeItem.
    if (text.isEmpty())
    {
        theme->removeItem(&item);
        if (getView())
            getView()->setRowCount(rowCount());
        return;
    }
    // 65001 is the UTF-8 code page: the id is assigned from 8-bit text, so the conversion comes
    // before text8 is read.
    text.toMultiByte(65001);
    item.id.assign8(text.text8());
    if (getView())
        getView()->redrawRow(row);
}

void UColorThemeMatrixDef::addItem()
{
    auto* suggestions = new UStringListValue;
    // The names are only offers: the text is taken as entered, without a check against this list.
    for (std::int32_t i = 0; i < UScheme::kColorCount; ++i)
    {
        String name;
        name.assign8("scheme.");
        name.append8(UScheme::schemeColorName(i));
        suggestions->addString(name.text16());
    }
    String text;
    if (namePrompt(addItemText.text(), u"", suggestions, text) && !text.isEmpty())
    {
        text.toMultiByte(65001);
        // The argument true asks for the item to be made when the name is missing. The row count
        // is then read from the theme again rather than raised by one, so it stays right if the
        // name was there already.
        theme->findItem(text.text8(), true);
        if (getView())
            getView()->setRowCount(rowCount());
    }
    suggestions->release();
}

void UColorThemeMatrixDef::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!edited || !changed || !changed->isTypeOf("UColorSelector", true))
    {
        UMatrixDef::updateFrom(changed, message);
        return;
    }
    const UColor& chosen = static_cast<UColorSelector*>(changed)->getColor();
    // A report of the colour the item already has ends here, so the theme is not applied again for
    // nothing.
    if (RgbColor(chosen) == edited->getColor())
        return;
    edited->setColor(chosen);
    // Passing edited lets themeChanged recognise this change and skip its full repaint, which is
    // why the row is redrawn here. The focus row is taken to be the one that was clicked.
    UColorThemeManager::instance().applyTheme(theme, edited);
    if (getView())
        getView()->redrawRow(getView()->getFocusRow());
}

// ---- UColorThemeView ----

UColorThemeView::UColorThemeView(const Rect& frame, UColorTheme* theme) : UView(frame)
{
    // The preset view, when presets are kept, sits below the matrix, which
    // takes the height it leaves.
    UView* presetView = nullptr;
    // Stays 0 without a preset view. In a view 254 high, a preset view of 40 with a margin of 8
    // makes it 48: the matrix gets 206 and the presets lie from 214 to 254.
    std::int32_t below = 0;
    if (ColorThemePresets* presets = ColorThemePresets::get(); presets && theme)
    {
        UScheme* scheme = getScheme();
        const std::int32_t margin = scheme ? scheme->getMetric(0) : 8;
        if ((presetView = presets->createPresetView(*theme, Point(0, 0))) != nullptr)
        {
            below = presetView->getFrame().height() + margin;
            Rect place = presetView->getFrame();
            place.offset(0, frame.height() - place.bottom);
            presetView->setFrame(place, false);
            presetView->setAttachment(kAttachBottom);
        }
    }
    const Rect matrixFrame(0, 0, frame.width(), frame.height() - below);
    auto* definition = new UColorThemeMatrixDef(theme);
    auto* columns = new UColumnList;
    columns->addColumn(kSwatchWidth, nullptr);
    columns->addColumn(matrixFrame.width() - kSwatchWidth, nullptr);
    auto* matrix = new UMatrixView(matrixFrame, kMatrixStyle, definition, columns, kMatrixHeader, 0);
    matrix->setAttachment(kAttachAll);
    matrix->setRowCount(definition->rowCount());
    // The matrix must be the first subview, since getMatrix looks only there.
    addView(matrix);
    if (presetView)
        addView(presetView);
    // Registered last, so that themeChanged finds the matrix in place. The destructor has to undo
    // this, or the manager would go on calling a destroyed view.
    UColorThemeManager::instance().addListener(this, 0);
}

UColorThemeView::~UColorThemeView()
{
    UColorThemeManager::instance().removeListener(this);
}

UMatrixView* UColorThemeView::getMatrix() const
{
    const auto& views = getSubViews();
    return !views.empty() && views.front()->isTypeOf("UMatrixView", true) ? static_cast<UMatrixView*>(views.front())
                                                                          : nullptr;
}

void UColorThemeView::themeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    UMatrixView* matrix = getMatrix();
    if (!matrix || !theme)
        return;
    // The row count is updated even for the item being edited; only the repaint is skipped then. A
    // null item never matches the edited one and leads to the full repaint.
    matrix->setRowCount(theme->countItems() + 1);
    auto* definition = static_cast<UColorThemeMatrixDef*>(matrix->getMatrixDef());
    if (item && definition && item == definition->getEditedItem())
        return;
    matrix->invalidate();
    if (UView* window = getWindow())
        window->invalidate();
}

// ---- UColorThemePanel ----

UColorThemePanel::UColorThemePanel()
    : UPanel(Rect(0, 0, kPanelWidth, kPanelHeight), kWindowStyle, colorThemeText.text())
{
    // Without a scheme the margin is 8 and the button size 80 by 22. The content then spans 8, 8
    // to 392, 262, and the button's place is 312, 270 to 392, 292, which leaves a margin of 8
    // below it in the 300 high panel.
    UScheme* scheme = getScheme();
    const std::int32_t margin = scheme ? scheme->getMetric(0) : 8;
    const std::int32_t buttonWidth = scheme ? scheme->getMetric(2) : 80;
    const std::int32_t buttonHeight = scheme ? scheme->getMetric(1) : 22;
    Rect content(0, 0, kPanelWidth, kPanelHeight - buttonHeight - margin);
    content.inset(margin);
    auto* view = new UColorThemeView(content, UColorThemeManager::instance().getCurrentTheme());
    view->setAttachment(kAttachAll);
    addView(view);
    Rect buttonFrame(0, 0, buttonWidth, buttonHeight);
    buttonFrame.offset(content.right - buttonWidth, content.bottom + margin);
    // With no scheme, or when the scheme makes no control, the panel goes without a Close button.
    if (UView* button = scheme ? scheme->createStandardControl(0, buttonFrame, 0, nullptr, closeText.text()) : nullptr)
    {
        button->setAttachment(kAttachRight | kAttachBottom);
        // The panel becomes the target of the button's value, so a press arrives in updateFrom,
        // which looks for tag 0.
        if (button->isTypeOf("UControl", true))
            if (UValue* value = static_cast<UControl*>(button)->getValueObject())
                value->setTarget(this, 0, false);
        addView(button);
    }
    // The initial size is also the smallest one; growth is practically unlimited.
    setSizeLimits(Rect(kPanelWidth, kPanelHeight, 0x7FFFFFFF, 0x7FFFFFFF));
}

void UColorThemePanel::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed->isTypeOf("UValue", true))
    {
        auto* value = static_cast<UValue*>(changed);
        // Only a nonzero value closes the panel, so the button's return to zero just goes on to
        // the base class.
        if (value->getTag() == 0 && value->getIntValue() != 0)
        {
            postClose();
            return;
        }
    }
    UPanel::updateFrom(changed, message);
}

void UColorThemePanel::descriptionReloaded()
{
    postClose();
}

void UColorThemePanel::open()
{
    // Reusing the open panel keeps two editors from working on the theme at once.
    if (UColorThemePanel* panel = findOpenPanel())
    {
        panel->toFront();
        return;
    }
    auto* panel = new UColorThemePanel;
    panel->placeOnScreen();
    panel->show();
}

void UColorThemePanel::cancelOpen()
{
    if (UColorThemePanel* panel = findOpenPanel())
        panel->cancel();
}

UMenu* UColorThemePanel::createThemeMenu()
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    auto* menu = new UMenu(colorThemeText.text(), 0, &manager);
    menu->addItem(editThemeText.text(), static_cast<std::int32_t>(UColorThemeManager::kEditThemeTag), &manager);
    // The current theme is dereferenced here, so there must be one whenever presets are kept.
    // Without presets the menu holds the edit item alone.
    if (ColorThemePresets* presets = ColorThemePresets::get())
        presets->addPresetItems(*manager.getCurrentTheme(), *menu, &manager);
    return menu;
}
