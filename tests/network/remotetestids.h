#pragma once

// IDs for the remote-object tests: a fresh ID for each object or peer, and
// a sender check that lets through only the one peer a test names.

#include "base/cmuid.h"
#include "network/remotenode.h"

inline FUID newID()
{
    FUID id;
    id.generate();
    return id;
}

class AcceptSender : public ISenderCheck
{
public:
    explicit AcceptSender(const FUID& id) : id(id) {}
    bool accepts(const FUID& sender) const override { return sender == id; }
    FUID id;
};
