/*
 * Stores objects as XML documents by way of an attribute set: saving lets the object fill a set
 * that is then written, loading fills a set from the file and hands it to the object. The object
 * functions only wrap the "As" functions, which deal with names, the question to the user and the
 * archive.
 */
#include "files/objectfile.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fnfilesystem.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"
#include "files/settingsfile.h"
#include "files/commontexts.h"
#include "files/ufileselector.h"
#include "files/useralert.h"

namespace
{

FNPath documentPath(const ConstString& name)
{
    return settingsFilePath(name, FNPath::kSettingsFolder, FXmlAttrArchive::fileType());
}

} // namespace

bool saveObjectFileAs(const ConstString& name, const char* rootName, FAttributes* set,
                      bool askBeforeReplacing)
{
    const FNPath path = documentPath(name);
    if (!set || !namesSettingsFile(path))
        return false;
    // The path is copied so that the non-const pointer given to exists cannot alter the path saved
    // to.
    FNPath existing(path);
    if (askBeforeReplacing && FNFileSystem::instance()->exists(&existing))
    {
        String question(replaceQuestion.text());
        question.append(String(name));
        question.append(String(u"?"));
        if (!askUser(question, CommonTexts::replace.text(), CommonTexts::cancel.text()))
            return false;
    }
    return saveFileSafely(path,
                          [rootName, set](FStream* stream)
                          {
                              FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
                              return archive.writeDocument(rootName, set);
                          },
                          SaveBackup::KeepOld);
}

bool saveObjectFile(const ConstString& name, const char* rootName, CmObject* object, bool askBeforeReplacing)
{
    if (!object)
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    // An object that fails to store itself ends the save here, before the user is asked or a file
    // is touched.
    return object->storeAttributes(set) && saveObjectFileAs(name, rootName, set, askBeforeReplacing);
}

bool loadObjectFileAs(const ConstString& name, const char* rootName, FAttributes* target)
{
    return target && readSettingsFile(name, FXmlAttrArchive::fileType(),
                                      [rootName, target](FStream* stream)
                                      {
                                          FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
                                          if (archive.readObject(rootName, target))
                                              return ReadExtent::Whole;
                                          // Part differs from None just as Whole does, so a
                                          // document read in part still makes this function answer
                                          // true.
                                          return archive.readInPart() ? ReadExtent::Part : ReadExtent::None;
                                      }) != ReadExtent::None;
}

bool loadObjectFile(const ConstString& name, const char* rootName, CmObject* object)
{
    if (!object)
        return false;
    // Reading goes into a fresh set, so a failed load never reaches restoreAttributes and the
    // object stays as it was.
    SharedRef<FAttributes> set(new FAttributes);
    return loadObjectFileAs(name, rootName, set) && object->restoreAttributes(set);
}

bool removeObjectFile(const ConstString& name)
{
    const FNPath path = documentPath(name);
    // An unresolved path answers false without any attempt to remove a file.
    return path.isResolved() && removeSettingsFile(path);
}
