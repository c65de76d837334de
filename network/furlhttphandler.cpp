#include "network/furlhttphandler.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/lockscope.h"
#include "base/mainthread.h"
#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/furl.h"
#include "files/translatedtext.h"
#include "files/urlescape.h"
#include "network/furlstream.h"
#include "network/httpresponsehead.h"
#include "network/loginprompt.h"

#include <openssl/evp.h>

#include <string>

MetaClass FUrlHttpHandler::metaClassRecord("FUrlHttpHandler", createObject<FUrlHttpHandler>, nullptr,
                                           &FUrlHandler::metaClassRecord);

namespace
{

constexpr const char* kAuthenticateMessage = "authenticate WWW";
constexpr const char* kUserAgent = "Velmorant HTTP URL Handler";

const TranslatedText loginTitle("Authentication needed");

FUrlHandler* createHttpHandler(FUrl* url)
{
    return new FUrlHttpHandler(url);
}

FUrlHandler* createHttpsHandler(FUrl* url)
{
    return new FUrlHttpsHandler(url);
}

bool registerHttpHandler()
{
    return FUrlHandler::registerHandler("http", 80, createHttpHandler);
}

bool registerHttpsHandler()
{
    return FUrlHandler::registerHandler("https", 443, createHttpsHandler);
}

OneTimeProcedure httpProcedure(true, registerHttpHandler, "FUrlHttpHandler", 50);
OneTimeProcedure httpsProcedure(true, registerHttpsHandler, "FUrlHttpsHandler", 50);

std::string narrow(const ConstString& text)
{
    String copy(text);
    const char* bytes = copy.text8();
    return bytes ? std::string(bytes) : std::string();
}

bool isSecureProtocol(const ConstString& protocol)
{
    return protocol.compare(0, ConstString("https"), -1, true) == 0;
}

bool isPlainProtocol(const ConstString& protocol)
{
    return protocol.compare(0, ConstString("http"), -1, true) == 0;
}

// Host texts come from URL texts, and URL texts from outside: a host that
// could end the request line or add one is not used.
bool isUsableHost(const std::string& host)
{
    if (host.empty())
        return false;
    for (unsigned char c : host)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '@')
            return false;
    return true;
}

// "Basic " and the Base64 form of user ":" password; empty when either
// text is not plain ASCII or the user is empty.
std::string basicCredentials(const ConstString& userText, const ConstString& passwordText)
{
    if (userText.isEmpty() || !userText.isAsciiText() || !passwordText.isAsciiText())
        return std::string();
    const std::string plain = narrow(userText) + ":" + narrow(passwordText);
    std::string encoded(4 * ((plain.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    if (length <= 0)
        return std::string();
    encoded.resize(static_cast<std::size_t>(length));
    return "Basic " + encoded;
}

// protocol://host:port with the protocol in lower case: whose credentials
// are whose.
String originOf(const FUrl& url)
{
    String origin(url.getProtocol());
    origin.toLower();
    String number;
    number.printInt64(url.getPort());
    origin.append8("://").append(url.getHost()).append8(":").append(number);
    return origin;
}

std::string hostAndPort(const FUrl& url)
{
    std::string text = narrow(url.getHost());
    if (url.getPort() != 0)
    {
        text += ':';
        text += std::to_string(url.getPort());
    }
    return text;
}

} // namespace

// What one request left to do.
enum class FUrlHttpHandler::Step
{
    Done,
    Failed,
    Redirect,
    ProxyChallenge,
    ServerChallenge,
};

struct FUrlHttpHandler::Settings
{
    std::string proxyHost;
    std::uint16_t proxyPort = 0;
    bool useProxy = false;
    String proxyUser;
    String proxyPassword;
    std::int32_t timeoutMs = kDefaultTimeoutMs;
    String trustFile;

    // Copies what open needs, under the pool's lock: open runs on any
    // thread while the main thread may change the defaults.
    void read()
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        FDefaults* group = pool.getDefaults("HttpHandlerDefaults", 0, false);
        if (!group)
            return;
        if (const char* host = group->getString("Proxy Host"))
            proxyHost = host;
        proxyPort = static_cast<std::uint16_t>(group->getInt("Proxy Port"));
        useProxy = group->getInt("Use Proxy") != 0;
        if (const char16_t* text = group->getWideString("Proxy User"))
            proxyUser.assign16(text);
        if (const char16_t* text = group->getWideString("Proxy Passwd"))
            proxyPassword.assign16(text);
        std::int32_t timeout = 0;
        if (group->getIntValue("Timeout", timeout) && timeout > 0)
            timeoutMs = timeout;
        if (const char16_t* text = group->getWideString("Trust File"))
            trustFile.assign16(text);
    }
};

FUrlHttpHandler::FUrlHttpHandler(FUrl* url) : FUrlHandler(url)
{
    responseHead.assign8("");
}

FUrlHttpHandler::FUrlHttpHandler(const FUrlHttpHandler& other)
    : FUrlHandler(other), responseHead(other.responseHead), proxyAuthState(other.proxyAuthState),
      serverAuthState(other.serverAuthState), serverAuthOrigin(other.serverAuthOrigin), user(other.user),
      password(other.password), loginResult(other.loginResult)
{
}

FUrlHttpHandler::~FUrlHttpHandler()
{
    // A prompt still queued for this handler must not reach it.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
}

std::int32_t FUrlHttpHandler::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed(kAuthenticateMessage))
        return 0;
    loginResult = runLoginPrompt();
    loginEvent.signal();
    return 1;
}

