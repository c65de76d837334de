/*
 * Keeps one list that registration appends to and a lookup walks from the front, so of two
 * handlers with equal types the earlier wins.
 */
#include "files/vfshandler.h"

#include "base/cmlinkedlist.h"

MetaClass FVfsHandler::metaClassRecord("FVfsHandler", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
CmLinkedList& handlers()
{
    // Made on the first call, so a registration from another file's static initialiser finds it
    // ready.
    static CmLinkedList* list = []()
    {
        auto* made = new CmLinkedList; // lives to the end: archives may open at exit
        made->setOwnership(CmContainer::kOwning);
        return made;
    }();
    return *list;
}
} // namespace

void registerVfsHandler(const FFileType& fileType, FVfsHandler::CreateFunction create)
{
    handlers().add(new FVfsHandler(fileType, create));
}

const FVfsHandler* findVfsHandler(const FFileType& fileType)
{
    CmLinkedList& list = handlers();
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        const auto* handler = static_cast<const FVfsHandler*>(list.at(i));
        if (handler->fileType.isEqual(fileType))
            return handler;
    }
    return nullptr;
}
