#pragma once

// CallToken: the secret a node's HTTP binding asks of every remote call. It
// is made from the system's cryptographic random source when the binding
// starts serving, travels to a peer only together with the binding's address
// (the description the application hands its peer, never the announcement
// that a find-service manager spreads), and comes back in each call's
// "Authorization" header as "Bearer <token>". Checking a presented text takes
// the same time wherever it differs, so a caller learns nothing from how
// soon it was refused.
//
// The token is never written to a log, a URL or a command line; its text is
// wiped when the token goes.
//
// Threads: a token is made once and then only read.

#include <string>
#include <string_view>

class CallToken
{
public:
    // Random bytes in a token; its text is twice as many hex digits.
    static constexpr std::size_t kBytes = 32;
    // The scheme of the "Authorization" header that carries it.
    static constexpr std::string_view kScheme = "Bearer ";

    // An empty token, which matches nothing.
    CallToken() = default;
    CallToken(const CallToken& other) = default;
    CallToken& operator=(const CallToken& other);
    ~CallToken();

    // A new token from the system's random source; an empty one when the
    // source fails.
    [[nodiscard]] static CallToken generate();
    // The token of a text received from a peer (64 hex digits); an empty one
    // for any other text.
    [[nodiscard]] static CallToken fromText(std::string_view text);

    bool isEmpty() const { return text.empty(); }
    // 64 lower-case hex digits; empty for an empty token.
    const std::string& getText() const { return text; }
    // The value of an "Authorization" header that presents the token.
    std::string authorization() const;
    // Whether the header value presents this token (compared in constant
    // time); false for an empty token.
    [[nodiscard]] bool isPresentedBy(const std::string* authorizationHeader) const;

private:
    void wipe();

    std::string text;
};
