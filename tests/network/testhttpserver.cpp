/*
 * Runs a small HTTP or HTTPS server on a thread of its own and makes the certificates it needs.
 * The constructor binds and listens before it starts the thread, so a client can connect as soon
 * as it returns. The thread serves one connection after the other: an optional TLS handshake, the
 * request head, then the responder's answer, after which the connection is closed. The recorded
 * requests and the stop flag are shared with the test's thread and guarded by one mutex. The
 * destructor sets the flag, wakes the thread and joins it.
 */
#include "testhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

// The length is spelled out because the text begins with a zero character: 1 + 9 makes 10. Built
// from the literal alone it would be empty and equal to an empty answer.
const std::string TestHttpServer::kNoAnswer = std::string("\0no answer", 10);

namespace
{

// Takes the writer as a function on void*, so certificates and keys share the same steps. The data
// pointer belongs to the BIO, so the text is copied before the BIO is freed.
std::string pemOf(int (*write)(BIO*, void*), void* object)
{
    BIO* memory = BIO_new(BIO_s_mem());
    write(memory, object);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return text;
}

int writeCertificate(BIO* bio, void* certificate)
{
    return PEM_write_bio_X509(bio, static_cast<X509*>(certificate));
}

// No cipher and no passphrase: the key is written unencrypted, and serve() can read it back
// without a password callback.
int writeKey(BIO* bio, void* key)
{
    return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0, nullptr, nullptr);
}

// The value is in OpenSSL's configuration syntax. The issuer goes into the context because some
// extensions, such as the authority key identifier, are derived from its certificate.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        throw std::runtime_error("extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Leaves the issuer and the signature to the caller, who must add the extensions before signing,
// since the signature covers them.
X509* newCertificate(EVP_PKEY* key, const char* commonName, long serial)
{
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 version 3, the one that has extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from an hour ago until a day ahead, so a small difference between clocks does not
    // matter.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    return certificate;
}

// Reads one byte at a time so that nothing after the empty line is taken from the connection.
// Gives false when the client goes, on an error, or when 65536 bytes came without an empty line.
bool readRequestHead(int connection, SSL* ssl, std::string& head)
{
    char c = 0;
    while (head.size() < 65536)
    {
        const int got = ssl ? SSL_read(ssl, &c, 1) : static_cast<int>(::recv(connection, &c, 1, 0));
        if (got <= 0)
            return false;
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
            return true;
    }
    return false;
}

} // namespace

TestCertificates TestCertificates::make(const char* dnsName, const char* ipAddress)
{
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* ca = newCertificate(caKey, "Test CA", 1);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be there before the server certificate is made: its "keyid" extension below copies this
    // identifier.
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, caKey, EVP_sha256());

    X509* server = newCertificate(serverKey, dnsName ? dnsName : "test server", 2);
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    std::string names;
    if (dnsName)
        names += std::string("DNS:") + dnsName;
    if (ipAddress)
        names += std::string(names.empty() ? "" : ",") + "IP:" + ipAddress;
    addExtension(server, ca, NID_subject_alt_name, names);
    addExtension(server, ca, NID_basic_constraints, "CA:FALSE");
    addExtension(server, ca, NID_ext_key_usage, "serverAuth");
    addExtension(server, ca, NID_authority_key_identifier, "keyid");
    // Signed with the CA's key, not the server's own, so a client that trusts the CA certificate
    // can verify it.
    X509_sign(server, caKey, EVP_sha256());

    TestCertificates made{pemOf(writeCertificate, ca), pemOf(writeCertificate, server),
                          pemOf(writeKey, serverKey)};
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    return made;
}

// The identities are kept as a pointer and read again for each connection, so they must outlive
// the server.
TestHttpServer::TestHttpServer(Responder responder, const TestCertificates* tls)
    : responder(std::move(responder)), tls(tls)
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the system choose a free one; getsockname then writes the
    // chosen port into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server");
    boundPort = ntohs(address.sin_port);
    thread = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    ::shutdown(listener, SHUT_RDWR);
    // The listening socket is closed only after the join, so its number cannot be given out again
    // while the thread may still accept on it.
    thread.join();
    ::close(listener);
}

std::vector<std::string> TestHttpServer::requests()
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

void TestHttpServer::run()
{
    for (;;)
    {
        // Fails once the destructor has shut the socket down, which ends the thread.
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        {
            std::lock_guard<std::mutex> guard(lock);
            // A connection accepted just as the server stops is closed without being served.
            if (stopping)
            {
                ::close(connection);
                return;
            }
        }
        serve(connection);
        ::close(connection);
    }
}

void TestHttpServer::serve(int connection)
{
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    if (tls)
    {
        context = SSL_CTX_new(TLS_server_method());
        BIO* certificateText = BIO_new_mem_buf(tls->serverCertificate.data(), -1);
        BIO* keyText = BIO_new_mem_buf(tls->serverKey.data(), -1);
        X509* certificate = PEM_read_bio_X509(certificateText, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
        SSL_CTX_use_certificate(context, certificate);
        SSL_CTX_use_PrivateKey(context, key);
        // The context holds its own references to the certificate and the key, so these can be
        // dropped now.
        X509_free(certificate);
        EVP_PKEY_free(key);
        BIO_free(certificateText);
        BIO_free(keyText);
        ssl = SSL_new(context);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) != 1)
        {
            // OpenSSL keeps its errors per thread, and this thread goes on to serve other
            // connections, which should not find old ones.
            ERR_clear_error();
            SSL_free(ssl);
            SSL_CTX_free(context);
            return;
        }
    }
    std::string head;
    if (readRequestHead(connection, ssl, head))
    {
        int index = 0;
        {
            // The number is taken before the head is added, so the first request gets 0. The lock
            // ends before the responder runs, so a responder may call requests().
            std::lock_guard<std::mutex> guard(lock);
            index = static_cast<int>(received.size());
            received.push_back(head);
        }
        const std::string answer = responder(head, index);
        if (answer == kNoAnswer)
        {
            // Until the client goes or the server stops.
            pollfd waiting{connection, POLLIN, 0};
            for (;;)
            {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (stopping)
                        break;
                }
                // Waits at most 20 ms at a time so that the stop flag is looked at regularly.
                // Bytes that still arrive are read and dropped; a result of zero or less means the
                // client has gone.
                if (::poll(&waiting, 1, 20) > 0)
                {
                    char c;
                    if (::recv(connection, &c, 1, 0) <= 0)
                        break;
                }
            }
        }
        else if (ssl)
        {
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        }
        else
        {
            (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    if (ssl)
    {
        // Sends the TLS closing notice while the socket is still open; freeing the SSL object does
        // not close the socket, which run() does.
        SSL_shutdown(ssl);
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
}
