/*
 * Links a set of member values to an index value without any view. addMember appends a value and
 * its name together, so a position means the same in the member list and in the index's strings.
 * updateFrom then works both ways: a new index switches its member on, and a member going on
 * clears the rest and sets the index.
 */
#include "ui/controls/uradiovaluegroup.h"

#include "base/fstring.h"
#include "ui/values/ustringlistvalue.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

MetaClass URadioValueGroup::metaClassRecord("URadioValueGroup", createObject<URadioValueGroup>, nullptr,
                                            &FController::metaClassRecord);

URadioValueGroup::URadioValueGroup() : index(new UStringListValue())
{
    index->setTarget(this, kIndexTag, false);
    index->addDependent(this);
}

URadioValueGroup::~URadioValueGroup()
{
    for (UValue* member : members)
    {
        member->removeDependent(this);
        member->release();
    }
    // Both links to the group are cut before the release, so an index value that someone else
    // still holds does not point to a destroyed group.
    index->removeDependent(this);
    index->setTarget(nullptr, 0, false);
    index->release();
}

void URadioValueGroup::addMember(UValue* member, const char* name)
{
    if (!member)
        return;
    member->addRef();
    member->addDependent(this);
    members.push_back(member);
    // The member is already in the list, so size minus 1 is its position: an unnamed third member
    // is called "2".
    const std::string shown = name && *name ? std::string(name) : std::to_string(members.size() - 1);
    String text(shown.c_str());
    text.toWideString(0);
    index->addString(text.text16());
}

UValue* URadioValueGroup::findValue(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "index") == 0)
        return index;
    std::size_t position = 0;
    const char* end = name + std::strlen(name);
    const auto [rest, error] = std::from_chars(name, end, position);
    // The whole name must be a number in range. With three members "2" works, while "2x", "-1",
    // "3" and an empty name give null.
    if (error != std::errc() || rest != end || rest == name || position >= members.size())
        return nullptr;
    return members[position];
}

void URadioValueGroup::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message != UValue::kChanged)
        return;
    if (changed == index)
    {
        const std::int32_t at = index->getValue();
        if (at < 0 || at >= countMembers())
            return;
        UValue* chosen = members[static_cast<std::size_t>(at)];
        // Ends the echo when the index was set because this member went on.
        if (chosen->getValue() == chosen->getMax())
            return;
        chosen->beginEdit();
        chosen->editIntValue(chosen->getMax());
        chosen->endEdit(true);
        return;
    }
    const auto found = std::find(members.begin(), members.end(), changed);
    if (found == members.end() || (*found)->getValue() == (*found)->getMin())
        return;
    for (UValue* member : members)
        if (member != *found)
            member->setValue(member->getMin());
    // Set after the others are off. If member 1 of three reaches its maximum, members 0 and 2 are
    // cleared, the index becomes 1, and its own change stops at the maximum test above.
    index->setValue(static_cast<std::int32_t>(found - members.begin()));
}
