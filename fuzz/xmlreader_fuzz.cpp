// The framework's own XML reader on a crafted document, with any of its
// options, buffered or byte by byte, and with handlers that read their
// element themselves (a nested parse) or skip it, as document readers do.

#include "base/cmstring.h"
#include "files/fmemorystream.h"
#include "files/fxmlattribute.h"
#include "files/xmlreader.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

namespace
{
// Checks what the reader hands out and, depending on the handling, calls back into the reader from
// within startElement. The nested call then consumes the element's content before the outer parse
// goes on.
class FuzzedReader : public XmlReader
{
public:
    enum class Handling
    {
        // Leaves the content to the parse that is already running.
        Plain,
        ParseInside,
        Skip,
    };

    FuzzedReader(FStream* stream, bool buffered, Handling handling)
        : XmlReader(stream, buffered), handling(handling)
    {
    }

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override
    {
        FUZZ_CHECK(name != nullptr);
        for (std::int32_t i = 0; i < attributes.count(); ++i)
        {
            auto* attribute = static_cast<FXmlAttribute*>(attributes.at(i));
            FUZZ_CHECK(attribute->name.length() <= kMaxNameLength);
            FUZZ_CHECK(attribute->value.length() <= kMaxValueLength);
        }
        // An empty element has no content, so it is neither parsed inside nor skipped, whatever
        // the handling. A nested parse comes back to this method for inner elements, so the
        // recursion follows the document's depth.
        if (!empty && handling == Handling::ParseInside)
            parse(user);
        else if (!empty && handling == Handling::Skip)
            skipElement();
        return true;
    }
    void characterData(const char* text, std::int32_t length, void*) override
    {
        FUZZ_CHECK(length == 0 || text != nullptr);
    }

private:
    Handling handling;
};
} // namespace

void fuzzXmlReader(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint32_t flags = input.takeByte();
    const std::uint8_t mode = input.takeByte();
    const std::vector<std::uint8_t> document = input.takeRest();

    auto* stream = new FMemoryStream(const_cast<std::uint8_t*>(document.data()),
                                     static_cast<std::int64_t>(document.size()));
    {
        // Bit 0 of mode chooses buffering and the remaining bits, modulo 3, the handling: mode 5
        // is buffered with 5 >> 1 = 2, Skip. The enclosing block destroys the reader before its
        // stream is released.
        FuzzedReader reader(stream, mode & 1, static_cast<FuzzedReader::Handling>((mode >> 1) % 3));
        reader.setFlags(flags);
        reader.parse(nullptr);
        // Has to come before the position check, which looks at the stream itself and not at the
        // reader's own progress.
        reader.syncStream();
        FUZZ_CHECK(stream->tell() >= 0 && stream->tell() <= stream->getSize());
        // The error queries run after a successful parse too, so they must cope with having no
        // error to report.
        String line;
        reader.errorLine(line);
        (void)reader.errorText();
        (void)reader.currentElementName();
    }
    stream->release();

    XmlReader::TextDecodeState state;
    // Keeps the top two bits of the flags byte, a value from 0 to 3: 0xC0 gives 3.
    state.flags = flags >> 6;
    // Decodes the whole document as one run of text, without the parser around it; decoding may
    // shorten the text but not lengthen it.
    const std::int32_t length = XmlReader::decodeText(state, reinterpret_cast<const char*>(document.data()),
                                                      static_cast<std::int32_t>(document.size()));
    FUZZ_CHECK(length >= 0 && length <= static_cast<std::int32_t>(document.size()));
}
