/*
 * Keeps a list of peers on the network and carries messages between them and the local FMessenger.
 * One receiver thread broadcasts a greeting, listens for the datagrams of others and broadcasts a
 * farewell at its end; a second accepts connections, reads a message from each and posts it to the
 * receiver it names. Greetings, farewells and the hallo replies end up in receiveMessage, which
 * adds and removes the peers that sendToRemotes then reaches, with one short-lived thread per
 * delivery. Destruction has to end the receivers and wait for the deliveries first, because those
 * threads use the messenger's members.
 */
#include "network/nmessenger.h"

#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/fmessenger.h"
#include "base/fobjectstreamarchive.h"
#include "base/fthread.h"
#include "base/lockscope.h"
#include "base/onetimeprocedure.h"
#include "files/fmemorystream.h"
#include "network/localhost.h"
#include "network/nclock.h"
#include "network/nbroadcaststream.h"
#include "network/nserver.h"
#include "network/nstream.h"
#include "network/workerthread.h"
#include "platform/win32/ws2_32.h"

#include <algorithm>
#include <cctype>
#include <cstring>

MetaClass NMessage::metaClassRecord("NMessage", createObject<NMessage>, nullptr, &FMessage::metaClassRecord);

namespace
{

// The first two name messages that handleDatagram builds here from a broadcast. The third crosses
// the network: receiveMessage sends it to a peer that has greeted.
constexpr const char* kAvailable = "kNetAvailableMessage";
constexpr const char* kByeBye = "kNetByeByeMessage";
constexpr const char* kHallo = "kSendHalloMsg";
// The most a peer may send for one message, and how long it may take.
constexpr std::int64_t kMaxMessageBytes = 65536;
// Bounds the sending side as well: DeliveryThread sets it before it connects.
constexpr std::int32_t kPeerTimeoutMs = 5000;
// Checked against the length a peer sends before readMessage reserves room for the name.
constexpr std::int32_t kMaxNameBytes = 256;

// A local static is built at the first call, so the lock is ready whichever static object or
// thread asks for it first.
FLock& instanceLock()
{
    static FLock lock("FLock");
    return lock;
}
NMessenger* processMessenger = nullptr;

// A message from the network holds numbers and texts only.
bool isMessageClass(const char* className)
{
    // The whole name has to match, so a class derived from CmString does not pass either.
    return std::strcmp(className, "CmString") == 0;
}

// Spaces separate the fields of a discovery text, so a name must not hold one: "My App" travels as
// "My_App".
std::string withUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Undoes withUnderscores on the receiving side. An underscore that was in the name from the start
// comes back as a space too: "a_b" is shown as "a b".
std::string withSpaces(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Needs no length check: a text shorter than the prefix compares unequal.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool deleteMessenger()
{
    // The pointer is copied under the lock but released outside it, because the destructor takes
    // instanceLock itself.
    NMessenger* messenger = nullptr;
    {
        LockScope scope(instanceLock());
        messenger = processMessenger;
    }
    if (messenger)
        messenger->release();
    return true;
}

OneTimeProcedure messengerExit(false, deleteMessenger, "NMessenger", 50);

} // namespace

// ---- NMessage

NMessage::NMessage(const char* name, CmObject* object) : FMessage(name), attached(object ? object->clone() : nullptr)
{
}

// The copy shares the attached object and counts a reference to it, whereas the constructor that
// takes an object clones it.
NMessage::NMessage(const NMessage& other) : FMessage(other), attached(other.attached)
{
    if (attached)
        attached->addRef();
}

NMessage::~NMessage()
{
    if (attached)
        attached->release();
}

// ---- receiver threads

class NMessenger::MessageReceiver : public FThread
{
public:
    MessageReceiver(NMessenger& messenger) : FThread("Network Message Receiver"), messenger(messenger) {}

