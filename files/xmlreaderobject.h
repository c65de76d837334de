#pragma once

// XmlReaderObject: an XmlReader (buffered, without a stream at first) that
// is a reference-counted component object with the IXmlReader interface and
// forwards its events to an IXmlReaderHandler. Comments are not forwarded.

#include "files/ixmlreader.h"
#include "files/xmlreader.h"

#include <atomic>

class XmlReaderObject : public XmlReader, public IXmlReader
{
public:
    // Tags with more attributes are refused.
    static constexpr std::int32_t kMaxAttributes = 50;

    XmlReaderObject();

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;

    std::int32_t open(FUnknown* stream, IXmlReaderHandler* handler) override;
    std::int32_t parse(void* user) override;
    std::int32_t abort(std::int32_t reason) override;
    std::int32_t getCurrentElement(const char** name) override;
    std::int32_t setBlanksAsText(bool state) override;
    std::int32_t setStopAfterRoot() override;
    std::int32_t syncStream() override;

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override;
    bool endElement(const char* name, void* user) override;
    void characterData(const char* text, std::int32_t length, void* user) override;

private:
    std::atomic<std::int32_t> referenceCount{1};
    IXmlReaderHandler* handler = nullptr; // not counted
};
