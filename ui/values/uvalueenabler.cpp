/*
 * Switches a list of values on or off together and marks in a bit set, by list index, which of
 * them really changed, so that restore can undo just those.
 */
#include "ui/values/uvalueenabler.h"

#include "ui/values/uvalue.h"
#include "ui/values/uvaluecontainer.h"

void UValueEnabler::addValue(UValue* value)
{
    if (!value)
        return;
    values.append(value);
    changedValues.setSize(static_cast<std::uint32_t>(values.count()));
}

void UValueEnabler::addValuesOf(UValueContainer* container)
{
    if (!container)
        return;
    for (std::int32_t i = 0; i < container->countValues(); ++i)
        addValue(container->getValueAt(i));
}

void UValueEnabler::setEnabled(bool on)
{
    changedValues.clearAll();
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        auto* value = static_cast<UValue*>(values.at(i));
        if (value->isEnabled() != on)
        {
            value->setEnabled(on);
            changedValues.set(static_cast<std::uint32_t>(i));
        }
    }
    state = on ? 1 : 0;
}

// With states on, off, on, setEnabled(false) marks 0 and 2, and restore turns only these on again.
// A second setEnabled first drops the earlier marks.
void UValueEnabler::restore()
{
    for (std::int32_t i = 0; i < values.count(); ++i)
        if (changedValues.test(static_cast<std::uint32_t>(i)))
            static_cast<UValue*>(values.at(i))->setEnabled(state == 0);
    changedValues.clearAll();
}
