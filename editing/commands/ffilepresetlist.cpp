/*
 * Keeps a preset list as a folder of XML files. The first call that needs the entries runs scan,
 * which makes one preset per matching file and one sub-list per sub-folder; the base class then
 * answers from those entries. Presets hold only a path, so their content is read from disk at each
 * getPresetObject. Changes to presets go to disk first and reach the list only when that
 * succeeded, which keeps the two in step.
 */
#include "editing/commands/ffilepresetlist.h"

#include "base/ffiletype.h"
#include "base/sharedref.h"
#include "editing/commands/fpreset.h"
#include "editing/commands/fpresetpool.h"
#include "files/fattributes.h"
#include "files/ffilestream.h"
#include "files/fnfileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fstreamproxy.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"

#include <algorithm>

MetaClass FFilePresetList::metaClassRecord("FFilePresetList", nullptr, nullptr,
                                           &FPresetList::metaClassRecord);

namespace
{
// Presets and sub-lists read from one folder at most.
constexpr std::size_t kMaxEntries = 10000;

// The list's name as the start of an element name: letters, digits, "_",
// "-" and "." stay, everything else becomes "_".
FString elementPrefix(const char16_t* name)
{
    // For example "My Pads 1" becomes "My_Pads_1", and the files of that list then have the
    // element "My_Pads_1Preset".
    String wide(name);
    FString prefix;
    for (std::int32_t i = 0; i < wide.length(); ++i)
    {
        const char16_t c = wide.getChar16(i);
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        prefix.appendChar8(plain ? static_cast<char>(c) : '_');
    }
    return prefix;
}

std::string rootName(const FString& prefix)
{
    return std::string(String(prefix).text8()) + "Preset";
}

bool hasPresetExtension(const FPath& path)
{
    String extension;
    return path.getExtension(extension) && extension.equals(FPresetPool::presetFileType().getExtension());
}
} // namespace

FFilePresetList::FFilePresetList(const FNPath& listFolder, const char16_t* listName, const char* prefix)
    : FPresetList(listName), folder(new FNPath(listFolder))
{
    // Sub-lists are given their parent's prefix, so files in nested folders share the element name
    // of the top list.
    if (prefix)
        rootPrefix.assign8(prefix);
    else
        rootPrefix = elementPrefix(listName);
}

FFilePresetList::FFilePresetList(const FFilePresetList& other)
    : FPresetList(other), folder(other.folder), rootPrefix(other.rootPrefix), scanned(other.scanned)
{
    // The path object is shared with the other list and each destructor releases it, so the copy
    // needs a count of its own.
    folder->addRef();
}

FFilePresetList::~FFilePresetList()
{
    folder->release();
}

void FFilePresetList::scan()
{
    scanned = true;
    FNFileIterator iterator(folder, 0);
    for (FPath* entry = iterator.next(); entry; entry = iterator.next())
    {
        if (presets.size() + subLists.size() >= kMaxEntries)
            break;
        // The iterator's entry is cloned so that it can be kept. A preset takes the clone over; a
        // sub-list makes its own copy, so there, as for files of other types, the clone is
        // released.
        auto* path = static_cast<FNPath*>(entry->clone());
        if (path->isFolder())
        {
            String prefix(rootPrefix);
            // Making the sub-list reads nothing: its folder is scanned at its own first use, so
            // scan does not descend the whole tree.
            subLists.push_back(new FFilePresetList(*path, path->name().text16(), prefix.text8()));
            path->release();
        }
        else if (hasPresetExtension(*path))
        {
            String base;
            path->getBaseName(base, false);
            presets.push_back(new FPreset(path, base.text16(), FPreset::kModifiable));
        }
        else
        {
            path->release();
        }
    }
    sortPresets();
}

void FFilePresetList::sortPresets()
{
    // The order is that of FPreset::compare, by name; presets that compare equal keep their
    // places.
    std::stable_sort(presets.begin(), presets.end(),
                     [](FPreset* a, FPreset* b) { return a->compare(b) < 0; });
}

std::int32_t FFilePresetList::countPresets()
{
    scanOnce();
    return FPresetList::countPresets();
}

const char16_t* FFilePresetList::getPresetName(std::int32_t index)
{
    scanOnce();
    return FPresetList::getPresetName(index);
}

CmObject* FFilePresetList::getPresetObject(std::int32_t index)
{
    scanOnce();
    FPreset* preset = getPreset(index);
    auto* path = preset ? dynamic_cast<FNPath*>(preset->getObject()) : nullptr;
    if (!path)
        return nullptr;
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FStream* stream = fileSystem.openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return nullptr;
    SharedRef<FAttributes> set(new FAttributes);
    bool read = false;
    {
        // As far as the pool reads a document, wherever the file ends:
        // bytes after a whole document are no part of it.
        SharedRef<FStreamProxy> document(new FStreamProxy(stream, 0, FPresetPool::kMaxFileSize));
        FXmlAttrArchive archive(document, FXmlAttrArchive::kReading);
        read = archive.readObject(rootName(rootPrefix).c_str(), set);
    }
    // The archive and the proxy ended with their block, so nothing uses the stream once it is
    // closed.
    fileSystem.closeStream(stream);
    if (!read)
        return nullptr;
    if (CmObject* object = set->getObjectOfClass("Preset", "CmObject"))
        return object;
    // A preset of attributes (attribute mode) reads back as a nested set.
    FAttributes* attributes = set->getAttributes("Preset");
    // The nested set belongs to the outer one, which is released on return, so the caller needs a
    // reference of its own.
    if (attributes)
        attributes->addRef();
    return attributes;
}

