#pragma once

// URadioValueGroup: a radio group without a view, as a controller: member
// values added by code, at most one of them on, and an index value (a
// string list of the members' names) that names the one that is on.
// Templates find the members by position ("0", "1", ...) and the index as
// "index".
//
// Threads: main thread only.

#include "ui/values/fcontroller.h"

#include <vector>

class UStringListValue;
class UValue;

class URadioValueGroup : public FController
{
public:
    DECLARE_CMOBJECT_CLASS(URadioValueGroup, FController)

    // The index value's tag: the group is its target.
    static constexpr std::int32_t kIndexTag = 100;

    URadioValueGroup();
    URadioValueGroup(const URadioValueGroup&) = delete;
    ~URadioValueGroup() override;

    // The members are the group's own: a copy would share them.
    CmObject* clone() const override { return nullptr; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "index", or a member by its decimal position; null for other names.
    UValue* findValue(const char* name) override;

    // Holds the value; an empty name becomes its position.
    void addMember(UValue* member, const char* name);
    [[nodiscard]] UStringListValue* getIndexValue() const { return index; }
    [[nodiscard]] std::int32_t countMembers() const { return static_cast<std::int32_t>(members.size()); }

private:
    std::vector<UValue*> members; // one reference each
    UStringListValue* index;
};
