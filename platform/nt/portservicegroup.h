#pragma once

// The service group that PcNewServiceGroup makes: a list of member sinks that
// RequestService calls in the order they were added.

#include "platform/nt/portservice.h"
#include "platform/nt/portunknown.h"
#include "platform/nt/spinlock.h"

class CServiceGroup : public CUnknown, public IServiceGroup
{
public:
    DECLARE_STD_UNKNOWN()
    explicit CServiceGroup(PUNKNOWN outer);
    ~CServiceGroup() override;

    void RequestService() override;
    NTSTATUS AddMember(PSERVICESINK sink) override;
    void RemoveMember(PSERVICESINK sink) override;

private:
    struct Member
    {
        LIST_ENTRY link;
        PSERVICESINK sink;
    };

    KSPIN_LOCK lock;
    LIST_ENTRY members;
};
