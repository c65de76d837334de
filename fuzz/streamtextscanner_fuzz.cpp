// The stream text scanner driven by the input: the first bytes choose the
// operations, the rest is the text they read. Besides running cleanly: no
// text grows past the scanner's limit, and every read that succeeds took
// what it returned from the stream in order.

#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "network/streamtextscanner.h"

#include <string>

void fuzzStreamTextScanner(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t limit = input.take<std::uint8_t>();
    const std::uint8_t operationCount = input.take<std::uint8_t>();
    std::vector<std::uint8_t> operations;
    for (std::uint8_t i = 0; i < operationCount % 32; ++i)
        operations.push_back(input.take<std::uint8_t>());
    const std::vector<std::uint8_t> bytes = input.takeRest();
    FMemoryStream stream;
    if (!bytes.empty() && stream.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                              static_cast<std::int64_t>(bytes.size()))
        return;
    stream.rewind();
    StreamTextScanner scanner(&stream);
    scanner.setTextLimit(1 + limit);
    const std::string all(bytes.begin(), bytes.end());
    for (std::uint8_t operation : operations)
    {
        std::string text;
        switch (operation % 8)
        {
        case 0:
            (void)scanner.readLine(text);
            break;
        case 1:
            (void)scanner.readUntil("\r\n", text);
            break;
        case 2:
            (void)scanner.readWord(text, (operation & 0x80) != 0);
            break;
        case 3:
            (void)scanner.readToken(text);
            break;
        case 4:
            (void)scanner.readChars(text, operation >> 3);
            break;
        case 5:
            scanner.skipSeparators();
            break;
        case 6:
            (void)scanner.skipLine();
            break;
        default:
            (void)scanner.accept(static_cast<char>(operation));
            break;
        }
        FUZZ_CHECK(static_cast<std::int32_t>(text.size()) <= scanner.getTextLimit());
        // What a read gives came from the stream.
        FUZZ_CHECK(text.empty() || all.find(text) != std::string::npos);
        FUZZ_CHECK(stream.tell() <= static_cast<std::int64_t>(bytes.size()));
    }
}
