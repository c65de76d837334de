#include "network/protocolhandler.h"

#include "base/classfactory.h"
#include "base/fthread.h"
#include "base/lockscope.h"
#include "network/idtext.h"
#include "network/remotefactory.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"

#include <algorithm>

MetaClass ProtocolHandler::metaClassRecord("ProtocolHandler", createObject<ProtocolHandler>, nullptr,
                                           &CmObject::metaClassRecord);
MetaClass IPCBinding::metaClassRecord("IPCBinding", createObject<IPCBinding>, nullptr,
                                      &ProtocolHandler::metaClassRecord);

namespace
{

// Accepts exactly one sender.
class OneSender : public ISenderCheck
{
public:
    explicit OneSender(const FUID& id) : id(id) {}
    bool accepts(const FUID& sender) const override { return sender == id; }

private:
    FUID id;
};

} // namespace

ProtocolHandler* ProtocolHandler::create(const char* className)
{
    ClassFactory* factory = ClassFactory::instance();
    if (!factory)
        return nullptr;
    FUnknown* created = factory->createByName(className ? className : "HttpBinding");
    CmObject* object = unknownToCmObject(created);
    if (object && object->isTypeOf("ProtocolHandler", true))
        return static_cast<ProtocolHandler*>(object);
    if (created)
        created->release();
    return nullptr;
}

bool ProtocolHandler::connect(IProtocolOwner* newOwner)
{
    owner = newOwner;
    return true;
}

std::int32_t ProtocolHandler::addStreamServer(IStreamServerListener*)
{
    return E_NOTIMPL;
}

NetworkConnection* ProtocolHandler::connectToStreamServer(FUnknown*, ConnectionDescription*)
{
    return nullptr;
}

// The requests of one channel: they must name its peer.
class IPCBinding::PeerCalls final : public ISharedMemoryRequestHandler
{
public:
    PeerCalls(IPCBinding& binding, const FUID& peer) : binding(binding), peer(peer) {}
    std::int32_t receiveCall(FMemoryStream* request, FMemoryStream* reply) override
    {
        IProtocolOwner* owner = binding.currentOwner();
        return owner ? owner->receiveCall(request, reply, OneSender(peer)) : 0;
    }

private:
    IPCBinding& binding;
    FUID peer;
};

IProtocolOwner* IPCBinding::currentOwner()
{
    LockScope scope(lock);
    return owner;
}

IPCBinding::~IPCBinding()
{
    // No process is watched any more (each watch holds a reference).
    dropAll();
}

bool IPCBinding::bind(const char* name, const FUID& peerID, const char* childPath, IIPCChannelCallback* callback)
{
    if (!name || !*name)
        return false;
    const bool master = childPath != nullptr;
    const std::string ownName = master ? std::string(name) : std::string(name) + "_master";
    const std::string peerName = master ? std::string(name) + "_master" : std::string(name);

    // This call holds a reference to the channel and the process of its own
    // throughout: the child may end (and its entry go) while it waits.
    SharedMemoryChannel* channel = createSharedMemoryChannel(peerName.c_str(), master);
    channel->setPeerAttribute("uniqueID", idText(peerID));
    channel->setPeerAttribute("name", peerName);
    channel->setPeerAttribute("address", "localhost:0");
    (void)RemoteFactory::instance();
    // The entry exists before the server runs: calls that arrive check their
    // sender against it.
    channel->addRef();
    auto handler = std::make_shared<PeerCalls>(*this, peerID);
    {
        LockScope scope(lock);
        entries.push_back({channel, nullptr, callback, peerID, handler});
    }
    FSystemProcess* process = nullptr;
    auto finish = [&](bool bound) {
        if (!bound)
        {
            Entry leaving{};
            {
                LockScope scope(lock);
                auto found = std::find_if(entries.begin(), entries.end(),
                                          [channel](const Entry& e) { return e.channel == channel; });
                if (found != entries.end())
                {
                    leaving = *found;
                    entries.erase(found);
                }
            }
            channel->stop();
            if (process)
                stopProcess(process);
            if (leaving.channel)
                leaving.channel->release();
            if (leaving.process)
                leaving.process->release();
        }
        if (process)
            process->release();
        channel->release();
        return bound;
    };
    if (!channel->getError().empty() || !channel->startServer(handler.get(), ownName.c_str()))
        return finish(false);

    if (master)
    {
        process = new FSystemProcess(childPath, this, 0);
        {
            LockScope scope(lock);
            for (Entry& entry : entries)
                if (entry.channel == channel)
                {
                    process->addRef();
                    entry.process = process;
                }
        }
        {
            // Held before the start: the monitor may report at once.
            LockScope scope(lock);
            watched.push_back(process);
            addRef();
        }
        if (!process->start({idText(peerID), idText(RemoteObjectRegistry::instance().getNodeID())}))
        {
            if (endWatch(process))
                release();
            return finish(false);
        }
        std::int32_t waited = 0;
        while (!channel->isServerRunning())
        {
            // A child that ended has taken its entry with it.
            if (waited >= kChildWaitMs || !hasChannel(channel))
                return finish(false);
            threadSleep(100);
            waited += 100;
        }
    }
    if (IProtocolOwner* current = owner)
        current->nodeAvailable(channel);
    return finish(true);
}