    // The request and the close happen under the lock that run holds while it sets the server up.
    // So either run finds the request after listening and gives up, or the server already exists
    // and is closed here, which ends the accept loop. The wait comes after the lock is let go,
    // since run takes it once more before it ends.
    void stop()
    {
        {
            LockScope scope(lock);
            requestStop();
            if (server)
                server->close();
        }
        waitForEnd(-1);
    }

protected:
    std::int32_t run() override
    {
        {
            // Held until messagePort has its result, with portLock taken before lock. Both
            // outcomes store a value, because start and sendDiscovery wait until the port is no
            // longer 0; leaving on failure without setting kListenFailed would keep them waiting
            // for good.
            LockScope portScope(messenger.portLock);
            LockScope scope(lock);
            server = new NServer(messenger.configuredPort, 6);
            const bool listening = messenger.listenOnNetwork ? server->listen(32) : server->listenLocal(32);
            if (!listening || isStopRequested())
            {
                server->release();
                server = nullptr;
                messenger.messagePort = kListenFailed;
                return -1;
            }
            // The server is asked for its port instead of configuredPort being repeated; this is
            // the number that discoveryText announces and that hallo replies carry.
            messenger.messagePort = server->getPort();
        }
        while (!isStopRequested())
        {
            NStream* connection = server->accept();
            if (!connection)
            {
                // An accept without a connection ends the loop only when the server was closed;
                // after other failures it tries again.
                if (server->getState() == NServer::kClosed)
                    break;
                continue;
            }
            // Runs on this thread, so connections are read one after another and a slow peer holds
            // up the next one until its time-out.
            if (!isStopRequested())
                messenger.receiveConnection(connection);
            connection->release();
        }
        // Released and cleared under the lock, so that stop cannot close a server that is already
        // gone.
        LockScope scope(lock);
        server->release();
        server = nullptr;
        return 4321;
    }

private:
    NMessenger& messenger;
    FLock lock{"FLock"};
    NServer* server = nullptr;
};

// Announces this program and listens for others. The greeting waits for the message port, so the
// MessageReceiver has to be started as well or this thread never gets as far as listening.
class NMessenger::BroadcastReceiver : public FThread
{
public:
    BroadcastReceiver(NMessenger& messenger) : FThread("Network Broadcast Receiver"), messenger(messenger) {}

