/*
 * Runs a TLS client over a connected socket by giving OpenSSL a BIO whose callbacks wait on that
 * socket and then receive or send. start builds the context, the session and the BIO in that order
 * and does the handshake; read and write then pass plain data through the session. They share one
 * State, which the BIO points back to, so a wait that fails deep inside OpenSSL is remembered
 * there as a time-out.
 */
#include "network/tlsconnection.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "network/nsocket.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>

namespace
{

// A file of trusted certificates is small; anything larger is refused.
constexpr std::int64_t kMaxTrustFileSize = 4 * 1024 * 1024;

} // namespace

struct TlsConnection::State
{
    State(NSocket& socket, std::int32_t timeoutMs) : socket(socket), timeoutMs(timeoutMs) {}
    ~State()
    {
        // Frees the BIO as well, which SSL_set_bio handed over to the session.
        if (ssl)
            SSL_free(ssl);
        if (context)
            SSL_CTX_free(context);
    }

    NSocket& socket;
    const std::int32_t timeoutMs;
    bool timedOut = false;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
};

namespace
{

// Whether the transfer may go ahead. Without a time-out it does not wait here and leaves any
// blocking to the socket's own call. A failed wait sets timedOut, which nothing resets.
bool waitFor(NSocket& socket, std::int32_t direction, std::int32_t timeoutMs, bool& timedOut)
{
    if (timeoutMs <= 0 || socket.wait(direction, timeoutMs))
        return true;
    timedOut = true;
    return false;
}

// A template because TlsConnection::State is private: code out here cannot name it, but start can
// pass it as the argument. With the retry flags cleared, -1 is a final failure to OpenSSL, not a
// request to try again.
template <class Connection> int readFromSocket(BIO* bio, char* buffer, int size)
{
    auto* state = static_cast<Connection*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    if (!waitFor(state->socket, NSocket::kReadable, state->timeoutMs, state->timedOut))
        return -1;
    const std::int32_t got = state->socket.receive(buffer, size);
    return got < 0 ? -1 : got;
}

template <class Connection> int writeToSocket(BIO* bio, const char* data, int size)
{
    auto* state = static_cast<Connection*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    if (!waitFor(state->socket, NSocket::kWritable, state->timeoutMs, state->timedOut))
        return -1;
    const std::int32_t sent = state->socket.send(data, size);
    return sent <= 0 ? -1 : sent;
}

long controlSocket(BIO*, int command, long, void*)
{
    // OpenSSL flushes the BIO during the handshake and fails unless that is answered with success.
    // Nothing is buffered here, so there is nothing to do.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int createSocketBio(BIO* bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

// The records of a connection go through the framework's socket, so that
// its time-out and its closing from another thread apply to TLS as well.
template <class Connection> BIO_METHOD* socketMethod()
{
    // Made once, on first use, and shared by later connections; the language guarantees that
    // concurrent first calls make only one.
    static BIO_METHOD* method = []
    {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "framework socket");
        if (made)
        {
            BIO_meth_set_read(made, readFromSocket<Connection>);
            BIO_meth_set_write(made, writeToSocket<Connection>);
            BIO_meth_set_ctrl(made, controlSocket);
            BIO_meth_set_create(made, createSocketBio);
        }
        return made;
    }();
    return method;
}

std::string lastOpenSslError()
{
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return std::string();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Adds the certificates of a PEM file, read through the framework's file
// system, to the store. False when the file cannot be read or holds none.
bool loadTrustFile(X509_STORE* store, const ConstString& path)
{
    FNPath native(path, FPath::kFile);
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openStream(&native, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return false;
    const std::int64_t size = fileSystem->getStreamSize(stream);
    std::string bytes;
    if (size > 0 && size <= kMaxTrustFileSize)
    {
        bytes.resize(static_cast<std::size_t>(size));
        if (stream->readRaw(bytes.data(), size) != size)
            bytes.clear();
    }
    fileSystem->closeStream(stream);
    if (bytes.empty())
        return false;
    // The BIO reads from bytes without copying, so bytes must outlive it. The size limit above
    // keeps the cast to int in range.
    BIO* memory = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory)
        return false;
    int added = 0;
    // Reaching the end of the file leaves an error in OpenSSL's queue, which is cleared below. The
    // store takes its own reference, so the one read here is released.
    while (X509* certificate = PEM_read_bio_X509(memory, nullptr, nullptr, nullptr))
    {
        if (X509_STORE_add_cert(store, certificate) == 1)
            ++added;
        X509_free(certificate);
    }
    BIO_free(memory);
    ERR_clear_error();
    return added > 0;
}

bool isIpv4Literal(const char* host)
{
    int dots = 0;
    for (const char* c = host; *c; ++c)
    {
        if (*c == '.')
            ++dots;
        else if (*c < '0' || *c > '9')
            return false;
    }
    return dots == 3;
}

} // namespace

TlsConnection::TlsConnection(NSocket& socket, std::int32_t timeoutMs)
    : state(std::make_unique<State>(socket, timeoutMs))
{
}

TlsConnection::~TlsConnection() = default;

bool TlsConnection::start(const char* host, const ConstString& trustFile, String& error)
{
    ERR_clear_error();
    if (!host || !*host)
    {
        error.assign8("TLS needs the server's name");
        return false;
    }
    BIO_METHOD* method = socketMethod<State>();
    state->context = SSL_CTX_new(TLS_client_method());
    if (!method || !state->context)
    {
        error.assign8("TLS could not be set up");
        return false;
    }
    SSL_CTX_set_min_proto_version(state->context, TLS1_2_VERSION);
    SSL_CTX_set_verify(state->context, SSL_VERIFY_PEER, nullptr);
    const bool trusted = trustFile.isEmpty()
                             ? SSL_CTX_set_default_verify_paths(state->context) == 1
                             : loadTrustFile(SSL_CTX_get_cert_store(state->context), trustFile);
    if (!trusted)
    {
        error.assign8("The trusted certificates could not be read");
        return false;
    }
    state->ssl = SSL_new(state->context);
    BIO* bio = state->ssl ? BIO_new(method) : nullptr;
    if (!bio)
    {
        error.assign8("TLS could not be set up");
        return false;
    }
    BIO_set_data(bio, state.get());
    SSL_set_bio(state->ssl, bio, bio);
    X509_VERIFY_PARAM* parameters = SSL_get0_param(state->ssl);
    X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An address is not sent as a server name, since SNI carries DNS names only. A DNS name needs
    // both steps: the first tells the server which certificate to present, the second sets the
    // name it is checked against.
    const bool named = isIpv4Literal(host) ? X509_VERIFY_PARAM_set1_ip_asc(parameters, host) == 1
                                           : SSL_set_tlsext_host_name(state->ssl, host) == 1 &&
                                                 X509_VERIFY_PARAM_set1_host(parameters, host, 0) == 1;
    if (!named)
    {
        error.assign8("TLS could not be set up for this server name");
        return false;
    }
    if (SSL_connect(state->ssl) == 1)
        return true;
    // Looked at first because it is the most precise reason, and it covers a name mismatch too. It
    // stays X509_V_OK when the handshake failed before or apart from the verification.
    const long verified = SSL_get_verify_result(state->ssl);
    std::string reason;
    if (verified != X509_V_OK)
        reason = std::string("The server's certificate was not accepted: ") +
                 X509_verify_cert_error_string(verified);
    else if (state->timedOut)
        reason = "The server did not answer in time";
    else
        reason = "The secure connection could not be made: " + lastOpenSslError();
    ERR_clear_error();
    error.assign8(reason.c_str());
    return false;
}

std::int64_t TlsConnection::read(void* buffer, std::int64_t size)
{
    if (!state->ssl || size <= 0)
        return size == 0 ? 0 : -1;
    std::size_t got = 0;
    const std::size_t wanted = size > 0x40000000 ? 0x40000000 : static_cast<std::size_t>(size);
    if (SSL_read_ex(state->ssl, buffer, wanted, &got) == 1)
        return static_cast<std::int64_t>(got);
    // Has to come before the queue is cleared, because SSL_get_error looks at it. Only the peer's
    // closing alert counts as the end of the data; a connection that breaks off without it gives
    // -1.
    const int reason = SSL_get_error(state->ssl, 0);
    ERR_clear_error();
    return reason == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

std::int64_t TlsConnection::write(const void* data, std::int64_t size)
{
    if (!state->ssl || size < 0)
        return -1;
    std::size_t written = 0;
    // Partial writes are not enabled, so success means that the whole block was written. A size of
    // 0 skips the call and answers 0.
    if (size > 0 && SSL_write_ex(state->ssl, data, static_cast<std::size_t>(size), &written) != 1)
    {
        ERR_clear_error();
        return -1;
    }
    return static_cast<std::int64_t>(written);
}

bool TlsConnection::hasTimedOut() const
{
    return state->timedOut;
}
