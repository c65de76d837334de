#include "files/fnodeid.h"

#include <cstring>

MetaClass FNodeID::metaClassRecord("FNodeID", createObject<FNodeID>, nullptr,
                                   &FMemoryStream::metaClassRecord);

bool FNodeID::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FNodeID", true))
        return false;
    const auto* id = static_cast<const FNodeID*>(other);
    return id->getSize() == getSize() &&
           (getSize() == 0 ||
            std::memcmp(id->getData(), getData(), static_cast<std::size_t>(getSize())) == 0);
}
