/*
 * Copies a mapping's two IDs to and from an attribute set; a restore that finds only "SourceID"
 * returns false with sourceID already overwritten.
 */
#include "uploader/pportidmapping.h"

#include "files/fattributes.h"

bool PPortIDMapping::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("SourceID", sourceID, true);
    attributes->setString("DestID", destinationID, true);
    return true;
}

bool PPortIDMapping::restoreAttributes(FAttributes* attributes)
{
    return attributes && attributes->getString("SourceID", sourceID) &&
           attributes->getString("DestID", destinationID);
}
