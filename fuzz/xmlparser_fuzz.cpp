// The XML parser over Expat on crafted documents: with a forced encoding or
// the document's own, with a handler that suspends or stops it, and document
// after document from one stream. Elements must arrive properly nested and
// attributes in name and value pairs, whatever the bytes.

#include "files/fmemorystream.h"
#include "files/fxmlparser2.h"
#include "files/xmlhandler.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <string>
#include <vector>

namespace
{
// Follows the parse with a stack of open element names: a start pushes its name, and an end must
// match the top before it is popped. It also drives the parser from inside the callback by
// suspending or stopping it at chosen starts.
class CheckingHandler : public XmlHandler
{
public:
    std::vector<std::string> open;
    std::int32_t suspendEvery = 0;
    std::int32_t stopAt = 0;
    // Counts on across all the documents of one run, so stopAt can be hit at most once.
    std::int32_t starts = 0;
    std::int32_t suspensions = 0;

    // The stop is tested first, so a start where both are due stops the parser and does not
    // suspend it. With suspendEvery 3 and stopAt 6, the third start suspends and the sixth stops.
    void startElement(IXmlParser* parser, const char* name, const char** attributes) override
    {
        FUZZ_CHECK(name != nullptr && attributes != nullptr);
        // The array ends with a null name; stepping by two stays on names, each of which needs a
        // value behind it.
        for (const char** a = attributes; *a; a += 2)
            FUZZ_CHECK(a[1] != nullptr);
        open.emplace_back(name);
        ++starts;
        if (stopAt && starts == stopAt)
            parser->stop();
        else if (suspendEvery && starts % suspendEvery == 0 && parser->suspend())
            ++suspensions;
    }
    void endElement(IXmlParser*, const char* name) override
    {
        FUZZ_CHECK(!open.empty() && open.back() == name);
        open.pop_back();
    }
    void characterData(IXmlParser*, const char* text, std::int32_t length) override
    {
        FUZZ_CHECK(length >= 0 && (length == 0 || text != nullptr));
    }
};

const char* const encodings[] = {nullptr, "UTF-8", "ISO-8859-1", "US-ASCII", "UTF-16"};
constexpr int kMaxDocuments = 4;
} // namespace

void fuzzXmlParser(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const char* encoding = encodings[input.takeChoice(std::size(encodings))];
    auto* handler = new CheckingHandler;
    // Gives 0 to 7, where 0 means never suspend; stopAt below works alike with 0 to 15.
    handler->suspendEvery = input.takeByte() % 8;
    handler->stopAt = input.takeByte() % 16;
    const std::vector<std::uint8_t> document = input.takeRest();

    auto* stream = new FMemoryStream(const_cast<std::uint8_t*>(document.data()),
                                     static_cast<std::int64_t>(document.size()));
    auto* parser = new FXmlParser2(handler, encoding);
    for (int i = 0; i < kMaxDocuments && stream->tell() < stream->getSize(); ++i)
    {
        const std::int64_t before = stream->tell();
        bool going = parser->parse(stream);
        // Each suspension the parser granted is paid back with one resume. A resumed parse can
        // suspend again, which raises the count and keeps the loop going.
        while (going && handler->suspensions > 0)
        {
            --handler->suspensions;
            going = parser->resume(stream);
        }
        FUZZ_CHECK(stream->tell() >= before && stream->tell() <= stream->getSize());
        if (!going || !parser->reset(encoding))
            break;
        // A name left over from this document must not match an end tag of the next one.
        handler->open.clear();
    }
    parser->release();
    handler->release();
    stream->release();
}