    void stop()
    {
        {
            LockScope scope(lock);
            requestStop();
            if (stream)
                stream->cancel();
        }
        waitForEnd(-1);
    }

protected:
    std::int32_t run() override
    {
        messenger.sendDiscovery(true);
        {
            // If stop came first or the port cannot be opened, the stream stays null: the loop
            // below is skipped, but the farewell is still sent.
            LockScope scope(lock);
            stream = new NBroadcastStream(NBroadcastStream::kReceiver);
            if (isStopRequested() || !stream->open(messenger.broadcastPort))
            {
                stream->release();
                stream = nullptr;
            }
        }
        char buffer[kDatagramSize];
        while (stream && !isStopRequested())
        {
            const std::int64_t got = stream->readRaw(buffer, sizeof buffer);
            // A read that gives nothing ends the loop only after cancel; otherwise the next
            // datagram is awaited.
            if (got > 0 && !isStopRequested())
                messenger.handleDatagram(buffer, static_cast<std::int32_t>(got), stream->getPeerAddress().text8());
            else if (got <= 0 && stream->isCancelled())
                break;
        }
        messenger.sendDiscovery(false);
        LockScope scope(lock);
        if (stream)
            stream->release();
        stream = nullptr;
        return 0;
    }

private:
    NMessenger& messenger;
    FLock lock{"FLock"};
    NBroadcastStream* stream = nullptr;
};

// ---- NMessenger

NMessenger* NMessenger::instance()
{
    LockScope scope(instanceLock());
    return processMessenger;
}

// The first messenger made becomes the process's own and FMessenger's remote messenger; a later
// one leaves both as they are. Registering under kReceiverName lets peers address this object by
// name, and joining its own group brings it the messages handleDatagram posts there.
NMessenger::NMessenger(std::uint16_t messagePort, std::uint16_t broadcastPort)
    : configuredPort(messagePort), broadcastPort(broadcastPort)
{
    {
        LockScope scope(instanceLock());
        if (!processMessenger)
        {
            processMessenger = this;
            FMessenger::setRemoteMessenger(this);
        }
    }
    if (FMessenger* messenger = FMessenger::instance())
    {
        messenger->registerReceiver(kReceiverName, this);
        group = messenger->createGroup();
        messenger->addToGroup(group, this);
    }
}

// The order matters: shutdown ends the receiver threads, then waitForDeliveries lets the delivery
// threads finish, which still use the clock, the list of remotes and the counter. Only then are
// the registrations, the name server and the clock given up.
NMessenger::~NMessenger()
{
    shutdown();
    waitForDeliveries();
    {
        LockScope scope(instanceLock());
        if (processMessenger == this)
        {
            processMessenger = nullptr;
            FMessenger::setRemoteMessenger(nullptr);
        }
    }
    if (FMessenger* messenger = FMessenger::instance())
    {
        messenger->cancel(static_cast<CmObject*>(this));
        messenger->removeFromGroup(group, this);
        messenger->deleteGroup(group);
    }
    if (nameServer)
        nameServer->stop();
    setClock(nullptr);
}

// The new clock is counted before the old one is released, so setting the same clock again does
// not destroy it. The release happens outside the lock, which then covers no more than the swap.
void NMessenger::setClock(NClock* newClock)
{
    if (newClock)
        newClock->addRef();
    NClock* old = nullptr;
    {
        LockScope scope(clockLock);
        old = clock;
        clock = newClock;
    }
    if (old)
        old->release();
}

// Gives the caller a counted reference to release, or null when no clock is set.
NClock* NMessenger::getClock()
{
    LockScope scope(clockLock);
    if (clock)
        clock->addRef();
    return clock;
}

// Works on a reference of its own, so a setClock on another thread cannot destroy the clock during
// getTicks. Empty when there is no clock or it gives no time.
std::optional<std::int64_t> NMessenger::clockTicks()
{
    NClock* source = getClock();
    if (!source)
        return std::nullopt;
    std::int64_t ticks = 0;
    const bool gave = source->getTicks(ticks);
    source->release();
    if (!gave)
        return std::nullopt;
    return ticks;
}

// To be called before start: the broadcast thread reads both strings without a lock when it
// composes its texts.
void NMessenger::setProgram(const std::string& name, const std::string& version)
{
    programName = name;
    programVersion = version;
}

// Returns once it is known whether the message port could be opened. A further call while the
// receivers exist starts nothing and reports the state of the port.
bool NMessenger::start()
{
    if (messageReceiver)
        return getMessagePort() != kListenFailed && getMessagePort() != 0;
    {
        // 0 means "not known yet". An earlier run leaves its old port here, which would end the
        // waits in start and sendDiscovery too soon.
        LockScope scope(portLock);
        messagePort = 0;
    }
    messageReceiver = new MessageReceiver(*this);
    broadcastReceiver = new BroadcastReceiver(*this);
    messageReceiver->setPriority(1);
    messageReceiver->start();
    broadcastReceiver->setPriority(0);
    broadcastReceiver->start();
    while (getMessagePort() == 0)
        threadSleep(20);
    return getMessagePort() != kListenFailed;
}

// May be called again, as the destructor does, because the pointers are cleared. messagePort keeps
// its value, so the farewell that the broadcast thread sends while it is being stopped still names
// the port that peers have listed.
void NMessenger::shutdown()
{
    if (messageReceiver)
    {
        messageReceiver->stop();
        delete messageReceiver;
        messageReceiver = nullptr;
    }
    if (broadcastReceiver)
    {
        broadcastReceiver->stop();
        delete broadcastReceiver;
        broadcastReceiver = nullptr;
    }
    if (FMessenger* messenger = FMessenger::instance())
        messenger->unregisterReceiver(kReceiverName);
}

void NMessenger::addListener(CmObject* receiver)
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->addToGroup(group, receiver);
}

void NMessenger::removeListener(CmObject* receiver)
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->removeFromGroup(group, receiver);
}

// 0 until the receiver has tried to listen, kListenFailed when it could not.
std::uint16_t NMessenger::getMessagePort()
{
    LockScope scope(portLock);
    return messagePort;
}

