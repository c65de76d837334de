#pragma once

// HostContext: what the program hands to components and module factories
// so that they can ask it for services. It answers an interface request by
// asking the registered service objects in order; the first that offers the
// interface answers. It is not reference counted: it lives from its first
// use to the end of the run.
//
// Threads: main thread.

#include "base/funknown.h"

#include <vector>

class HostContext : public FUnknown
{
public:
    // Made on first use.
    static HostContext& instance();

    // The context keeps the pointer without a reference; the service must
    // outlive it.
    void addService(FUnknown* service);

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

private:
    std::vector<FUnknown*> services;
};
