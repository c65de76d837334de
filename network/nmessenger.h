#pragma once

// NMessenger: the framework's messages (FMessage, FMessenger) between
// programs of the framework. It announces its program with UDP datagrams on
// the broadcast port, learns the other programs from their announcements,
// keeps a list of remote peers, and delivers named messages to a peer's
// receiver over a short TCP connection to the peer's message port. Incoming
// network events become ordinary posted messages, which the main thread
// receives at idle.
//
// What comes from the network is outside input:
// - The message receiver listens on the loopback address unless the program
//   opens it to the network (setListenOnNetwork), so by default only programs
//   of this machine can post messages.
// - An incoming message may carry numbers and texts only (its reader makes no
//   object of any other class), and the attributes that say where it came
//   from ("kMsgRemoteIPAddr", "kMsgRemotePort", "Sender") are always the
//   receiver's own, taken from the connection; what the peer put there is
//   dropped.
// - A datagram names its sender by the address it came from: the addresses
//   it lists are not trusted, so an announcement cannot make this program
//   connect elsewhere.
//
// The first messenger made is the process-wide one (instance()), and
// FMessenger forwards to it the messages its callers ask to forward.
//
// An optional clock (setClock) stamps what leaves with "oTcK" and what
// arrives with "iTcK".
//
// Threads: the two receiver threads, one "Important Message" thread per
// delivery and the "Name Server" worker; receiveMessage runs on the main
// thread. portLock guards the message port, remotesLock the remote list,
// clockLock the clock.

#include "base/cmobject.h"
#include "base/flock.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FStream;
class NClock;
class NServer;
class NStream;
class WorkerThread;

// An FMessage that also holds one object (a clone of the one given).
class NMessage : public FMessage
{
public:
    DECLARE_CMOBJECT_CLASS(NMessage, FMessage)

    NMessage() = default;
    NMessage(const char* name, CmObject* object);
    NMessage(const NMessage& other);
    NMessage& operator=(const NMessage&) = delete;
    ~NMessage() override;
    CmObject* clone() const override { return new NMessage(*this); }

    // Borrowed; may be null.
    CmObject* getAttachedObject() const { return attached; }

private:
    CmObject* attached = nullptr;
};

class NMessenger : public CmObject, public RemoteMessenger
{
public:
    DECLARE_CLASS_NAMES(NMessenger, CmObject)

    static constexpr std::uint16_t kMessagePort = 6991;
    static constexpr std::uint16_t kBroadcastPort = 6990;
    static constexpr std::uint16_t kListenFailed = 65535;
    static constexpr std::int32_t kDatagramSize = 1024;
    static constexpr const char* kReceiverName = "kNetMessengerName";
    static constexpr const char* kGreeting = "pock...pock...VELMORANT ";
    static constexpr const char* kFarewell = "bye bye";

    // The process-wide messenger, or null.
    static NMessenger* instance();

    // messagePort and broadcastPort: the ports (the defaults above unless a
    // program, or a test, runs several messengers on one machine).
    explicit NMessenger(std::uint16_t messagePort = kMessagePort, std::uint16_t broadcastPort = kBroadcastPort);
    NMessenger(const NMessenger&) = delete;
    NMessenger& operator=(const NMessenger&) = delete;
    ~NMessenger() override;
    CmObject* clone() const override { return nullptr; }

    // The message receiver accepts connections from other machines too.
    void setListenOnNetwork(bool open) { listenOnNetwork = open; }
    // The program's name and version in the announcements.
    void setProgram(const std::string& name, const std::string& version);

    // Starts both receivers; whether the message receiver listens. At once
    // true when they run.
    bool start();
    // Stops both receivers (the farewell goes out) and unregisters the name.
    void shutdown();
    bool isStarted() const { return messageReceiver != nullptr; }

    void addListener(CmObject* receiver);
    void removeListener(CmObject* receiver);

    // 0 before the receiver tried, the port while it listens, 65535 when it
    // could not.
    std::uint16_t getMessagePort();
    std::uint16_t getConfiguredMessagePort() const { return configuredPort; }
    // This machine's name, upper-cased; empty when unknown.
    const std::string& getHostName();
    // The first address of a name as dotted text; false when it has none.
    static bool resolveAddress(const char* name, std::string& out);
    // The name of a dotted address (true), or the address itself (false).
    static bool ipToName(const char* address, std::string& out);
    // Looks the name of the address up on the "Name Server" thread and posts
    // "IpToNameResult" ("IP", "Host") to the receiver; false (no answer now).
    bool lookupHostName(const char* address, CmObject* receiver);

    // The known peers: dotted address and message port.
    void addRemote(const char* address, std::uint16_t port);
    void removeRemote(const char* address, std::uint16_t port);
    std::int32_t countRemotes();
    bool hasRemote(const char* address, std::uint16_t port);

    // Delivers the message to the named receiver of one peer, or of every
    // peer, each on an "Important Message" thread of its own. A peer that
    // cannot be reached is forgotten. The message is not taken over.
    void sendToRemote(const char* address, std::uint16_t port, const char* receiverName, FMessage* message);
    void sendToRemotes(const char* receiverName, FMessage* message) override;
    // Waits until every delivery started so far has ended (tests, shutdown).
    void waitForDeliveries();

    // The tick source of the time stamps, or null for none. The messenger
    // holds a reference; setClock releases the one it held.
    void setClock(NClock* clock);
    // Referenced for the caller, who releases it; null when none is set.
    [[nodiscard]] NClock* getClock();
    // The clock's count now; none when there is no clock or it has none.
    [[nodiscard]] std::optional<std::int64_t> clockTicks();

    // "kNetAvailableMessage", "kNetByeByeMessage", "kSendHalloMsg": 1.
    std::int32_t receiveMessage(FMessage* message) override;

    // The announcement text (greeting or farewell), without the zero byte.
    std::string discoveryText(bool greeting);
    // Handles one received datagram from the source address.
    void handleDatagram(const char* bytes, std::int32_t count, const std::string& source);

    // Writes a message for the receiver to a stream in the network form.
    [[nodiscard]] static bool writeMessage(FStream& stream, const char* receiverName, FMessage* message);
    // Reads one (numbers and texts only); null when unreadable.
    static FMessage* readMessage(FStream& stream, std::string& receiverName);

private:
    class MessageReceiver;
    class BroadcastReceiver;
    friend class MessageReceiver;
    friend class BroadcastReceiver;

    void receiveConnection(NStream* connection);
    void sendDiscovery(bool greeting);
    void deliver(const std::string& address, std::uint16_t port, const std::string& receiverName, FMessage* message);

    FLock portLock{"FLock"};
    std::uint16_t messagePort = 0;
    std::uint16_t configuredPort;
    std::uint16_t broadcastPort;
    bool listenOnNetwork = false;
    std::string programName = "Quellflash";
    std::string programVersion = "1.0";
    std::string hostName;
    std::int32_t group = 0;
    MessageReceiver* messageReceiver = nullptr;
    BroadcastReceiver* broadcastReceiver = nullptr;
    WorkerThread* nameServer = nullptr;
    FLock clockLock{"FLock"};
    NClock* clock = nullptr;
    FLock remotesLock{"FLock"};
    std::vector<std::pair<std::string, std::uint16_t>> remotes;
    std::atomic<std::int32_t> deliveries{0};
};