// Asked of the system once and then kept; a failed call leaves the name empty, so the next call
// tries again.
const std::string& NMessenger::getHostName()
{
    if (hostName.empty())
    {
        // The zeroed buffer and the length one short of it keep the name terminated even if it is
        // cut. The cast to unsigned char below is needed because toupper is undefined for negative
        // values.
        char name[1024] = {};
        if (gethostname(name, sizeof name - 1) == 0)
        {
            hostName = name;
            for (char& c : hostName)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return hostName;
}

// On failure out keeps what it held.
bool NMessenger::resolveAddress(const char* name, std::string& out)
{
    String dotted;
    if (!name || !toDottedAddress(name, dotted))
        return false;
    out = dotted.text8();
    return true;
}

// When no name is found, out holds the address itself, so a caller can show it whatever the
// result; a null address gives an empty text.
bool NMessenger::ipToName(const char* address, std::string& out)
{
    out = address ? address : "";
    if (!address)
        return false;
    // inet_addr answers in network byte order, which gethostbyaddr expects, so the four bytes are
    // passed on unchanged. The entry belongs to the library and a later lookup may overwrite it,
    // hence the copy into out.
    const std::uint32_t binary = inet_addr(address);
    const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&binary), 4, AF_INET);
    if (!entry || !entry->h_name)
        return false;
    out = entry->h_name;
    return true;
}

namespace
{

// Looks a name up on the "Name Server" thread and posts the answer.
class NameLookupJob final : public IWorkerJob
{
public:
    // The reference keeps the receiver alive until destroy, however long the job waits in the
    // queue. The receiver must not be null; lookupHostName checks that.
    NameLookupJob(const char* address, CmObject* receiver) : address(address), receiver(receiver)
    {
        receiver->addRef();
    }
    void run(std::int32_t) override
    {
        std::string name;
        NMessenger::ipToName(address.c_str(), name);
        FMessenger* messenger = FMessenger::instance();
        // Looked at after the lookup, which may block for long: a job cancelled meanwhile posts
        // nothing.
        if (cancelled || !messenger)
            return;
        auto* message = new FMessage("IpToNameResult");
        message->setString8("IP", address.c_str());
        message->setString8("Host", name.c_str());
        messenger->post(receiver, message);
    }
    void destroy() override
    {
        receiver->release();
        delete this;
    }
    void cancel() override { cancelled = true; }

private:
    std::string address;
    CmObject* receiver;
    std::atomic<bool> cancelled{false};
};

} // namespace

// The worker thread is made at the first lookup and serves the later ones too. The answer comes as
// the "IpToNameResult" message, not through the return value.
bool NMessenger::lookupHostName(const char* address, CmObject* receiver)
{
    if (!address || !receiver)
        return false;
    if (!nameServer)
        nameServer = new WorkerThread("Name Server", 0);
    nameServer->addJob(new NameLookupJob(address, receiver), 0);
    return false;
}

// An address and port are listed once, so a peer that greets repeatedly still gets one copy from
// sendToRemotes. Addresses are compared as text.
void NMessenger::addRemote(const char* address, std::uint16_t port)
{
    if (!address)
        return;
    LockScope scope(remotesLock);
    for (const auto& remote : remotes)
        if (remote.first == address && remote.second == port)
            return;
    remotes.emplace_back(address, port);
}

void NMessenger::removeRemote(const char* address, std::uint16_t port)
{
    if (!address)
        return;
    LockScope scope(remotesLock);
    auto found = std::find(remotes.begin(), remotes.end(), std::make_pair(std::string(address), port));
    if (found != remotes.end())
        remotes.erase(found);
}

std::int32_t NMessenger::countRemotes()
{
    LockScope scope(remotesLock);
    return static_cast<std::int32_t>(remotes.size());
}

bool NMessenger::hasRemote(const char* address, std::uint16_t port)
{
    LockScope scope(remotesLock);
    return address &&
           std::find(remotes.begin(), remotes.end(), std::make_pair(std::string(address), port)) != remotes.end();
}

