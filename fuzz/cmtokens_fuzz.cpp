// CmTokens cutting crafted 16-bit text with crafted separator sets, changing
// set between calls, resetting and copying half-way. Every token must be a
// run of the text that holds no separator of its call, follow the previous
// one, and be non-empty until the text is used up; the separator it reports
// must be one of the set, or 0 at the end.

#include "base/cmtokens.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <memory>
#include <string>

namespace
{
constexpr std::size_t kMaxLength = 256;
constexpr int kMaxCalls = 512;

// Follows the tokenizer through the same text and checks each answer.
class TokenWalk
{
public:
    explicit TokenWalk(const std::u16string& text) : text(text) {}

    void reset() { position = 0; }

    void check(const char16_t* token, const char16_t* separators, char16_t lastSeparator)
    {
        FUZZ_CHECK(token != nullptr);
        const std::u16string cut(token);
        const std::u16string set = separators ? std::u16string(separators) : std::u16string();
        for (char16_t c : cut)
            FUZZ_CHECK(set.find(c) == std::u16string::npos);
        if (cut.empty())
        {
            // Nothing but separators was left.
            for (std::size_t i = position; i < text.size(); ++i)
                FUZZ_CHECK(set.find(text[i]) != std::u16string::npos);
            position = text.size();
            return;
        }
        const std::size_t at = text.find(cut, position);
        FUZZ_CHECK(at != std::u16string::npos);
        for (std::size_t i = position; i < at; ++i)
            FUZZ_CHECK(set.find(text[i]) != std::u16string::npos);
        position = at + cut.size();
        // The token runs up to a separator or the end, never stops short.
        if (position < text.size())
        {
            FUZZ_CHECK(set.find(text[position]) != std::u16string::npos);
            FUZZ_CHECK(lastSeparator == text[position]);
        }
        else
            FUZZ_CHECK(lastSeparator == 0);
    }

private:
    std::u16string text;
    std::size_t position = 0;
};
} // namespace

void fuzzCmTokens(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const std::u16string text = input.takeText16(options & 1, kMaxLength);
    CmTokens tokens(text.c_str());
    TokenWalk walk(text);
    std::unique_ptr<CmTokens> copy;

    for (int call = 0; call < kMaxCalls && !input.empty(); ++call)
    {
        switch (input.takeChoice(8))
        {
        case 0:
            tokens.reset();
            walk.reset();
            break;
        case 1:
        {
            // A copy starts from the start of the same text.
            copy = std::make_unique<CmTokens>(tokens);
            FUZZ_CHECK(copy->isEqual(&tokens) && tokens.compare(copy.get()) == 0);
            FUZZ_CHECK(copy->hash(97) == tokens.hash(97));
            TokenWalk copyWalk(text);
            const char16_t* token = copy->nextToken(u" ");
            copyWalk.check(token, u" ", copy->lastSeparator());
            break;
        }
        case 2:
        {
            const char16_t* token = tokens.nextToken(nullptr);
            walk.check(token, nullptr, tokens.lastSeparator());
            break;
        }
        default:
        {
            const std::u16string separators = input.takeText16(options & 2, 8);
            const char16_t* token = tokens.nextToken(separators.c_str());
            walk.check(token, separators.c_str(), tokens.lastSeparator());
            break;
        }
        }
    }
}
