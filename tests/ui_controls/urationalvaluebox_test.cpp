/*
 * Tests a box that edits a fraction through a text field and two up/down controls, one for each
 * part. Clicks go from the controls into the shared fraction, and changes to the fraction come
 * back to the controls with the host's idle updates. The helpers read both ends as pairs, so that
 * what is shown and what is stored can be compared separately.
 */
#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/urationalvaluebox.h"
#include "ui/controls/utextedit.h"
#include "ui/values/urationalvalue.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/uvalueproxy.h"

#include <gtest/gtest.h>

namespace
{
std::pair<std::int32_t, std::int32_t> partsShown(URationalValueBox& box)
{
    return {box.getNumeratorControl()->getValue()->getValue(),
            box.getDenominatorControl()->getValue()->getValue()};
}

std::pair<std::int32_t, std::int32_t> ratioOf(URationalValue& value)
{
    return {value.getNumerator(), value.getDenominator()};
}
} // namespace

TEST(URationalValueBox, TheUpDownControlsStepTheFractionsParts)
{
    ViewTestHost host(200, 60);
    SharedRef<URationalValue> value(new URationalValue);
    value->setRatio(3, 4);
    auto* box = host.add(new URationalValueBox(Rect(0, 0, 80, 20), 0, nullptr, value));
    EXPECT_EQ(box->getRational(), value.get());
    EXPECT_EQ(partsShown(*box), std::make_pair(3, 4));
    EXPECT_EQ(box->getTextField()->getValueObject(), value.get()) << "the field edits the same value";

    // The numerator's up arrow (upper half), the denominator's down arrow.
    host.click({5, 3});
    // Stepping 3/4 gives 4/4 and not 1/1: the fraction is not reduced, so the denominator stays
    // where the user left it.
    EXPECT_EQ(ratioOf(*value), std::make_pair(4, 4));
    // Four pixels in from the right edge and in the lower half, which steps the denominator from 4
    // to 3.
    host.click({80 - 4, 16});
    EXPECT_EQ(ratioOf(*value), std::make_pair(4, 3));
    host.runIdle();
    EXPECT_EQ(partsShown(*box), std::make_pair(4, 3));

    // A change from elsewhere reaches the controls.
    value->setRatio(5, 8);
    host.runIdle();
    EXPECT_EQ(partsShown(*box), std::make_pair(5, 8));

    // Wider than built: the parts keep to the edges, the field follows.
    box->setFrame(Rect(0, 0, 150, 20), false);
    EXPECT_EQ(box->getNumeratorControl()->getFrame().left, 0);
    // The right part reaches one pixel past the box's edge at 150, while the field ends 9 pixels
    // before it.
    EXPECT_EQ(box->getDenominatorControl()->getFrame().right, 151);
    EXPECT_EQ(box->getTextField()->getFrame().right, 150 - 9);

    // A disabled fraction disables the box.
    value->setEnabled(false);
    host.runIdle();
    // The click that raised the numerator before now has to leave 5/8 as it is.
    host.click({5, 3});
    EXPECT_EQ(ratioOf(*value), std::make_pair(5, 8));
}

TEST(URationalValueBox, FindsTheFractionBehindAProxyAndMakesOneWithoutAValue)
{
    SharedRef<URationalValue> value(new URationalValue);
    value->setRatio(2, 3);
    // The box is given the proxy but must work on the fraction behind it, so both pointers are
    // compared.
    SharedRef<UValueProxy> proxy(new UValueProxy(value));
    SharedRef<URationalValueBox> box(
        new URationalValueBox(Rect(0, 0, 80, 20), UTextDisplay::kLed, nullptr, proxy));
    EXPECT_EQ(box->getRational(), value.get());
    EXPECT_EQ(partsShown(*box), std::make_pair(2, 3));
    EXPECT_EQ(box->getDenominatorControl()->getFrame().width(), 7) << "the LED look's narrow parts";

    SharedRef<URationalValueBox> own(new URationalValueBox(Rect(0, 0, 80, 20), 0, nullptr, nullptr));
    ASSERT_NE(own->getRational(), nullptr);
    // The fraction the box makes for itself starts at 1/1.
    EXPECT_EQ(partsShown(*own), std::make_pair(1, 1));

    // A copy has sub-views of its own.
    SharedRef<URationalValueBox> copy(static_cast<URationalValueBox*>(box->clone()));
    EXPECT_NE(copy->getTextField(), box->getTextField());
    EXPECT_EQ(copy->countSubViews(), 3);
    // The views are the copy's own, but the fraction is shared: an edit in either box changes the
    // same value.
    EXPECT_EQ(copy->getRational(), value.get());
}
