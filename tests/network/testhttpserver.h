#pragma once

// A small HTTP server for the tests, on 127.0.0.1 and a port the system
// chooses. A thread accepts one connection after the other; for each it
// reads the request head, records it, and writes what the responder answers
// for it. An answer of kNoAnswer leaves the connection open without a word
// until the client goes or the server stops. With TLS identities it speaks
// TLS; a client that refuses the certificate leaves no request.
//
// It uses the host's sockets directly, so it tests the client without
// sharing its code.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A test CA and a server certificate it signed, made with the OpenSSL API
// at test time; PEM texts.
struct TestCertificates
{
    std::string caCertificate;
    std::string serverCertificate;
    std::string serverKey;

    // The server certificate names the DNS name (when not null) and the IPv4
    // address (when not null).
    static TestCertificates make(const char* dnsName, const char* ipAddress);
};

class TestHttpServer
{
public:
    static const std::string kNoAnswer;

    // The request head (up to its empty line) and its number from 0.
    using Responder = std::function<std::string(const std::string& request, int index)>;

    explicit TestHttpServer(Responder responder, const TestCertificates* tls = nullptr);
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    ~TestHttpServer();

    std::uint16_t port() const { return boundPort; }
    std::vector<std::string> requests();

private:
    void run();
    void serve(int connection);

    Responder responder;
    const TestCertificates* tls;
    int listener = -1;
    std::uint16_t boundPort = 0;
    bool stopping = false;
    std::mutex lock;
    std::vector<std::string> received;
    std::thread thread;
};