namespace
{

// One delivery on a thread of its own, which deletes itself.
class DeliveryThread : public FThread
{
public:
    // The message reference and the count are taken here, on the caller's thread, so the caller
    // may release its message at once and waitForDeliveries sees a delivery that has not begun to
    // run.
    DeliveryThread(NMessenger& messenger, std::string address, std::uint16_t port, std::string receiverName,
                   FMessage* message, std::atomic<std::int32_t>& count)
        : FThread("Important Message"), messenger(messenger), address(std::move(address)), port(port),
          receiverName(std::move(receiverName)), message(message), count(count)
    {
        message->addRef();
        ++count;
        setPriority(1);
    }

protected:
    std::int32_t run() override
    {
        // One message may go to several peers at once: the stamp goes on a
        // copy of this delivery's own.
        FMessage* sent = message;
        if (const std::optional<std::int64_t> ticks = messenger.clockTicks())
        {
            sent = static_cast<FMessage*>(message->clone());
            sent->setInt("oTcK", *ticks);
        }
        auto* stream = new NStream(true);
        stream->setTimeout(kPeerTimeoutMs);
        // A peer that cannot be reached is taken off the list; one that fails during the writing
        // stays on it. removeRemote needs remotesLock, so it waits while sendToRemotes is still
        // walking the list.
        if (stream->connect(address.c_str(), port, 6))
            (void)NMessenger::writeMessage(*stream, receiverName.c_str(), sent);
        else
            messenger.removeRemote(address.c_str(), port);
        stream->close();
        stream->release();
        if (sent != message)
            sent->release();
        message->release();
        // The counter belongs to the messenger, but the member that refers to it goes with this
        // object, so the reference is copied first. The decrement comes after the last use of the
        // messenger: at 0 its destructor may go on.
        std::atomic<std::int32_t>& counter = count;
        delete this;
        --counter;
        return 0;
    }

private:
    NMessenger& messenger;
    std::string address;
    std::uint16_t port;
    std::string receiverName;
    FMessage* message;
    std::atomic<std::int32_t>& count;
};

} // namespace

void NMessenger::deliver(const std::string& address, std::uint16_t port, const std::string& receiverName,
                         FMessage* message)
{
    // Once started, the thread deletes itself at the end of run, so the pointer must not be used
    // after a successful start.
    auto* thread = new DeliveryThread(*this, address, port, receiverName, message, deliveries);
    if (!thread->start())
        delete thread;
}

// Returns without waiting for the peer, and a failure is not reported to the caller. Port 0 stands
// for kMessagePort.
void NMessenger::sendToRemote(const char* address, std::uint16_t port, const char* receiverName, FMessage* message)
{
    if (!address || !receiverName || !message)
        return;
    deliver(address, port == 0 ? kMessagePort : port, receiverName, message);
}

void NMessenger::sendToRemotes(const char* receiverName, FMessage* message)
{
    if (!receiverName || !message)
        return;
    LockScope scope(remotesLock);
    for (const auto& remote : remotes)
        deliver(remote.first, remote.second, receiverName, message);
}

void NMessenger::waitForDeliveries()
{
    while (deliveries > 0)
        threadSleep(5);
}

// The order is what readMessage expects: receiver name, a 32-bit 0, then the message. The first
// part that fails stops the rest.
bool NMessenger::writeMessage(FStream& stream, const char* receiverName, FMessage* message)
{
    FObjectStreamArchive archive(&stream, true);
    return receiverName && message && stream.writeStr8(receiverName) && stream.writeInt32(std::int32_t(0)) &&
           message->writeBinary(archive);
}

// Returns a message the caller must release, or null when a part is missing or refused;
// receiverName is set only on success.
FMessage* NMessenger::readMessage(FStream& stream, std::string& receiverName)
{
    std::int32_t size = 0;
    if (!stream.readInt32(size) || size <= 0 || size > kMaxNameBytes)
        return nullptr;
    std::string name(static_cast<std::size_t>(size), '\0');
    if (stream.readRaw(name.data(), size) != size)
        return nullptr;
    // The length sent may count a terminator: five bytes holding "Abcd" and a zero become a name
    // of four characters.
    name.resize(std::strlen(name.c_str()));
    std::int32_t reserved = 0;
    if (!stream.readInt32(reserved) || reserved != 0)
        return nullptr;
    FObjectStreamArchive archive(&stream, false);
    archive.setClassFilter(isMessageClass);
    auto* message = new FMessage;
    if (!message->readBinary(archive) || archive.status() != FObjectArchive::kOk)
    {
        message->release();
        return nullptr;
    }
    receiverName = name;
    return message;
}

