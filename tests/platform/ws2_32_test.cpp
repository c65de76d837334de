/*
 * Checks the Winsock calls over loopback: start and cleanup, address texts, error codes, select,
 * poll and a close from another thread. The fixture starts the library for each test, and its
 * helpers give a listening socket or a connected pair on a port the system picks, so fixed ports
 * cannot clash. A failed socket call returns SOCKET_ERROR or INVALID_SOCKET, and WSAGetLastError
 * is read right after it, before another call can change it. The fixture closes no sockets; the
 * tests close their own.
 */
#include "platform/win32.h"
#include "platform/win32/ws2_32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Each test starts the library and cleans it up again, as a program does.
class Sockets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(makeSocketVersion(2, 2), &data), 0);
        EXPECT_EQ(data.wVersion, makeSocketVersion(2, 2));
    }
    void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }

    // A listening socket on a loopback port the system chose.
    SOCKET listening(sockaddr_in& address)
    {
        const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        address = sockaddr_in{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(socket, 1), 0);
        // The zeroed port let bind choose one; this writes the chosen port into address, where
        // callers take it for connect.
        EXPECT_EQ(getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        return socket;
    }

    // A connection on loopback: the listening socket, the client's end and
    // the end the server accepted (INVALID_SOCKET when none).
    struct Connection
    {
        SOCKET server = INVALID_SOCKET;
        SOCKET client = INVALID_SOCKET;
        SOCKET accepted = INVALID_SOCKET;
    };
    Connection connected()
    {
        Connection made;
        sockaddr_in address{};
        made.server = listening(address);
        made.client = ::socket(AF_INET, SOCK_STREAM, 0);
        // One thread is enough, as the listener's backlog completes the connection before accept
        // runs. After a failed connect, accept is skipped, since it would block with nobody
        // coming.
        if (connect(made.client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            made.accepted = accept(made.server, nullptr, nullptr);
        return made;
    }
};

// Stands outside the fixture, which would have started the library already. Starts are counted:
// the refused 0.9 adds none, 3.0 and 1.1 add one each, so a socket still opens after the first
// cleanup and none after the second.
TEST(SocketsLibrary, NothingWorksBeforeTheStartAndAfterTheLastCleanup)
{
    EXPECT_EQ(::socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    WSADATA data;
    EXPECT_EQ(WSAStartup(makeSocketVersion(0, 9), &data), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(makeSocketVersion(3, 0), &data), 0);
    EXPECT_EQ(data.wVersion, makeSocketVersion(2, 2)) << "the highest offered";
    ASSERT_EQ(WSAStartup(makeSocketVersion(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, makeSocketVersion(1, 1));
    EXPECT_EQ(WSACleanup(), 0);
    const SOCKET stillStarted = ::socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_NE(stillStarted, INVALID_SOCKET) << "one start is left";
    EXPECT_EQ(closesocket(stillStarted), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(::socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
}

TEST_F(Sockets, AddressTextsAndByteOrder)
{
    struct Case
    {
        const char* text;
        ULONG address;
        const char* dotted;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x0100007F, "127.0.0.1"},
        {"255.255.255.254", 0xFEFFFFFF, "255.255.255.254"},
        {"10.1.2.3", 0x0302010A, "10.1.2.3"},
        {"not an address", INADDR_NONE, nullptr},
        {"", INADDR_NONE, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(inet_addr(c.text), c.address) << c.text;
        if (c.dotted)
        {
            EXPECT_STREQ(inet_ntoa(in_addr{c.address}), c.dotted);
        }
    }
    EXPECT_EQ(htons(0x1234), 0x3412);
    EXPECT_EQ(ntohl(htonl(0x12345678)), 0x12345678u);
    EXPECT_EQ(htonl(1), 0x01000000u);

    const hostent* numeric = gethostbyname("127.0.0.1");
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->h_length, 4);
    ULONG first = 0;
    std::memcpy(&first, numeric->h_addr_list[0], 4);
    EXPECT_EQ(first, 0x0100007Fu);
    EXPECT_EQ(numeric->h_addr_list[1], nullptr);
    // The invalid top-level domain is reserved, so no name server should know it.
    EXPECT_EQ(gethostbyname("name.that.does.not.resolve.invalid"), nullptr);
}

TEST_F(Sockets, ErrorsAreTheLibrarysCodes)
{
    sockaddr_in address{};
    const SOCKET server = listening(address);
    const SOCKET taken = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    // With the listener gone, its port is still in address, and the connect below finds nobody
    // there.
    EXPECT_EQ(closesocket(server), 0);

    const SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    EXPECT_EQ(closesocket(client), 0);
    char byte = 0;
    EXPECT_EQ(recv(client, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK) << "handles are not reused";
    EXPECT_EQ(::socket(6, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    EXPECT_EQ(closesocket(taken), 0);
}

TEST_F(Sockets, SelectKeepsTheReadyHandlesAndANonBlockingCallSaysItWouldBlock)
{
    const auto [server, client, accepted] = connected();
    ASSERT_NE(accepted, INVALID_SOCKET);

    ULONG on = 1;
    ASSERT_EQ(ioctlsocket(accepted, FIONBIO, &on), 0);
    char buffer[8];
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(accepted, &readable);
    FD_SET(client, &readable);
    const timeval now{0, 0};
    // A zero timeout only looks. select removes the handles that are not ready, so the set has to
    // be filled again before the next call.
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &now), 0);
    EXPECT_EQ(readable.fd_count, 0u);

    ASSERT_EQ(send(client, "hi", 2, 0), 2);
    FD_ZERO(&readable);
    FD_SET(accepted, &readable);
    FD_SET(client, &readable);
    // Without a timeout the call waits until something is ready, which the two bytes sent above
    // ensure.
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(FD_ISSET(accepted, &readable));
    EXPECT_FALSE(FD_ISSET(client, &readable));
    ULONG waiting = 0;
    EXPECT_EQ(ioctlsocket(accepted, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 2u);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), 2);

    // The peer's orderly end reads as 0 bytes; sending to a peer that went
    // fails with an error rather than a signal.
    EXPECT_EQ(closesocket(client), 0);
    // Blocking again, so recv waits for the peer's end instead of reporting WSAEWOULDBLOCK.
    ASSERT_EQ(ioctlsocket(accepted, FIONBIO, &(on = 0)), 0);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), 0);
    int result = 0;
    // The first sends may still succeed until the system learns that the peer is gone; 100 tries
    // bound the wait.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i)
        result = send(accepted, "x", 1, 0);
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(closesocket(accepted), 0);
    EXPECT_EQ(closesocket(server), 0);
}

// What a peer has not acknowledged yet counts until it takes it: nothing
// before anything is sent, what its full window holds back while it reads
// nothing, and nothing again once it read every byte.
TEST_F(Sockets, TheUnacknowledgedBytesFallAsThePeerTakesThem)
{
    const auto [server, client, accepted] = connected();
    ASSERT_NE(accepted, INVALID_SOCKET);
    // Starts at 1, so the 0 below must come from the call.
    ULONG unacknowledged = 1;
    EXPECT_EQ(ioctlsocket(client, FIONWRITE, &unacknowledged), 0);
    EXPECT_EQ(unacknowledged, 0u);

    ULONG on = 1;
    // Nobody reads yet, so a blocking send would hang this thread once the buffers are full.
    ASSERT_EQ(ioctlsocket(client, FIONBIO, &on), 0);
    const std::vector<char> block(65536, 'u');
    std::size_t sent = 0;
    for (int got; (got = send(client, block.data(), static_cast<int>(block.size()), 0)) > 0;)
        sent += static_cast<std::size_t>(got);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_EQ(ioctlsocket(client, FIONWRITE, &unacknowledged), 0);
    EXPECT_GT(unacknowledged, 0u);
    // Bytes the peer's system has accepted count as acknowledged although the test has not read
    // them, so the count can be below sent.
    EXPECT_LE(unacknowledged, sent);

    std::vector<char> buffer(65536);
    std::size_t taken = 0;
    // Stops exactly at the bytes sent; one more recv would block on the idle connection.
    while (taken < sent)
    {
        const int got = recv(accepted, buffer.data(), static_cast<int>(buffer.size()), 0);
        ASSERT_GT(got, 0);
        taken += static_cast<std::size_t>(got);
    }
    // The last acknowledgement may still be on its way (a receiver may hold
    // it back a little): bounded, so a count that never falls fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ioctlsocket(client, FIONWRITE, &unacknowledged) == 0 && unacknowledged > 0 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(unacknowledged, 0u);
    EXPECT_EQ(closesocket(accepted), 0);
    EXPECT_EQ(closesocket(client), 0);
    EXPECT_EQ(closesocket(server), 0);
    EXPECT_EQ(ioctlsocket(client, FIONWRITE, &unacknowledged), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

// WSAPoll takes more handles than a select set holds, reports each one's
// own state (a peer's end reads as readable) and marks a handle that is no
// socket instead of failing.
TEST_F(Sockets, PollWaitsForMoreHandlesThanSelectTakes)
{
    sockaddr_in address{};
    const SOCKET server = listening(address);
    std::vector<SOCKET> clients;
    std::vector<SOCKET> accepted;
    // Each connection is accepted before the next begins, as the listener has a backlog of 1.
    for (u_int i = 0; i < FD_SETSIZE + 6; ++i)
    {
        clients.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_EQ(connect(clients.back(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        accepted.push_back(accept(server, nullptr, nullptr));
        ASSERT_NE(accepted.back(), INVALID_SOCKET);
    }
    // Builds the list anew for each call, in the order of accepted, so handles[i] belongs to
    // accepted[i] and revents starts at 0.
    auto poll = [&](INT timeoutMs, std::vector<WSAPOLLFD>& handles)
    {
        handles.clear();
        for (SOCKET socket : accepted)
            handles.push_back(WSAPOLLFD{socket, POLLRDNORM, 0});
        return WSAPoll(handles.data(), static_cast<ULONG>(handles.size()), timeoutMs);
    };
    std::vector<WSAPOLLFD> handles;
    EXPECT_EQ(poll(0, handles), 0);

    const std::size_t last = accepted.size() - 1;
    ASSERT_EQ(send(clients[last], "x", 1, 0), 1);
    ASSERT_EQ(poll(-1, handles), 1);
    EXPECT_EQ(handles[last].revents, POLLRDNORM);
    EXPECT_EQ(handles[0].revents, 0);

    EXPECT_EQ(closesocket(clients[1]), 0);
    EXPECT_EQ(closesocket(accepted[2]), 0);
    // Three handles report: the last, whose byte is still unread, 1, whose peer closed, and 2,
    // which is closed itself.
    EXPECT_EQ(poll(-1, handles), 3);
    // Tests the bit alone, as a hang-up flag may be set with it.
    EXPECT_NE(handles[1].revents & POLLRDNORM, 0);
    EXPECT_EQ(handles[2].revents, POLLNVAL);
    EXPECT_EQ(handles[3].revents, 0);

    // The ends at clients[1] and accepted[2] are closed already, and a second close would fail.
    for (std::size_t i = 0; i < accepted.size(); ++i)
    {
        if (i != 1)
        {
            EXPECT_EQ(closesocket(clients[i]), 0);
        }
        if (i != 2)
        {
            EXPECT_EQ(closesocket(accepted[i]), 0);
        }
    }
    EXPECT_EQ(closesocket(server), 0);
}

TEST_F(Sockets, ClosingASocketFromAnotherThreadEndsACallBlockedOnIt)
{
    sockaddr_in address{};
    const SOCKET server = listening(address);
    std::thread closer([server] { closesocket(server); });
    // Either order passes: a close during the wait ends it, and a close before the call leaves a
    // dead handle.
    EXPECT_EQ(accept(server, nullptr, nullptr), INVALID_SOCKET);
    closer.join();
}

} // namespace
