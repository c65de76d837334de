/*
 * Keeps an index value and a list of member values in step, in both directions. updateFrom is the
 * hub: a change of the group's own value goes to followIndex, which switches the member at that
 * position on, and a member going on goes to memberSwitchedOn, which edits the index. Each
 * direction leaves alone what already agrees, and members going off are ignored, so the echo of a
 * change dies out. A member's place in the list is its index, so the order of joining matters.
 */
#include "ui/controls/uradiogroup.h"

#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
UControl* asControl(UView* view)
{
    // The type test guards the cast; null and views that are no controls both give null.
    return view && view->isTypeOf("UControl", true) ? static_cast<UControl*>(view) : nullptr;
}

bool isOn(UValue* value)
{
    return value->getValue() != value->getMin();
}
} // namespace

URadioGroup::URadioGroup(const Rect& frame, const char16_t* title, UValue* value, std::uint32_t style)
    : UControl(frame, title, value, style)
{
    // Starting at 0 lets addMember raise the maximum with each join: after three members it is 2.
    if (!this->value->getTarget() && !(style & kRespectValue))
        this->value->setMax(0);
}

URadioGroup::URadioGroup(const URadioGroup& other)
    : UControl(other), stacking(other.stacking), spacing(other.spacing)
{
}

URadioGroup::~URadioGroup()
{
    // Each member holds a link back to this group, which must go before the reference does.
    for (UValue* member : members)
    {
        member->removeDependent(this);
        member->release();
    }
}

void URadioGroup::setStacking(Stacking how, std::int32_t gap)
{
    stacking = how;
    spacing = gap;
}

bool URadioGroup::addView(UView* view)
{
    // Only a view without a parent is placed. Stacked vertically with spacing 4, two views of
    // height 20 land at y 0 and y 24, and nextPosition ends at 48.
    if (view && (stacking == Stacking::Vertical || stacking == Stacking::Horizontal) && !view->getParent())
    {
        Rect r = view->getFrame();
        if (stacking == Stacking::Vertical)
        {
            r.offset(-r.left, nextPosition - r.top);
            nextPosition += r.height() + spacing;
        }
        else
        {
            r.offset(nextPosition - r.left, -r.top);
            nextPosition += r.width() + spacing;
        }
        view->setFrame(r, false);
    }
    if (!UControl::addView(view))
        return false;
    if (stacking == Stacking::BySubView)
        joinControlsIn(view);
    else
        addMember(view);
    return true;
}

void URadioGroup::joinControlsIn(UView* view)
{
    // The view itself joins before its sub-views, depth first, which fixes the positions. Walking
    // the same tree again is harmless, since addMember skips values that have joined.
    addMember(view);
    for (UView* sub : view->getSubViews())
        joinControlsIn(sub);
}

bool URadioGroup::attached(UView* parent)
{
    // Controls may have been built into views after those joined.
    if (stacking == Stacking::BySubView)
        for (UView* sub : getSubViews())
            joinControlsIn(sub);
    // Runs after the gathering above so that late controls count: four members give a maximum of
    // 3.
    if (style & kRespectValue)
        value->setMax(countMembers() - 1);
    return UControl::attached(parent);
}

void URadioGroup::addMember(UView* view)
{
    UControl* control = asControl(view);
    if (!control)
        return;
    UValue* member = control->getValueObject();
    // The group's own value must not become its member, and two controls sharing one value take a
    // single position.
    if (member == value || std::find(members.begin(), members.end(), member) != members.end())
        return;
    member->addRef();
    member->addDependent(this);
    members.push_back(member);
    const std::int32_t position = countMembers() - 1;
    if (!(style & kRespectValue) && value->getMax() < position)
        value->setMax(position);
    // With a target the index decides, and the new member is set to match it. Without one a member
    // that arrives switched on decides, and the index moves to its position.
    if (value->getTarget())
        member->setValue(position == value->getValue() ? member->getMax() : member->getMin());
    else if (isOn(member))
        value->setValue(position);
    if (!value->isEnabled())
        member->setEnabled(false);
}

void URadioGroup::removeMember(UView* view)
{
    UControl* control = asControl(view);
    if (!control)
        return;
    auto found = std::find(members.begin(), members.end(), control->getValueObject());
    if (found == members.end())
        return;
    // The pointer is copied first because erase invalidates the iterator.
    UValue* member = *found;
    members.erase(found);
    member->removeDependent(this);
    member->release();
}

UControl* URadioGroup::getMemberControl(std::int32_t n) const
{
    // Counts only direct sub-views that are controls, so n can differ from a member's index when
    // nested controls have joined. A negative n finds nothing.
    for (UView* sub : getSubViews())
        if (UControl* control = asControl(sub))
            if (n-- == 0)
                return control;
    return nullptr;
}

UControl* URadioGroup::findMemberControl(std::int32_t tag) const
{
    for (UView* sub : getSubViews())
        if (UControl* control = asControl(sub))
            if (control->getTag() == tag)
                return control;
    return nullptr;
}

void URadioGroup::followIndex()
{
    const std::int32_t index = value->getValue();
    if (index < 0 || index >= countMembers())
        return;
    UValue* chosen = members[static_cast<std::size_t>(index)];
    // The edit comes back through updateFrom to memberSwitchedOn, which finds the index already
    // right and does not edit it again.
    if (chosen->getValue() != chosen->getMax() && chosen->isEnabled())
    {
        chosen->beginEdit();
        chosen->editIntValue(chosen->getMax());
        chosen->endEdit(true);
    }
    for (UValue* member : members)
        if (member != chosen)
            member->setValue(member->getMin());
}

void URadioGroup::enableMembers(bool on)
{
    setFlag(kDisabled, !on);
    for (UValue* member : members)
        member->setEnabled(on);
    invalidate();
}

void URadioGroup::memberSwitchedOn(UValue* changed)
{
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        UValue* member = members[i];
        const auto position = static_cast<std::int32_t>(i);
        if (member == changed)
        {
            // If member 2 goes on while the index is 0, members 0 and 1 are set to their minimum
            // first and the index is then edited to 2.
            if (position != value->getValue())
            {
                value->beginEdit();
                value->editIntValue(position);
                value->endEdit(true);
            }
        }
        else
            member->setValue(member->getMin());
    }
}

void URadioGroup::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == value)
    {
        if (message != UValue::kChanged)
            return;
        followIndex();
        // Acts only when the value and the view disagree, so ordinary index changes do not touch
        // the members' enabled state.
        if (value->isEnabled() != isEnabled())
            enableMembers(value->isEnabled());
        if (!value->isEnabled() && ViewDesktop::get().getFocusView() == this)
            ViewDesktop::get().takeFocusView(nullptr);
        return;
    }
    auto found = std::find(members.begin(), members.end(), changed);
    if (found != members.end())
    {
        // A member that goes off changes nothing: another one went on.
        if (message == UValue::kChanged && isOn(*found))
            memberSwitchedOn(*found);
        return;
    }
    UControl::updateFrom(changed, message);
}
