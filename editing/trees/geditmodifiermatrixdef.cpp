/*
 * Shows one set of edit modifiers as table rows and changes its keys on request. setModifiers
 * chooses the set and sizes the view to it; drawing and row text both go through getCellText,
 * which reads the set anew on each call. That is why assign only has to change the set and redraw
 * the rows it touched. The set is held without a reference, so it must outlive its use here.
 */
#include "editing/trees/geditmodifiermatrixdef.h"

#include "editing/trees/geditmodifiers.h"
#include "files/translator.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/values/ukeycode.h"

namespace
{
// The translated name of the action.
String actionTitle(const char* action)
{
    String source;
    source.assign8(action ? action : "");
    return String(Translator::translate(source.text16()));
}
} // namespace

void GEditModifierMatrixDef::setModifiers(GEditModifiers* set)
{
    shown = set;
    if (!view)
        return;
    // A selection left from the previous set would make assign act on an unrelated row of the new
    // one.
    view->deselectAll();
    view->setRowCount(set ? set->count() : 0);
    view->redrawRow(-1);
}

void GEditModifierMatrixDef::getCellText(std::int32_t column, std::int32_t row, String& out) const
{
    // Emptied first, so that the early return for a row outside the set leaves no old text behind.
    out.assign16(u"");
    if (!shown || row < 0 || row >= shown->count())
        return;
    if (column == 0)
    {
        out = actionTitle(shown->getActionName(row));
        return;
    }
    const std::int32_t modifiers = shown->getModifiersAt(row);
    if (modifiers == 0)
    {
        out.assign16(Translator::translate(u"(none)"));
        return;
    }
    const UKeyCode keys(0, 0, static_cast<std::uint8_t>(modifiers));
    keys.toString(out, true, true);
}

bool GEditModifierMatrixDef::drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column,
                                      std::int32_t row)
{
    String text;
    getCellText(column, row, text);
    device.drawStringInRect(text.text16(), rect, UDrawDevice::kAlignLeft, 2);
    return true;
}

bool GEditModifierMatrixDef::getRowText(std::int32_t row, String& out)
{
    getCellText(0, row, out);
    return !out.isEmpty();
}

void GEditModifierMatrixDef::assign(std::int32_t modifiers)
{
    if (!shown || !view)
        return;
    const std::int32_t target = view->getFirstSelected();
    if (target < 0 || target >= shown->count())
        return;
    // Clearing a row takes nothing from another action, and several rows may be without keys at
    // once, so 0 skips the search.
    if (modifiers != 0)
    {
        for (std::int32_t row = 0; row < shown->count(); ++row)
        {
            if (row == target || shown->getModifiersAt(row) != modifiers)
                continue;
            String question;
            question.printChecked(
                String(Translator::translate(u"This modifier combination is used by %s.\nDo you want to overwrite it?")),
                actionTitle(shown->getActionName(row)));
            const std::int32_t answer = runAlert(question.text16(), UAlertController::kQuestion,
                                                 Translator::translate(u"Overwrite"),
                                                 Translator::translate(u"Cancel"));
            // Any answer but the first button leaves here before either row has changed.
            if (answer != 1)
                return;
            // The other row gives up its keys before the target gets them: if row 0 holds 4 and
            // row 2 is to get 4, row 0 becomes 0, then row 2 becomes 4.
            shown->setModifiersAt(row, 0);
            view->redrawRow(row);
            break;
        }
    }
    shown->setModifiersAt(target, modifiers);
    view->redrawRow(target);
}