void NMessenger::receiveConnection(NStream* connection)
{
    // The time of arrival, before the reading takes its time.
    const std::int64_t arrived = clockTicks().value_or(0);
    // The whole message first, bounded in size and time, then the reading.
    connection->setTimeout(kPeerTimeoutMs);
    auto* bytes = new FMemoryStream;
    // The copy in memory has to be read with the connection's byte order, or the lengths and
    // numbers in it would come out wrong.
    bytes->byteSwap = connection->byteSwap;
    char buffer[4096];
    bool tooLarge = false;
    // Reads until the peer closes, as DeliveryThread does after writing, or until a read fails.
    // What arrived by then goes to readMessage, which turns down a message that breaks off.
    for (std::int64_t got; (got = connection->readRaw(buffer, sizeof buffer)) > 0;)
    {
        // Tested before writing, so the buffer never exceeds the bound: with 61440 bytes held,
        // 4096 more make exactly 65536 and are taken, while one further byte marks the message as
        // too large.
        if (bytes->getSize() + got > kMaxMessageBytes)
        {
            tooLarge = true;
            break;
        }
        if (bytes->writeRaw(buffer, got) != got)
            break;
    }
    bytes->rewind();
    std::string receiverName;
    FMessage* message = tooLarge ? nullptr : readMessage(*bytes, receiverName);
    bytes->release();
    FMessenger* messenger = FMessenger::instance();
    if (!message)
        return;
    if (!messenger)
    {
        message->release();
        return;
    }
    // Where it came from is this side's to say.
    message->removeAttribute("Sender");
    // This port is the one the peer's connection came from, not the one it listens on; a hallo
    // therefore carries its listening port separately as "msgPort".
    message->setObject("kMsgRemoteIPAddr", new CmString(connection->getPeerAddress().text8()), true);
    message->setInt("kMsgRemotePort", connection->getPeerPort());
    // A peer's own "iTcK" says nothing about this side's clock.
    message->removeAttribute("iTcK");
    // 0 stands for "no clock", and the message then goes on without a time of arrival.
    if (arrived != 0)
        message->setInt("iTcK", arrived);
    messenger->postByName(receiverName.c_str(), message, false);
}

// Program "My App", version "1.0", port 7000 and host "DESK" give the prefix followed by "My_App
// 1.0 7000 DESK" and the local addresses. No space follows the prefix here, so handleDatagram cuts
// exactly its length. When the local addresses are not known, "unknown" takes the host's place,
// which keeps the four fields a receiver requires.
std::string NMessenger::discoveryText(bool greeting)
{
    std::string text = greeting ? kGreeting : kFarewell;
    text += withUnderscores(programName);
    text += " " + withUnderscores(programVersion);
    text += " " + std::to_string(getMessagePort());
    CmLinkedList addresses;
    String localName;
    if (!getLocalHostAddresses(addresses, localName))
    {
        text += " unknown";
        return text;
    }
    text += " ";
    text += localName.text8();
    for (std::int32_t i = 0; i < addresses.count(); ++i)
        text += std::string(" ") + static_cast<CmString*>(addresses.at(i))->text8();
    return text;
}