bool FFilePresetList::renamePreset(std::int32_t index, const char16_t* text)
{
    scanOnce();
    FPreset* preset = getPreset(index);
    auto* path = preset ? dynamic_cast<FNPath*>(preset->getObject()) : nullptr;
    if (!path || !preset->isModifiable() || !FNPath::isPlainName(String(text)))
        return false;
    String newName(text);
    String extension;
    // The given name has no extension, so the old one is put back: "Lead" for "Old.xml" gives
    // "Lead.xml", which a later scan still recognises.
    if (path->getExtension(extension))
        newName.append16(u".").append(extension);
    if (!FNFileSystem::instance()->rename(path, newName))
        return false;
    // The list is not sorted again, so the preset keeps its index.
    preset->rename(text);
    return true;
}

bool FFilePresetList::canModifyPreset(std::int32_t index)
{
    scanOnce();
    return FPresetList::canModifyPreset(index);
}

bool FFilePresetList::isPresetRenamed(std::int32_t index)
{
    scanOnce();
    return FPresetList::isPresetRenamed(index);
}

void FFilePresetList::clearPresetRenamed(std::int32_t index)
{
    scanOnce();
    FPresetList::clearPresetRenamed(index);
}

std::int32_t FFilePresetList::addPreset(CmObject* object, const char16_t* presetName, bool modifiable,
                                        std::int32_t)
{
    scanOnce();
    if (!presetName || !FNPath::isPlainName(String(presetName)))
        return -1;
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    String fileName(presetName);
    fileName.append16(u".").append(FPresetPool::presetFileType().getExtension());
    FNPath file(fileName, *folder, FPath::kFile);
    file.setFileType(FPresetPool::presetFileType());
    // An existing file is refused, so replacing a preset means removing it first.
    if (!fileSystem.folderExists(folder) || fileSystem.exists(&file))
        return -1;
    SharedRef<FAttributes> set(new FAttributes);
    set->setInt64("Can Modify", modifiable ? 1 : 0);
    set->setObject("Preset", object, false);
    const std::string root = rootName(rootPrefix);
    // The entry is made only after the file is written, so a failed save leaves the list as it
    // was.
    const bool written = saveFileSafely(file,
                                        [&set, &root](FStream* stream)
                                        {
                                            FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
                                            return archive.writeDocument(root.c_str(), set);
                                        });
    if (!written)
        return -1;
    String base;
    file.getBaseName(base, false);
    // The preset releases its path when it goes, so it gets a heap copy of the local one.
    auto* preset = new FPreset(new FNPath(file), base.text16(), modifiable ? FPreset::kModifiable : 0);
    presets.push_back(preset);
    sortPresets();
    // Sorting may have moved the new preset, so it is looked up by address: adding "Bass" to
    // "Alto" and "Cello" answers 1.
    return static_cast<std::int32_t>(std::find(presets.begin(), presets.end(), preset) - presets.begin());
}

bool FFilePresetList::removePreset(std::int32_t index)
{
    scanOnce();
    FPreset* preset = getPreset(index);
    auto* path = preset ? dynamic_cast<FNPath*>(preset->getObject()) : nullptr;
    // Deleting the file is the last condition, so a preset that may not be modified, or whose file
    // cannot be deleted, keeps its entry.
    if (!path || !preset->isModifiable() || !FNFileSystem::instance()->removeFile(path))
        return false;
    presets.erase(presets.begin() + index);
    // This can free the path as well, so path must not be used after it.
    preset->release();
    return true;
}

bool FFilePresetList::collectPresetObjects(std::vector<CmObject*>&)
{
    return false;
}

void FFilePresetList::releaseList()
{
    // The count after adding one more tells whether the caller holds the
    // last reference.
    if (addRef() == 2)
        FPresetPool::instance().forgetFolderList(this);
    // The first release undoes the addRef above, the second gives up the caller's reference. With
    // one holder the count goes 1, 2, 1, 0, so the list is still alive while the pool forgets it.
    release();
    release();
}

std::int32_t FFilePresetList::countSubLists()
{
    scanOnce();
    return FPresetList::countSubLists();
}

FPresetList* FFilePresetList::getSubList(std::int32_t index)
{
    scanOnce();
    return FPresetList::getSubList(index);
}

FPresetList* FFilePresetList::findSubList(const char16_t* listName)
{
    scanOnce();
    return FPresetList::findSubList(listName);
}

FPresetList* FFilePresetList::addSubList(const char16_t* listName)
{
    scanOnce();
    if (!listName || !FNPath::isPlainName(String(listName)))
        return nullptr;
    FNPath subFolder(String(listName), *folder, FPath::kFolder);
    String prefix(rootPrefix);
    auto* list = new FFilePresetList(subFolder, listName, prefix.text8());
    subLists.push_back(list);
    return list;
}