bool FUrlHttpHandler::runLoginPrompt()
{
    String name(user);
    String secret(password);
    if (!showLoginPrompt(ConstString(loginTitle.text()), ConstString(""), name, secret))
        return false;
    user.take(name);
    password.take(secret);
    return true;
}

bool FUrlHttpHandler::askForLogin()
{
    // The main thread cannot wait for a prompt that it would have to show
    // itself.
    if (isMainThread())
        return runLoginPrompt();
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
        return false;
    loginResult = false;
    loginEvent.reset();
    messenger->post(this, new FMessage(kAuthenticateMessage));
    loginEvent.wait();
    // After an abort the message may still wait in the queue.
    FMessage prototype(kAuthenticateMessage);
    messenger->cancel(this, &prototype);
    return !aborted && loginResult;
}

void FUrlHttpHandler::replaceStream(FUrlStream* connection)
{
    LockScope<FLock> guard(streamLock);
    if (connection)
        holdStream(connection);
    else
        dropStream();
}

bool FUrlHttpHandler::fail(const char* reason)
{
    if (errorText.isEmpty())
        errorText.assign8(reason);
    if (stream)
        static_cast<FUrlStream*>(stream)->close();
    replaceStream(nullptr);
    return false;
}

bool FUrlHttpHandler::open()
{
    if (stream)
        return true;
    responseHead.assign8("");
    errorText.assign8("");
    aborted = false;
    if (!url)
        return fail("The handler has no URL");
    Settings settings;
    settings.read();
    std::int32_t redirects = 0;
    std::int32_t restarts = 0;
    for (;;)
    {
        if (aborted)
            return fail("The transfer was aborted");
        const Step step = request(settings);
        switch (step)
        {
        case Step::Done:
            return true;
        case Step::Failed:
            return fail("The request failed");
        case Step::Redirect:
            if (++redirects > kMaxRedirects)
                return fail("Too many redirects");
            break;
        case Step::ProxyChallenge:
        case Step::ServerChallenge:
            if (++restarts > kMaxAuthRestarts)
                return fail("The credentials were not accepted");
            break;
        }
        if (step == Step::ServerChallenge && !askForLogin())
            return fail("The login was cancelled");
    }
}

