/*
 * Lays out one switch per tool option in a grid and keeps it in step with the tool. A switch
 * turned on reaches updateFrom() through its value, which sets the tool's option and tells the
 * listener; in the other direction the tool calls selectCurrentOption(). rebuild() makes values
 * and switches anew from the tool's options.
 */
#include "editing/trees/gtoolpanel.h"

#include "editing/trees/gdrawtool.h"
#include "editing/trees/gtool.h"
#include "editing/trees/gtoolbutton.h"
#include "ui/controls/uiconswitch.h"
#include "ui/controls/uradiogroup.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvaluecontainer.h"

namespace
{
constexpr std::uint32_t kPanelStyle = 0x200020D0;
constexpr std::uint32_t kSwitchStyle = 0x102;
} // namespace

void GToolPanel::layout(std::int32_t count, std::int32_t& rows, std::int32_t& columns)
{
    // Both divisions round up. Were kMaxColumns 4, 5 options would give 2 rows of 3 columns. No
    // options give 1 row and 0 columns.
    rows = count <= kMaxColumns ? 1 : (count + kMaxColumns - 1) / kMaxColumns;
    columns = rows > 0 ? (count + rows - 1) / rows : 0;
}

GToolPanel::GToolPanel(GTool* tool, CmObject* listener)
    : UPanel(Rect(100, 100, 120, 120), kPanelStyle, tool ? tool->getTitle() : nullptr), values(new UValueContainer()),
      tool(tool), listener(listener)
{
    buildSwitches();
}

GToolPanel::~GToolPanel()
{
    values->release();
}

void GToolPanel::rebuild()
{
    values->release();
    values = new UValueContainer();
    buildSwitches();
}

void GToolPanel::buildSwitches()
{
    if (group)
    {
        removeView(group);
        group->release();
    }
    group = new URadioGroup(Rect(), nullptr, nullptr, 0);
    addView(group);
    const std::int32_t count = tool ? tool->countOptions() : 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    layout(count, rows, columns);
    UBitmap* strip = toolResourceBitmap("bmOnOffButtonJoinedM");
    const Rect cell = getToolButtonRect(strip);
    const std::int32_t current = tool ? tool->getOptionIndex() : -1;
    for (std::int32_t j = 0; j < count; ++j)
    {
        // The tag carries the option index; updateFrom() subtracts kFirstOptionTag to get it back.
        UValue* value = values->addValue(this, kFirstOptionTag + j, nullptr);
        value->setValue(j == current ? 1 : 0);
        Rect frame = cell;
        // Fills row by row: with 3 columns, switch 4 lands in column 1 of row 1. Zero columns come
        // with zero options, so the division is not reached then.
        frame.offset((j % columns) * cell.width(), (j / columns) * cell.height());
        group->addView(new UIconSwitch(frame, strip, tool->getOptionAt(j)->getIcon(), kSwitchStyle, value));
    }
    group->sizeToFit(0, 0);
    sizeToFit(0, 0);
}

void GToolPanel::selectCurrentOption(bool select)
{
    auto* value = group ? dynamic_cast<UIntValue*>(group->getValueObject()) : nullptr;
    // Without select, the group's maximum serves as the position for no option.
    if (value && tool)
        value->setValue(select ? tool->getOptionIndex() : value->getMax());
}

void GToolPanel::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    const std::int32_t position = value ? value->getTag() - kFirstOptionTag : -1;
    if (tool && value && position >= 0 && position < tool->countOptions())
    {
        // Ignores switches going off and the option already current. setOptionAt() leads back into
        // selectCurrentOption(), and this test ends the round trip, as the tool has stored the new
        // tag by then.
        if (value->getValue() != 0 && position != tool->getOptionIndex())
        {
            tool->setOptionAt(position);
            if (listener)
                listener->updateFrom(tool, 1);
        }
        return;
    }
    UPanel::updateFrom(changed, message);
}
