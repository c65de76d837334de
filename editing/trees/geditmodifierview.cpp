/*
 * Builds a page for editing the modifier keys of a pool's sets and ties its controls together
 * through two values that report to updateFrom. A new choice in the list leads to showSet, which
 * hands the chosen set to the table definition; a press of the button passes the keys held at that
 * moment to the same definition. Separately, notifyHook keeps the display of held keys current
 * while the view is attached. With a null pool the list stays empty and showSet leaves the table
 * definition alone.
 */
#include "editing/trees/geditmodifierview.h"

#include "editing/trees/geditmodifiermatrixdef.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifiers.h"
#include "files/translator.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/controls/useparatorview.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextview.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uframe.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
constexpr std::uint32_t kListStyle = 0xE00012;
constexpr std::uint64_t kTableStyle = UScrollView::kVScroll | UScrollView::kTitle | UScrollView::kBorder |
                                      UMatrixView::kSelect | UMatrixView::kExclusive |
                                      UMatrixView::kSelectAlways;
constexpr std::int32_t kTableHeaderHeight = 16;
constexpr std::int32_t kListWidth = 150;
constexpr std::int32_t kActionColumnWidth = 150;
constexpr std::int32_t kModifierColumnWidth = 80;
constexpr std::int32_t kColumnMinimum = 20;
} // namespace

GEditModifierView::GEditModifierView(const Rect& frame, GEditModifierPool* pool)
    : UView(frame), pool(pool), categories(new UStringListValue), assignValue(new UValue)
{
    UScheme* scheme = getScheme();
    const std::int32_t m = scheme ? scheme->getMetric(UScheme::kMargin) : 8;
    const std::int32_t buttonHeight = scheme ? scheme->getMetric(UScheme::kButtonHeight) : 20;
    const std::int32_t buttonWidth = scheme ? scheme->getMetric(UScheme::kButtonWidth) : 80;
    const std::int32_t width = frame.width();
    const std::int32_t height = frame.height();
    // Dividing first rounds down to a multiple of three: a height of 402 gives 300, not 301.
    const std::int32_t split = height / 4 * 3;

    for (std::int32_t i = 0; pool && i < pool->count(); ++i)
    {
        String name;
        name.assign8(pool->getSet(i)->getName());
        categories->addString(name.text16());
    }
    // The first choice is set before this view becomes the target, so it cannot reach updateFrom,
    // which would use tableDef before it exists. The showSet(0) at the end of the constructor
    // fills the table instead.
    categories->setValue(0);
    categories->setTarget(this, kCategoryTag, false);
    categoryList = new UListBox(Rect(m, m, m + kListWidth, split), categories,
                                Translator::translate(u"Categories"), kListStyle);
    categoryList->setAttachment(kAttachLeft | kAttachTop | kAttachBottom);
    addView(categoryList);

    auto* columns = new UColumnList(UColumnList::kSize | UColumnList::kTranslate);
    columns->addColumn(kActionColumnWidth, u"Action", kColumnMinimum);
    columns->addColumn(kModifierColumnWidth, u"Modifiers", kColumnMinimum);
    tableDef = new GEditModifierMatrixDef;
    // With a margin of 8 the list spans x 8 to 158 and the table starts at 166, one margin further
    // on.
    table = new UMatrixView(Rect(m + kListWidth + m, m, width - m, split), kTableStyle, tableDef, columns,
                            kTableHeaderHeight);
    table->setAttachment(kAttachAll);
    addView(table);
    // The user moves the split between the list and the table.
    auto* separator = new USeparatorView(categoryList, table, 0, nullptr);
    // On a page 600 wide the list side keeps at least 100 and the table side at least 150.
    separator->setMinFirst(width / 6);
    separator->setMinSecond(width / 4);
    addView(separator);

    const std::int32_t top = split + m;
    heldKeys = new UTextDisplay(Rect(m, top, m + kListWidth, top + buttonHeight), UTextDisplay::kBorder,
                                nullptr, nullptr);
    heldKeys->setAttachment(kAttachBottom);
    addView(heldKeys);

    assignValue->setTarget(this, kAssignTag, false);
    const Rect buttonRect(m + kListWidth + m, top, m + kListWidth + m + buttonWidth, top + buttonHeight);
    // The button comes from the scheme, so a page built without a scheme has no button, while
    // everything else is still laid out with the fallback sizes above.
    if (UView* button = scheme ? scheme->createStandardControl(UScheme::kPushButton, buttonRect, 0, assignValue,
                                                               Translator::translate(u"Assign"))
                               : nullptr)
    {
        button->setAttachment(kAttachBottom);
        addView(button);
    }

    // The hint takes what is left of the bottom row: with a margin of 8 and a button 80 wide, the
    // button ends at 246 and the frame starts at 254.
    const std::int32_t hintLeft = buttonRect.right + m;
    auto* hintFrame = new UFrame(Rect(hintLeft, top, width - m, height - m), UFrame::kFrameRect,
                                 UScheme::schemeColorIndex("frame"), nullptr);
    hintFrame->setAttachment(kAttachBottom | kAttachLeft | kAttachRight);
    hintFrame->addView(new UTextView(Rect(2, 2, hintFrame->getWidth() - 2, hintFrame->getHeight() - 2),
                                     Translator::translate(u"Click the 'Assign' Button while Holding Down Modifier Keys"),
                                     UTextView::kAlignLeft | UTextView::kAlignTop | UTextView::kWordWrap, nullptr));
    addView(hintFrame);

    showSet(0);
}

