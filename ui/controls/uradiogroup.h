#pragma once

// URadioGroup: a control whose value is the index of the one member that is
// on. Its members are the values of the controls placed inside it (radio
// buttons, switches, any control): each control sub-view joins as it is
// added, in order, its position being its index. Switching a member on
// switches the others off and sets the index; setting the index switches
// that member on. Disabling the group's value disables every member.
//
// The group can place the views added to it: stacked downward or across
// with a spacing between them (setStacking). With kBySubView the controls
// inside added views join too, also those added to them later (gathered
// again when the group enters a window). The index range grows with the
// members unless the description says "respectValue"; "bySubView" is
// kBySubView.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

#include <vector>

class URadioGroup : public UControl
{
public:
    DECLARE_CLASS_NAMES(URadioGroup, UControl)

    // Style: the group's maximum is members - 1 when it enters a window,
    // instead of following every join.
    static constexpr std::uint32_t kRespectValue = 0x1;

    // How added views are placed.
    enum class Stacking
    {
        None,       // where they are
        Vertical,   // at (0, y), y growing by each height and the spacing
        Horizontal, // at (x, 0), x growing by each width and the spacing
        BySubView,  // where they are; every control inside joins
    };

    // An unbound group value (no target) without kRespectValue starts with
    // the maximum 0, growing as members join.
    URadioGroup(const Rect& frame, const char16_t* title, UValue* value, std::uint32_t style);
    // The copy has no members: they join as views are added to it.
    URadioGroup(const URadioGroup& other);
    ~URadioGroup() override;

    CmObject* clone() const override { return new URadioGroup(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Places the view as the stacking says; a control joins.
    bool addView(UView* view) override;
    bool attached(UView* parent) override;

    void setStacking(Stacking how, std::int32_t gap);
    // The control's value joins (once); see the class comment.
    void addMember(UView* view);
    // Its value leaves; the members behind it move up one position.
    void removeMember(UView* view);
    [[nodiscard]] std::int32_t countMembers() const { return static_cast<std::int32_t>(members.size()); }
    // The n-th control sub-view, or null.
    [[nodiscard]] UControl* getMemberControl(std::int32_t n) const;
    // The first control sub-view whose tag is tag, or null.
    [[nodiscard]] UControl* findMemberControl(std::int32_t tag) const;

private:
    void joinControlsIn(UView* view);
    // Switches the member at the group's index on and the others off.
    void followIndex();
    void memberSwitchedOn(UValue* member);
    void enableMembers(bool on);

    std::vector<UValue*> members; // one reference each
    Stacking stacking = Stacking::None;
    std::int32_t spacing = 0;
    // Where the next stacked view goes.
    std::int32_t nextPosition = 0;
};