bool IPCBinding::hasChannel(SharedMemoryChannel* channel)
{
    LockScope scope(lock);
    return std::any_of(entries.begin(), entries.end(), [channel](const Entry& e) { return e.channel == channel; });
}

FSystemProcess* IPCBinding::getProcess(const char* name)
{
    const std::string peerName = std::string(name ? name : "") + "_master";
    LockScope scope(lock);
    for (const Entry& entry : entries)
        if (entry.channel->getName() == peerName)
            return entry.process;
    return nullptr;
}

std::int32_t IPCBinding::countChannels()
{
    LockScope scope(lock);
    return static_cast<std::int32_t>(entries.size());
}

std::int32_t IPCBinding::receiveCall(FMemoryStream* request, FMemoryStream* reply)
{
    IProtocolOwner* current = owner;
    if (!current)
        return 0;
    // The server thread serves one name; any of the bound peers may use it,
    // and the call must name one of them.
    class BoundPeers : public ISenderCheck
    {
    public:
        explicit BoundPeers(IPCBinding& binding) : binding(binding) {}
        bool accepts(const FUID& sender) const override
        {
            LockScope scope(binding.lock);
            return std::any_of(binding.entries.begin(), binding.entries.end(),
                               [&sender](const Entry& entry) { return entry.peerID == sender; });
        }

    private:
        IPCBinding& binding;
    };
    return current->receiveCall(request, reply, BoundPeers(*this));
}

void IPCBinding::dropEntry(const Entry& entry)
{
    entry.channel->stop();
    IProtocolOwner* current = nullptr;
    {
        LockScope scope(lock);
        current = owner;
    }
    if (current)
        current->nodeUnavailable(entry.channel);
    if (entry.callback)
        entry.callback->channelEnded(entry.channel);
    entry.channel->release();
    if (entry.process)
        entry.process->release();
}

bool IPCBinding::endWatch(FSystemProcess* process)
{
    LockScope scope(lock);
    auto found = std::find(watched.begin(), watched.end(), process);
    if (found == watched.end())
        return false;
    watched.erase(found);
    return true;
}

void IPCBinding::stopProcess(FSystemProcess* process)
{
    // After stop the monitor reports it no more.
    process->stop();
    if (endWatch(process))
        release();
}

void IPCBinding::processEnded(FSystemProcess* process)
{
    Entry ended{};
    {
        LockScope scope(lock);
        auto found =
            std::find_if(entries.begin(), entries.end(), [process](const Entry& e) { return e.process == process; });
        if (found != entries.end())
        {
            ended = *found;
            entries.erase(found);
            // The process object stays alive until the monitor is done with
            // it: it is released on the next disconnect, not here.
            process->addRef();
            endedProcesses.push_back(process);
        }
    }
    if (ended.channel)
        dropEntry(ended);
    // Last: this may let the binding go.
    if (endWatch(process))
        release();
}

void IPCBinding::disconnect()
{
    // Held while the processes stop: stopping may let go of the last watch
    // reference.
    addRef();
    dropAll();
    release();
}

void IPCBinding::dropAll()
{
    std::vector<Entry> leaving;
    IProtocolOwner* current = nullptr;
    {
        LockScope scope(lock);
        leaving.swap(entries);
        current = owner;
    }
    // The owner hears of these channels going; a report of the monitor that
    // comes later finds no owner.
    for (const Entry& entry : leaving)
        if (current)
            current->nodeUnavailable(entry.channel);
    {
        LockScope scope(lock);
        owner = nullptr;
    }
    for (const Entry& entry : leaving)
    {
        if (entry.process)
            stopProcess(entry.process);
        dropEntry(entry);
    }
    std::vector<FSystemProcess*> ended;
    {
        LockScope scope(lock);
        ended.swap(endedProcesses);
    }
    for (FSystemProcess* process : ended)
        process->release();
}