void NMessenger::sendDiscovery(bool greeting)
{
    // The greeting has to name the real port. A farewell does not wait: the broadcast thread sends
    // it after its greeting, when the port is settled.
    if (greeting)
        while (getMessagePort() == 0)
            threadSleep(1);
    const std::string text = discoveryText(greeting);
    auto* stream = new NBroadcastStream(NBroadcastStream::kSender);
    // The extra byte is the terminating zero, at which handleDatagram ends the text.
    if (stream->open(broadcastPort))
        (void)stream->writeRaw(text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
    stream->close();
    stream->release();
}

void NMessenger::handleDatagram(const char* bytes, std::int32_t count, const std::string& source)
{
    if (!bytes || count <= 0)
        return;
    // strnlen stops at the terminator or at count, so a datagram without a terminator is not read
    // past its end.
    std::string text(bytes, strnlen(bytes, static_cast<std::size_t>(count)));
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const char* name = nullptr;
    std::string rest;
    if (startsWith(text, kGreeting))
    {
        name = kAvailable;
        rest = text.substr(std::strlen(kGreeting));
    }
    else if (startsWith(text, kFarewell))
    {
        name = kByeBye;
        rest = text.substr(std::strlen(kFarewell));
    }
    else
    {
        return;
    }
    std::vector<std::string> fields;
    // Splits at each single space, so two in a row give an empty field between them and shift the
    // later ones: the fields are known by position alone.
    for (std::size_t at = 0;;)
    {
        const std::size_t space = rest.find(' ', at);
        fields.push_back(rest.substr(at, space == std::string::npos ? std::string::npos : space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    // Program, version, port and host are required; the addresses after them are not used.
    if (fields.size() < 4)
        return;
    const std::string& hostField = fields[3];
    const std::string& own = getHostName();
    // Drops this machine's own broadcasts, which come back to it. The test is on the host name, so
    // other programs on the same machine are passed over too.
    if (!own.empty() && strcasecmp(own.c_str(), hostField.c_str()) == 0)
        return;
    // Starts at the first digit of the field: "p7000" gives 7000, a field without digits gives 0
    // and is refused, and so is 80000. A number too large for long is clamped by strtol and fails
    // the same range check.
    std::size_t digits = fields[2].find_first_of("0123456789");
    const long port = digits == std::string::npos ? 0 : std::strtol(fields[2].c_str() + digits, nullptr, 10);
    if (port <= 0 || port > 65535)
        return;
    // The datagram's own address is where its sender is: the addresses it
    // lists are its sender's word only.
    if (source.empty())
        return;
    auto* message = new FMessage(name);
    message->setObject("kNetProgramName", new CmString(withSpaces(fields[0]).c_str()), true);
    message->setObject("kNetProgramVersion", new CmString(withSpaces(fields[1]).c_str()), true);
    message->setObject("Sender", new CmString(hostField.c_str()), true);
    message->setObject("kMsgRemoteIPAddr", new CmString(source.c_str()), true);
    message->setInt("kMsgRemotePort", port);
    // The group holds this messenger and what addListener added, so receiveMessage updates the
    // list while listeners learn of the peer from the same message.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->postToGroup(group, message);
    else
        message->release();
}

// Answers 0 for messages that are not about discovery and 1 for its own, even when it drops one as
// incomplete. When A greets with port 7000, B lists A at 7000 and sends it a hallo with B's port,
// say 7100; A lists B at 7100 and does not answer, so the exchange ends there.
std::int32_t NMessenger::receiveMessage(FMessage* message)
{
    const bool available = message->isNamed(kAvailable);
    const bool byeBye = message->isNamed(kByeBye);
    const bool hallo = message->isNamed(kHallo);
    if (!available && !byeBye && !hallo)
        return 0;
    CmObject* address = message->getObject("kMsgRemoteIPAddr");
    // The cast below relies on this check of the type.
    if (!address || !address->isTypeOf("CmString", true))
        return 1;
    const char* text = static_cast<CmString*>(address)->text8();
    if (hallo)
    {
        const std::int64_t port = message->getInt("msgPort");
        if (port > 0 && port < 65535)
            addRemote(text, static_cast<std::uint16_t>(port));
        return 1;
    }
    const std::int64_t port = message->getInt("kMsgRemotePort");
    if (port <= 0 || port > 65535)
        return 1;
    if (byeBye)
    {
        // Finds the entry because greeting and farewell both give the datagram's source address
        // and the announced port, the same pair addRemote stored.
        removeRemote(text, static_cast<std::uint16_t>(port));
        return 1;
    }
    addRemote(text, static_cast<std::uint16_t>(port));
    auto* hello = new FMessage(kHallo);
    hello->setInt("msgPort", getMessagePort());
    sendToRemote(text, static_cast<std::uint16_t>(port), kReceiverName, hello);
    // The delivery thread holds a reference of its own by now, so this one can go before the hallo
    // has been sent.
    hello->release();
    return 1;
}
