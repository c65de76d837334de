#include "network/nnetworkservicedescription.h"

MetaClass NNetworkServiceDescription::metaClassRecord("NNetworkServiceDescription",
                                                      createObject<NNetworkServiceDescription>,
                                                      &NNetworkServiceDescription::kClassID, &CmObject::metaClassRecord);

NNetworkServiceDescription::NNetworkServiceDescription(const std::string& name, const std::string& type,
                                                       const std::string& protocol, const std::string& domain)
    : name(name), type(type), protocol(protocol), domain(domain)
{
}

bool NNetworkServiceDescription::isSame(const NNetworkServiceDescription& other) const
{
    return name == other.name && type == other.type && protocol == other.protocol && domain == other.domain;
}

bool NNetworkServiceDescription::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isTypeOf("NNetworkServiceDescription", true))
        return false;
    return isSame(*static_cast<const NNetworkServiceDescription*>(other));
}

std::int32_t NNetworkServiceDescription::setProperty(const std::string& propertyName, const std::string& value)
{
    if (getProperty(propertyName))
        return 1;
    properties.emplace_back(propertyName, value);
    return 0;
}

std::int32_t NNetworkServiceDescription::removeProperty(const std::string& propertyName)
{
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (it->first == propertyName)
        {
            properties.erase(it);
            return 0;
        }
    return 1;
}

const std::string* NNetworkServiceDescription::getProperty(const std::string& propertyName) const
{
    for (const auto& property : properties)
        if (property.first == propertyName)
            return &property.second;
    return nullptr;
}
