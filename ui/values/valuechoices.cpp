/*
 * Turns a value's numbers into indices from 0 and back. countValueChoices sets the valid range,
 * and the other two functions check against it.
 */
#include "ui/values/valuechoices.h"

#include "base/fstring.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <climits>

std::int32_t countValueChoices(UValue* value)
{
    if (!value)
        return 0;
    if (auto* list = dynamic_cast<UStringListValue*>(value))
        return list->countStrings();
    // Reckoned in 64 bits, since the full 32-bit range has 4294967296 numbers; the answer is then
    // capped at INT32_MAX.
    const std::int64_t count = static_cast<std::int64_t>(value->getMax()) - value->getMin() + 1;
    return count > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)) : 0;
}

void valueChoiceText(UValue* value, std::int32_t index, String& out)
{
    // Cleared first, so that a bad index does not leave the caller's old text.
    out.assign16(u"");
    if (value && index >= 0 && index < countValueChoices(value))
        value->toStringAt(value->getMin() + index, out);
}

std::int32_t currentValueChoice(UValue* value)
{
    if (!value)
        return -1;
    // With a minimum of 5, the value 7 is choice 2.
    const std::int64_t choice = static_cast<std::int64_t>(value->getValue()) - value->getMin();
    return choice >= 0 && choice < countValueChoices(value) ? static_cast<std::int32_t>(choice) : -1;
}