GEditModifierView::~GEditModifierView()
{
    // Repeats the step in detached for a page that is destroyed while still listening; the desktop
    // must not call a view that is gone.
    ViewDesktop::get().setListener(this, false);
    // The sub-views may keep the values beyond the page.
    categories->setTarget(nullptr, kCategoryTag, false);
    assignValue->setTarget(nullptr, kAssignTag, false);
    // Gives back the references held since the constructor created the two values.
    categories->release();
    assignValue->release();
}

void GEditModifierView::showSet(std::int32_t index)
{
    if (index < 0 || index >= categories->countStrings())
        return;
    // The pool is asked by the set's name as the list shows it, not by its position.
    String name(categories->getStringAt(index));
    tableDef->setModifiers(pool ? pool->findModifiers(name.text8()) : nullptr);
}

void GEditModifierView::updateFrom(CmObject* changed, std::int32_t message)
{
    // A change of the pool redraws the table whatever the message number is; the two values below
    // count only with message 1.
    if (changed == pool)
    {
        table->redrawRow(-1);
        return;
    }
    if (message != 1)
        return;
    if (changed == categories)
        showSet(categories->getValue());
    else if (changed == assignValue && assignValue->getValue() != 0)
    {
        // The keys are read afresh here, since shownModifiers is only as recent as the last tick.
        // The test for a value other than 0 keeps the button's return to rest from assigning a
        // second time.
        tableDef->assign(ViewDesktop::get().getModifiers());
        // The button pulses: back to rest (not an edit, so not reported).
        assignValue->setValue(0);
    }
}

bool GEditModifierView::attached(UView* parentView)
{
    const bool result = UView::attached(parentView);
    ViewDesktop::get().setListener(this, true);
    return result;
}

bool GEditModifierView::detached(UView* parentView)
{
    // Listening ends before the base class detaches the view, the reverse of the order in
    // attached, so ticks arrive only between the two.
    ViewDesktop::get().setListener(this, false);
    return UView::detached(parentView);
}

void GEditModifierView::notifyHook(std::uint32_t)
{
    const std::int32_t held = ViewDesktop::get().getModifiers();
    // shownModifiers starts at -1, so a first tick with no keys held (0) still writes the display;
    // after that the text is rebuilt only when the keys differ.
    if (held == shownModifiers)
        return;
    shownModifiers = held;
    String text;
    const UKeyCode keys(0, 0, static_cast<std::uint8_t>(held));
    keys.toString(text, true, true);
    heldKeys->getValueObject()->setString(text.text16());
}
