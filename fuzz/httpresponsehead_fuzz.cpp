// The head of an HTTP response, as a server or anyone between sends it.
// Besides running cleanly: the reader never takes more than its bound nor
// anything after the head's empty line, every decision names the status it
// belongs to, and the text it keeps is made of what it read.

#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "network/httpresponsehead.h"

#include <string>

void fuzzHttpResponseHead(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::vector<std::uint8_t> bytes = input.takeRest();
    FMemoryStream stream;
    if (!bytes.empty() && stream.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                              static_cast<std::int64_t>(bytes.size()))
        return;
    stream.rewind();

    HttpResponseHead head;
    const HttpResponseHead::Outcome outcome = head.read(stream);
    const std::int64_t consumed = stream.tell();
    FUZZ_CHECK(consumed <= HttpResponseHead::kMaxSize);
    // Each kept line ends in LF, which a last line cut short did not bring.
    FUZZ_CHECK(head.getText().length() <= consumed + 1);

    const std::string received(bytes.begin(), bytes.begin() + consumed);
    switch (outcome)
    {
    case HttpResponseHead::Outcome::Complete:
        // The head ends with its empty line and not a byte later.
        FUZZ_CHECK(received.size() >= 2 && received.back() == '\n');
        FUZZ_CHECK(received.size() >= 2 && (received[received.size() - 2] == '\n' ||
                                            (received[received.size() - 2] == '\r' && received.size() >= 3 &&
                                             received[received.size() - 3] == '\n')));
        break;
    case HttpResponseHead::Outcome::Ended:
        FUZZ_CHECK(consumed == static_cast<std::int64_t>(bytes.size()));
        break;
    case HttpResponseHead::Outcome::Redirect:
        FUZZ_CHECK(head.getStatus() == 301 || head.getStatus() == 302 || head.getStatus() == 307);
        break;
    case HttpResponseHead::Outcome::ProxyChallenge:
        FUZZ_CHECK(head.getStatus() == 407);
        break;
    case HttpResponseHead::Outcome::ServerChallenge:
        FUZZ_CHECK(head.getStatus() == 401);
        break;
    case HttpResponseHead::Outcome::TooLarge:
        FUZZ_CHECK(consumed == HttpResponseHead::kMaxSize);
        break;
    }

    // Reading the same bytes again gives the same answer: nothing is kept
    // from one read to the next.
    stream.rewind();
    HttpResponseHead again;
    FUZZ_CHECK(again.read(stream) == outcome);
    FUZZ_CHECK(again.getStatus() == head.getStatus());
    FUZZ_CHECK(again.getContentLength() == head.getContentLength() || !head.hasContentLength());
}
