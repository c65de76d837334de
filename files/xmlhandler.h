#pragma once

// XmlHandler: the base of parser handlers. Its events do nothing; derived
// handlers pick the ones they need and may keep the objects they build on a
// stack (owned: popping releases the object).

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "files/ixmlparser.h"

class XmlHandler : public CmObject, public IXmlParserHandler
{
public:
    DECLARE_CMOBJECT_CLASS(XmlHandler, CmObject)

    XmlHandler();
    XmlHandler(const XmlHandler& other);
    XmlHandler& operator=(const XmlHandler&) = delete;

    CmObject* clone() const override { return new XmlHandler(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    void startElement(IXmlParser*, const char*, const char**) override {}
    void endElement(IXmlParser*, const char*) override {}
    void characterData(IXmlParser*, const char*, std::int32_t) override {}
    void comment(IXmlParser*, const char*) override {}

    // The stack adopts the caller's reference.
    void push(CmObject* object) { stack.insertAt(0, object); }
    // The most recently pushed object (borrowed), or null.
    CmObject* top() const { return stack.isEmpty() ? nullptr : stack.at(0); }
    void pop() { stack.removeAt(0); }

private:
    CmArray stack{0, 10};
};
