/*
 * Puts the push parser XmlReader behind the reference-counted IXmlReader interface and registers
 * it with the class system under two interface ids. A caller first uses open to hand over the
 * stream and the handler, then calls parse, and the base class calls back into startElement,
 * endElement and characterData, which pass each event on to the handler. The handler pointer
 * doubles as the opened mark: open, parse and abort test it before doing anything else.
 */
#include "files/xmlreaderobject.h"

#include "base/cmobject.h"
#include "base/fstream.h"
#include "base/metaclass.h"
#include "files/fxmlattribute.h"

namespace
{

FUnknown* createXmlReader()
{
    // The new object already counts one reference, which passes to the caller.
    return static_cast<IXmlReader*>(new XmlReaderObject);
}

MetaClass xmlReaderClass(nullptr, createXmlReader, &IXmlReader::iid);
MetaClass otherXmlReaderClass(nullptr, createXmlReader, &IXmlReader::otherIID);

} // namespace

XmlReaderObject::XmlReaderObject() : XmlReader(nullptr, true) {}

std::int32_t XmlReaderObject::queryInterface(const FUID& iid, void** obj)
{
    if (!obj)
        return E_INVALIDARG;
    if (iid == IXmlReader::iid || iid == IXmlReader::otherIID || iid == FUnknown::iid)
    {
        // The reference is taken on the caller's behalf, so each successful query needs a matching
        // release.
        addRef();
        *obj = static_cast<IXmlReader*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t XmlReaderObject::addRef()
{
    return static_cast<std::uint32_t>(++referenceCount);
}

std::uint32_t XmlReaderObject::release()
{
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const std::int32_t count = --referenceCount;
    if (count == 0)
        delete this;
    return static_cast<std::uint32_t>(count);
}

std::int32_t XmlReaderObject::open(FUnknown* stream, IXmlReaderHandler* newHandler)
{
    // S_FALSE is a success code, so callers must compare with S_OK to notice that an already
    // opened reader ignored the new stream and handler.
    if (handler)
        return S_FALSE;
    handler = newHandler;
    CmObject* object = unknownToCmObject(stream);
    if (!object || !object->isTypeOf("FStream", true))
        return E_INVALIDARG;
    setStream(static_cast<FStream*>(object));
    return S_OK;
}

std::int32_t XmlReaderObject::parse(void* user)
{
    if (!handler)
        return E_UNEXPECTED;
    // The qualified name calls the base parser; an unqualified call would recurse.
    return XmlReader::parse(user) ? S_OK : S_FALSE;
}

std::int32_t XmlReaderObject::abort(std::int32_t reason)
{
    if (!handler)
        return E_UNEXPECTED;
    setError(reason == 1 ? kErrorUnexpectedTag : kErrorMalformed);
    return S_OK;
}

std::int32_t XmlReaderObject::getCurrentElement(const char** name)
{
    if (!name)
        return E_INVALIDARG;
    *name = currentElementName().text8();
    return S_OK;
}

std::int32_t XmlReaderObject::setBlanksAsText(bool state)
{
    setFlags(state ? getFlags() | kBlanksAsText : getFlags() & ~kBlanksAsText);
    return S_OK;
}

std::int32_t XmlReaderObject::setStopAfterRoot()
{
    setFlags(getFlags() | kStopAfterRoot);
    return S_OK;
}

std::int32_t XmlReaderObject::syncStream()
{
    XmlReader::syncStream();
    return S_OK;
}

bool XmlReaderObject::startElement(const char* name, CmArray& attributes, bool empty, void* user)
{
    const std::int32_t count = attributes.count();
    // Checked before the fixed arrays are filled: 50 attributes fit, 51 are refused.
    if (!handler || count > kMaxAttributes)
        return false;
    const char* names[kMaxAttributes];
    const char* values[kMaxAttributes];
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* attribute = static_cast<FXmlAttribute*>(attributes.at(i));
        names[i] = attribute->name.text8();
        values[i] = attribute->value.text8();
    }
    // Both arrays live on this stack frame, so a handler must copy whatever it wants to keep.
    return handler->startElement(this, name, count, names, values, empty, user);
}

bool XmlReaderObject::endElement(const char* name, void* user)
{
    return handler && handler->endElement(this, name, user);
}

void XmlReaderObject::characterData(const char* text, std::int32_t length, void* user)
{
    if (handler)
        handler->characterData(this, text, length, user);
}
