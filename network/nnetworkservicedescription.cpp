/*
 * Holds the identity, host, port and text properties of a network service and answers for them
 * both as a CmObject and as INetworkServiceDescription. Identity is decided in isSame, which
 * isEqual reaches after a type check. Properties are a plain list in insertion order, searched
 * from the front, with no name twice because setProperty refuses a name that getProperty already
 * finds. The methods that can refuse return 0 when done and 1 when nothing was changed.
 */
#include "network/nnetworkservicedescription.h"

#include <cstring>

namespace
{

// A text of another description; null is the empty text.
bool sameText(const std::string& mine, const char* theirs)
{
    return mine == (theirs ? theirs : "");
}

// The cast matters: the object has two bases at different addresses, and a caller who asked by
// class ID uses the result as the interface.
FUnknown* makeInterface()
{
    return static_cast<INetworkServiceDescription*>(new NNetworkServiceDescription);
}

} // namespace

MetaClass NNetworkServiceDescription::metaClassRecord("NNetworkServiceDescription",
                                                      createObject<NNetworkServiceDescription>, nullptr,
                                                      &CmObject::metaClassRecord);
// Made by the class ID, a description is handed out as its interface.
static MetaClass interfaceRecord("NNetworkServiceDescription", makeInterface, &NNetworkServiceDescription::kClassID,
                                 &CmObject::metaClassRecord);

NNetworkServiceDescription::NNetworkServiceDescription(const std::string& name, const std::string& type,
                                                       const std::string& protocol, const std::string& domain)
    : name(name), type(type), protocol(protocol), domain(domain)
{
}

NNetworkServiceDescription::NNetworkServiceDescription(const INetworkServiceDescription& other)
{
    (void)assign(&other);
    // assign leaves properties alone, so they are copied here one by one; an entry without a name
    // is skipped, and of two with the same name the first stays.
    for (std::int32_t i = 0; i < other.getPropertyCount(); ++i)
        if (const char* propertyName = other.getPropertyName(i))
            (void)setProperty(propertyName, other.getPropertyValue(i));
}

std::int32_t NNetworkServiceDescription::queryInterface(const FUID& iid, void** obj)
{
    if (iid == INetworkServiceDescription::iid)
    {
        // The caller gets a reference of its own and has to release it.
        addRef();
        *obj = static_cast<INetworkServiceDescription*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

// A null other is never the same. Comparison is exact, so "tcp" and "TCP" make two different
// services.
bool NNetworkServiceDescription::isSame(const INetworkServiceDescription* other) const
{
    return other && sameText(name, other->getName()) && sameText(type, other->getType()) &&
           sameText(protocol, other->getProtocol()) && sameText(domain, other->getDomain());
}

bool NNetworkServiceDescription::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    // The type is checked first because the static_cast below is valid only for this class.
    if (!other || !other->isTypeOf("NNetworkServiceDescription", true))
        return false;
    return isSame(static_cast<const NNetworkServiceDescription*>(other));
}

// Null changes nothing and returns 1. A null text from the other becomes empty, so a null domain
// ends as "" and not as "local.".
std::int32_t NNetworkServiceDescription::assign(const INetworkServiceDescription* other)
{
    if (!other)
        return 1;
    (void)setName(other->getName());
    (void)setType(other->getType());
    (void)setProtocol(other->getProtocol());
    (void)setDomain(other->getDomain());
    (void)setHost(other->getHost());
    port = other->getPort();
    return 0;
}

// Adds but never overwrites: after ("a", "1"), a call with ("a", "2") returns 1 and the value
// stays "1". To change a value, remove the property first. A null value is stored as empty text.
std::int32_t NNetworkServiceDescription::setProperty(const char* propertyName, const char* value)
{
    if (!propertyName || getProperty(propertyName))
        return 1;
    properties.emplace_back(propertyName, value ? value : "");
    return 0;
}

std::int32_t NNetworkServiceDescription::removeProperty(const char* propertyName)
{
    for (auto it = properties.begin(); propertyName && it != properties.end(); ++it)
        if (it->first == propertyName)
        {
            // Erasing invalidates the iterator, hence the return at once; later properties move
            // down one index.
            properties.erase(it);
            return 0;
        }
    return 1;
}

// The pointer belongs to the list and holds only until the properties change.
const char* NNetworkServiceDescription::getPropertyName(std::int32_t index) const
{
    if (index < 0 || index >= getPropertyCount())
        return nullptr;
    return properties[static_cast<std::size_t>(index)].first.c_str();
}

// Null means there is no such property, while an empty value comes back as ""; setProperty relies
// on that difference.
const char* NNetworkServiceDescription::getProperty(const char* propertyName) const
{
    for (const auto& property : properties)
        if (propertyName && property.first == propertyName)
            return property.second.c_str();
    return nullptr;
}

const char* NNetworkServiceDescription::getPropertyValue(std::int32_t index) const
{
    if (index < 0 || index >= getPropertyCount())
        return nullptr;
    return properties[static_cast<std::size_t>(index)].second.c_str();
}
