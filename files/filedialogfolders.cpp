/*
 * Builds the defaults key from a file type's extension and loads the folder remembered under it
 * into the one shared dialog folder.
 */
#include "files/filedialogfolders.h"

#include "base/cmcontainer.h"
#include "base/ffiletype.h"
#include "files/fnpath.h"

FNPath& getDialogFolder()
{
    static FNPath* folder = new FNPath(FPath::kFolder); // never destroyed: dialogs may run at exit
    return *folder;
}

bool defaultPathKey(const CmContainer* fileTypes, std::int32_t index, String& key, FNPath*& startFolder)
{
    if (!fileTypes || index < 0 || index >= fileTypes->count())
        return false;
    auto* type = dynamic_cast<FFileType*>(fileTypes->at(index));
    if (!type)
        return false;
    String extension(type->getExtension());
    // An extension of txt gives the key Default Path for ".txt" Files; the dot comes from here.
    key.assign("Default Path for \".");
    key.append(ConstString(extension.text8()));
    key.append(ConstString("\" Files"));
    key.text8();
    FNPath& folder = getDialogFolder();
    if (folder.getDefaultPath(key.text8()))
        startFolder = &folder;
    return true;
}
