/*
 * Puts a loaded object through the uses that follow loading and drops the results, so that only
 * memory faults count. useLoadedObject clones and compares, saves in both archives and stores
 * attributes; useTree then works on the stored tree, and on the object itself if it is one. Copies
 * are released here, the caller's object is not.
 */
#include "fuzz/loadedobject.h"

#include "base/cmobject.h"
#include "base/fobjectstreamarchive.h"
#include "base/metaclass.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"

namespace
{
// Saving may fail (an object that cannot store itself); only what saving
// does to memory counts here, so the results are not looked at.
void saveInBothArchives(CmObject* object)
{
    {
        FMemoryStream stream;
        // Declared after its stream and so destroyed before it, as it holds the stream's address.
        FObjectStreamArchive archive(&stream, true);
        (void)archive.writeObject(object);
    }
    {
        FMemoryStream stream;
        FBinaryObjectArchive archive(&stream, true);
        (void)archive.writeObject(object);
    }
}

void useTree(FAttributes* tree)
{
    {
        FMemoryStream stream;
        FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
        (void)archive.write(tree);
    }
    tree->rewindAll();
    FAttributes* copy = static_cast<FAttributes*>(tree->clone());
    (void)copy->flattenObjects();
    // Only the copy is flattened, so the caller's tree keeps its objects.
    saveInBothArchives(copy);
    copy->release();
}
} // namespace

void useLoadedObject(CmObject* object)
{
    if (!object)
        return;
    if (CmObject* copy = object->clone())
    {
        (void)copy->isEqual(object);
        copy->release();
    }
    saveInBothArchives(object);
    auto* attributes = new FAttributes;
    (void)object->storeAttributes(attributes);
    useTree(attributes);
    attributes->release();
    if (object->metaClass()->isKindOf("FAttributes"))
        useTree(static_cast<FAttributes*>(object));
}
