#pragma once

// A device node that owns ports for the port tests: its ID is the device
// name of its ports' IDs, and it lists its ports for flush requests. Like a
// device, it unregisters its ports before it releases them.

#include "base/cmarray.h"
#include "base/fnode.h"
#include "uploader/pport.h"
#include "uploader/pportowner.h"
#include "uploader/pportregistry.h"

class TestDevice : public FNode, public PPortOwner
{
public:
    explicit TestDevice(const char16_t* name) : FNode(name, nullptr)
    {
        inputs.setOwnership(CmContainer::kOwning);
        outputs.setOwnership(CmContainer::kOwning);
    }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;
    ~TestDevice() override
    {
        for (CmArray* list : {&inputs, &outputs})
        {
            for (std::int32_t i = 0; i < list->count(); ++i)
            {
                auto* port = static_cast<PPort*>(list->at(i));
                port->disconnectAll();
                PPortRegistry::instance().unregisterPort(port);
            }
        }
    }

    // The device takes over the caller's reference.
    template <class Port> Port* add(Port* port)
    {
        (port->isSourcePort() ? outputs : inputs).add(port);
        return port;
    }

    std::int32_t countOwnedPorts(bool wantInputs) const override
    {
        return (wantInputs ? inputs : outputs).count();
    }
    PPort* getOwnedPort(bool wantInputs, std::int32_t index) const override
    {
        return static_cast<PPort*>((wantInputs ? inputs : outputs).at(index));
    }

private:
    CmArray inputs{0, 5};
    CmArray outputs{0, 5};
};