FUrlHttpHandler::Step FUrlHttpHandler::request(const Settings& settings)
{
    const bool secure = isSecureProtocol(url->getProtocol());
    const std::string host = narrow(url->getHost());
    if (!isUsableHost(host))
    {
        fail("The URL names no usable host");
        return Step::Failed;
    }
    auto* connection = new FUrlStream;
    connection->bindUrl(url);
    connection->setTimeout(settings.timeoutMs);
    replaceStream(connection);
    const bool viaProxy = settings.useProxy;
    const std::string target = viaProxy ? settings.proxyHost : host;
    const std::uint16_t port = viaProxy ? settings.proxyPort : url->getPort();
    if (!connection->connect(target.c_str(), port, 6))
    {
        fail(connection->hasTimedOut() ? "The connection timed out" : "The server could not be reached");
        return Step::Failed;
    }

    if (secure)
    {
        if (viaProxy)
        {
            const Step tunnel = connectTunnel(*connection, settings);
            if (tunnel != Step::Done)
                return tunnel;
        }
        String tlsError;
        if (!connection->startTls(host.c_str(), settings.trustFile, tlsError))
        {
            errorText.take(tlsError);
            fail("");
            return Step::Failed;
        }
    }

    String escapedFile(url->getFile());
    urlEscape(escapedFile);
    std::string requestText = "GET ";
    if (viaProxy && !secure)
        requestText += narrow(url->getProtocol()) + "://" + hostAndPort(*url);
    requestText += '/';
    requestText += narrow(escapedFile);
    requestText += " HTTP/1.0\r\n";
    requestText += "Host: " + host + "\r\n";
    if (viaProxy && !secure && proxyAuthState == 1)
    {
        const std::string credentials = basicCredentials(settings.proxyUser, settings.proxyPassword);
        if (!credentials.empty())
            requestText += "Proxy-Authorization: " + credentials + "\r\n";
    }
    if (serverAuthState == 1 && serverAuthOrigin.equals(originOf(*url)))
    {
        const std::string credentials = basicCredentials(user, password);
        if (!credentials.empty())
            requestText += "Authorization: " + credentials + "\r\n";
    }
    requestText += std::string("User-Agent: ") + kUserAgent + "\r\n\r\n";

    const auto size = static_cast<std::int64_t>(requestText.size());
    if (connection->writeRaw(requestText.data(), size) != size)
    {
        fail(connection->hasTimedOut() ? "The server did not answer in time"
                                       : "The request could not be sent");
        return Step::Failed;
    }

    HttpResponseHead head;
    const HttpResponseHead::Outcome outcome = head.read(*connection);
    responseHead.assign(head.getText());
    if (head.hasContentLength())
        contentLength = head.getContentLength();
    switch (outcome)
    {
    case HttpResponseHead::Outcome::Complete:
        if (head.isErrorStatus())
        {
            fail("The server answered with an error");
            return Step::Failed;
        }
        return Step::Done;
    case HttpResponseHead::Outcome::Ended:
        // A head cut short counts only when what came of it is no error.
        if (connection->hasTimedOut())
        {
            fail("The server did not answer in time");
            return Step::Failed;
        }
        if (head.getText().isEmpty() || head.isErrorStatus())
        {
            fail("The server sent no usable answer");
            return Step::Failed;
        }
        return Step::Done;
    case HttpResponseHead::Outcome::TooLarge:
        fail("The answer's head is too large");
        return Step::Failed;
    case HttpResponseHead::Outcome::Redirect:
    {
        const String before = originOf(*url);
        const bool wasSecure = secure;
        connection->close();
        replaceStream(nullptr);
        const String& location = head.getLocation();
        if (location.isEmpty())
        {
            fail("The redirect names no target");
            return Step::Failed;
        }
        if (location.getChar8(0) == '/')
        {
            String path;
            location.extract(path, 1, -1);
            url->setFile(path, false);
        }
        else
        {
            url->setUrlText(location);
        }
        const bool nowSecure = isSecureProtocol(url->getProtocol());
        if ((!nowSecure && !isPlainProtocol(url->getProtocol())) || (wasSecure && !nowSecure))
        {
            fail("The redirect leads to a protocol that is not followed");
            return Step::Failed;
        }
        // Credentials answered one origin's challenge; another origin does
        // not get them.
        if (!originOf(*url).equals(before))
        {
            serverAuthState = 0;
            serverAuthOrigin.assign8("");
            user.assign8("");
            password.assign8("");
        }
        return Step::Redirect;
    }
    case HttpResponseHead::Outcome::ProxyChallenge:
        connection->close();
        replaceStream(nullptr);
        if (!viaProxy)
        {
            fail("A proxy challenge came from a server that is no proxy");
            return Step::Failed;
        }
        proxyAuthState = 1;
        return Step::ProxyChallenge;
    case HttpResponseHead::Outcome::ServerChallenge:
        connection->close();
        replaceStream(nullptr);
        serverAuthState = 1;
        serverAuthOrigin = originOf(*url);
        return Step::ServerChallenge;
    }
    return Step::Failed;
}

FUrlHttpHandler::Step FUrlHttpHandler::connectTunnel(FUrlStream& connection, const Settings& settings)
{
    const std::string target = hostAndPort(*url);
    std::string requestText = "CONNECT " + target + " HTTP/1.0\r\nHost: " + target + "\r\n";
    if (proxyAuthState == 1)
    {
        const std::string credentials = basicCredentials(settings.proxyUser, settings.proxyPassword);
        if (!credentials.empty())
            requestText += "Proxy-Authorization: " + credentials + "\r\n";
    }
    requestText += std::string("User-Agent: ") + kUserAgent + "\r\n\r\n";
    const auto size = static_cast<std::int64_t>(requestText.size());
    if (connection.writeRaw(requestText.data(), size) != size)
    {
        fail("The proxy could not be reached");
        return Step::Failed;
    }
    HttpResponseHead head;
    const HttpResponseHead::Outcome outcome = head.read(connection);
    responseHead.assign(head.getText());
    if (outcome == HttpResponseHead::Outcome::ProxyChallenge)
    {
        connection.close();
        replaceStream(nullptr);
        proxyAuthState = 1;
        return Step::ProxyChallenge;
    }
    if (outcome != HttpResponseHead::Outcome::Complete || head.getStatus() < 200 || head.getStatus() > 299)
    {
        fail("The proxy did not open a tunnel");
        return Step::Failed;
    }
    return Step::Done;
}

bool FUrlHttpHandler::close()
{
    if (!stream)
        return false;
    const bool closed = static_cast<FUrlStream*>(stream)->close();
    replaceStream(nullptr);
    return closed;
}

void FUrlHttpHandler::abort()
{
    aborted = true;
    {
        LockScope<FLock> guard(streamLock);
        if (stream)
            static_cast<FUrlStream*>(stream)->cancel();
    }
    loginEvent.signal();
}
