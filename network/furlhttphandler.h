#pragma once

// FUrlHttpHandler: the URL handler of "http" and, as FUrlHttpsHandler, of
// "https". open sends one HTTP/1.0 GET for the URL and reads the response
// head; the body then waits on the handler's stream (an FUrlStream), and
// getContentLength tells the "Content-Length" of the response.
//
// "https" speaks TLS: the server's certificate and name are verified before
// anything is sent, against the system's trust store or the file named by
// "Trust File"; a handler that cannot set up TLS fails with the reason in
// getErrorText. Through a proxy an "https" request goes through a CONNECT
// tunnel, so the proxy sees only the host and port.
//
// Settings, read from the defaults group "HttpHandlerDefaults" at every
// open: "Proxy Host", "Proxy Port", "Use Proxy" (not 0: connect to the
// proxy), "Proxy User", "Proxy Passwd" (the proxy's Basic credentials),
// "Timeout" (milliseconds for connecting and for each wait for the server;
// 30 s when missing or not positive) and "Trust File".
//
// Bounds: at most kMaxRedirects redirects and kMaxAuthRestarts answered
// challenges per open; a response head of at most 64 KB. Redirects go to
// "http" and "https" only, and never from "https" down to "http".
//
// Credentials: the Basic credentials typed at the login prompt answer the
// challenge of one origin (protocol, host and port) and are sent only to
// it; a redirect to another origin drops them. The proxy's go only to the
// proxy. No password is logged or stored by the handler.
//
// Threads: open runs on any thread and blocks. A 401 challenge asks the
// user through the login prompt on the main thread: another thread posts
// "authenticate WWW" to the handler and waits for the answer; on the main
// thread the prompt is shown at once. abort may be called from another
// thread: it ends a blocked transfer and a wait for the prompt.

#include "base/flock.h"
#include "base/fstring.h"
#include "base/fsyncevent.h"
#include "files/furlhandler.h"

#include <atomic>
#include <cstdint>

class FUrlStream;

class FUrlHttpHandler : public FUrlHandler
{
public:
    DECLARE_CMOBJECT_CLASS(FUrlHttpHandler, FUrlHandler)

    static constexpr std::int32_t kMaxRedirects = 5;
    static constexpr std::int32_t kMaxAuthRestarts = 5;
    static constexpr std::int32_t kDefaultTimeoutMs = 30000;

    explicit FUrlHttpHandler(FUrl* url = nullptr);
    FUrlHttpHandler& operator=(const FUrlHttpHandler&) = delete;
    ~FUrlHttpHandler() override;
    CmObject* clone() const override { return new FUrlHttpHandler(*this); }

    // Handles "authenticate WWW" (1): shows the login prompt and wakes the
    // waiting request. 0 for anything else.
    std::int32_t receiveMessage(FMessage* message) override;

    // True at once when a stream is open. Otherwise true when the request
    // went out and the head was read with a status below 400 (or the
    // connection ended after some head lines without such a status).
    [[nodiscard]] bool open() override;
    // Closes the connection and drops the stream; false without one.
    bool close() override;
    void abort() override;

    // The head of the last response, every non-empty line followed by LF.
    const String& getResponseHead() const { return responseHead; }
    // Why the last open failed, empty when it did not.
    const String& getErrorText() const { return errorText; }

protected:
    FUrlHttpHandler(const FUrlHttpHandler& other);

private:
    struct Settings;
    enum class Step;

    Step request(const Settings& settings);
    Step connectTunnel(FUrlStream& connection, const Settings& settings);
    bool askForLogin();
    bool runLoginPrompt();
    // The handler's stream under the lock that abort takes.
    void replaceStream(FUrlStream* connection);
    bool fail(const char* reason);

    String responseHead;
    std::int32_t proxyAuthState = 0;
    std::int32_t serverAuthState = 0;
    // The origin whose challenge the typed credentials answer.
    String serverAuthOrigin;
    String user;
    String password;
    bool loginResult = false;
    FSyncEvent loginEvent;
    String errorText;
    std::atomic<bool> aborted{false};
    // Guards the stream field against abort from another thread.
    FLock streamLock;
};

// The same under its own class name, for "https".
class FUrlHttpsHandler : public FUrlHttpHandler
{
public:
    DECLARE_CLASS_NAMES(FUrlHttpsHandler, FUrlHttpHandler)

    explicit FUrlHttpsHandler(FUrl* url = nullptr) : FUrlHttpHandler(url) {}
    CmObject* clone() const override { return new FUrlHttpsHandler(*this); }

protected:
    FUrlHttpsHandler(const FUrlHttpsHandler& other) = default;
};
