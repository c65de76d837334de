/*
 * Shows the largest value of a number as the infinity sign and turns non-numeric text into that
 * value.
 */
#include "editing/commands/gmaxundovalue.h"

#include "base/fstring.h"

MetaClass GMaxUndoValue::metaClassRecord("GMaxUndoValue", createObject<GMaxUndoValue>, nullptr,
                                         &UIntValue::metaClassRecord);

void GMaxUndoValue::toString(String& out)
{
    if (getValue() == getMax())
        out.assign16(u"\u221E");
    else
        UIntValue::toString(out);
}

void GMaxUndoValue::setString(const char16_t* text)
{
    // Tests the first character alone: "-5" gives the maximum, "12x" goes to the base.
    if (!text || *text < u'0' || *text > u'9')
        setValue(getMax());
    else
        UIntValue::setString(text);
}
