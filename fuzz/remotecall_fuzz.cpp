// A remote call as a peer node sends it. Besides running cleanly: the
// reader makes no object outside the remote values, and a call answers with
// one of the codes a call can have; a reply is written only for a call that
// succeeded.

#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "tests/network/echotestobject.h"

namespace
{

class AnySender : public ISenderCheck
{
public:
    bool accepts(const FUID&) const override { return true; }
};


// The node of the harness: the base protocol handler, which listens
// nowhere, and one target with a fixed reference.
RemoteNodeManager& node()
{
    static RemoteNodeManager& manager = [] () -> RemoteNodeManager& {
        RemoteNodeManager::setProtocolName("ProtocolHandler");
        RemoteObjectRegistry::instance().setNodeID(FUID(0x11111111, 0x22222222, 0x33333333, 0x44444444));
        auto* target = new EchoTestObject;
        target->getReference().setObjectID(FUID(0x55555555, 0x66666666, 0x77777777, 0x88888888));
        target->registerObject();
        target->release();
        return RemoteNodeManager::instance();
    }();
    return manager;
}

} // namespace

void fuzzRemoteCall(const std::uint8_t* data, std::size_t size)
{
    RemoteNodeManager& manager = node();
    FuzzInput input(data, size);
    const std::vector<std::uint8_t> bytes = input.takeRest();
    FMemoryStream request;
    FMemoryStream reply;
    if (!bytes.empty() && request.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                              static_cast<std::int64_t>(bytes.size()))
        return;
    request.rewind();
    const std::int32_t result = manager.receiveCall(&request, &reply, AnySender());
    FUZZ_CHECK(result == 0 || result == 1 || result == E_FAIL || result == E_INVALIDARG || result == E_NOTIMPL ||
               result == kRemoteAccessDenied);
    FUZZ_CHECK(result == 0 || reply.getSize() == 0);
}
