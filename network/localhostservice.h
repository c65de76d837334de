#pragma once

// LocalHostService: the object behind ILocalHostService. It starts the
// sockets library for itself and stops it again when it goes, and keeps the
// texts of its last answer.
//
// Threads: one thread at a time uses a service object.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "network/ilocalhostservice.h"

class LocalHostService : public CmObject, public ILocalHostService
{
public:
    LocalHostService();
    LocalHostService(const LocalHostService&) = delete;
    LocalHostService& operator=(const LocalHostService&) = delete;
    ~LocalHostService() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t getLocalAddresses(const char** addresses, std::int32_t capacity,
                                   const char** hostName) override;

private:
    bool started;
    CmLinkedList addressTexts;
    FString hostNameText;
};
