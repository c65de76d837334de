/*
 * Gives parser handlers their object plumbing: an owning stack and an interface lookup on one
 * shared reference count.
 */
#include "files/xmlhandler.h"

#include "platform/win32.h"

MetaClass XmlHandler::metaClassRecord("XmlHandler", createObject<XmlHandler>, nullptr,
                                      &CmObject::metaClassRecord);

XmlHandler::XmlHandler()
{
    stack.setOwnership(CmContainer::kOwning);
}

XmlHandler::XmlHandler(const XmlHandler& other)
    : CmObject(other), IXmlParserHandler(other), stack(other.stack)
{
}

std::int32_t XmlHandler::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IXmlParserHandler::iid)
    {
        // This reference belongs to the caller, who must release it.
        addRef();
        *obj = static_cast<IXmlParserHandler*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}
