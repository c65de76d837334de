/*
 * Lets presets be renamed and deleted in a cloned list, and writes the clone back only on OK. The
 * buttons and the row list all report to updateFrom, which picks the command by the control's tag.
 * Each successful edit changes the clone first and then rebuilds the rows from it, so a row's
 * number is always the preset's index in the clone.
 */
#include "editing/commands/uorganizepresetsdialog.h"

#include "editing/commands/fpresetlist.h"
#include "files/translator.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucommondialog.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr std::uint32_t kDialogStyle = 0x2000;
constexpr std::int32_t kWidth = 180;
constexpr std::int32_t kHeight = 250;
constexpr std::uint32_t kListStyle = 0x200012;
} // namespace

UOrganizePresetsDialog::UOrganizePresetsDialog(FPresetList* list, const char16_t* title)
    : UModalDialog(Rect(0, 0, kWidth, kHeight), kDialogStyle,
                   title ? title : Translator::translate(u"Organize Presets")),
      list(list), copy(static_cast<FPresetList*>(list->clone()))
{
    list->addRef();
    // Margin and row height come from the scheme, with 5 and 20 as the fallback; all the positions
    // below are worked out from these two.
    UScheme* scheme = getScheme();
    const std::int32_t m = scheme ? scheme->getMetric(0) : 5;
    const std::int32_t h = scheme ? scheme->getMetric(1) : 20;
    rows = new UStringListValue;
    rows->setTarget(this, 0, false);
    // With the fallback sizes the box ends at 250 - 3 * 20 - 5 * 5 = 165, which leaves room below
    // it for two rows of buttons.
    auto* box = new UListBox(Rect(m, m, kWidth - m, kHeight - 3 * h - 5 * m), rows,
                             Translator::translate(u"Presets"), kListStyle);
    addView(box);
    fillRows();
    if (ButtonMaker maker = getStandardButtonMaker())
    {
        std::int32_t left = m;
        // With a margin of 5 each button is (180 - 15) / 2 = 82 wide: Delete spans 5 to 87 and
        // Rename 92 to 174.
        const std::int32_t width = (kWidth - 3 * m) / 2;
        for (const auto& [tag, text] : {std::tuple{kDelete, u"Delete"}, std::tuple{kRename, u"Rename"}})
        {
            if (UControl* button = maker(scheme, Translator::translate(text), nullptr))
            {
                button->setFrame(Rect(left, kHeight - 2 * h - 4 * m, left + width, kHeight - h - 4 * m), false);
                button->setTarget(this, tag);
                addView(button);
            }
            // Moves on even when the maker gave no button, so the other one keeps its place.
            left += width + m;
        }
    }
    addStandardButtons(kOk, kCancel, nullptr);
}

UOrganizePresetsDialog::~UOrganizePresetsDialog()
{
    // The target is cleared before the release, because rows may live on through other references
    // and must not report to a dialog that is going away.
    rows->setTarget(nullptr, 0, false);
    rows->release();
    copy->release();
    list->release();
}

void UOrganizePresetsDialog::fillRows()
{
    // The names are copied in full before any pointer to them is taken: a growing vector moves its
    // strings, which can leave earlier c_str() pointers dangling.
    std::vector<std::u16string> names;
    for (std::int32_t index = 0; index < copy->countPresets(); ++index)
    {
        const char16_t* name = copy->getPresetName(index);
        names.emplace_back(name ? name : u"");
    }
    std::vector<const char16_t*> texts;
    for (const std::u16string& name : names)
        texts.push_back(name.c_str());
    // The null pointer marks the end of the array for addStrings, which is given no count.
    texts.push_back(nullptr);
    // Read before the rows are emptied, so that the selection can be put back afterwards.
    const std::int32_t selected = getSelectedRow();
    rows->removeAll();
    rows->addStrings(texts.data());
    // After the last of three rows is deleted, the old selection 2 becomes min(2, 1) = 1. With no
    // presets left the value set is -1, which renameSelected and deleteSelected turn down as a
    // row.
    rows->setValue(std::min(selected, copy->countPresets() - 1));
}

std::int32_t UOrganizePresetsDialog::getSelectedRow() const
{
    return rows->getValue();
}

void UOrganizePresetsDialog::selectRow(std::int32_t row)
{
    rows->setValue(row);
}

bool UOrganizePresetsDialog::renameSelected(const char16_t* name)
{
    const std::int32_t row = getSelectedRow();
    if (row < 0 || row >= copy->countPresets())
        return false;
    String chosen;
    // An empty name that was passed in is still used as given; only null brings up the question.
    if (name)
        chosen.assign16(name);
    else if (!askText(Translator::translate(u"Type In Preset Name"), Translator::translate(u"Name"),
                      copy->getPresetName(row), chosen))
        return false;
    if (!copy->renamePreset(row, chosen.text16()))
        return false;
    fillRows();
    return true;
}

bool UOrganizePresetsDialog::deleteSelected()
{
    const std::int32_t row = getSelectedRow();
    if (row < 0 || !copy->removePreset(row))
        return false;
    fillRows();
    return true;
}

void UOrganizePresetsDialog::takeOver()
{
    // The list is emptied first, so that the merge brings in the copy's presets without the old
    // ones beside them.
    list->removeAll();
    list->setName(copy->getName().text16());
    // The merge reads from a temporary clone, so whatever it does to its source does not touch the
    // dialog's copy.
    FPresetList* taken = static_cast<FPresetList*>(copy->clone());
    list->mergeFrom(*taken);
    taken->release();
}

void UOrganizePresetsDialog::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    // Selecting a row is no command, and neither is a button going back to its minimum; both go on
    // to the base class.
    if (value && value != rows && value->getValue() > value->getMin())
    {
        switch (value->getTag())
        {
        case kRename:
            renameSelected();
            return;
        case kDelete:
            deleteSelected();
            return;
        case kOk:
            // Done before the dialog is ended, since OK and Cancel close it through the same call
            // and differ only in this step.
            takeOver();
            cancel();
            return;
        case kCancel:
            cancel();
            return;
        default:
            break;
        }
    }
    UModalDialog::updateFrom(changed, message);
}
