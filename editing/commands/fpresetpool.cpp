#include "editing/commands/fpresetpool.h"

#include "base/cmarray.h"
#include "base/ffiletype.h"
#include "base/sharedref.h"
#include "editing/commands/fpreset.h"
#include "editing/commands/ffilepresetlist.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/presetfilemembers.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fdefaultpool.h"
#include "files/ffilestream.h"
#include "files/fnfileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fstreamcounter.h"
#include "files/fstreamproxy.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"
#include "files/settingsfile.h"
#include "files/translatedtext.h"
#include "files/useralert.h"

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

MetaClass FPresetPool::metaClassRecord("FPresetPool", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr const char16_t* kFolderName = u"Presets";
constexpr const char16_t* kPoolFileName = u"RAMPresets.xml";
constexpr const char16_t* kLegacyFileName = u"Presets2.bin";
constexpr const char* kDocumentElement = "Presets";
constexpr const char* kPoolRoot = "Pool";
constexpr const char* kListRoot = "PresetList";

// The standard folder's "Presets" folder.
FNPath presetsFolder(std::int32_t kind)
{
    return FNPath(String(kFolderName), kind, FPath::kFolder, nullptr, false);
}

// Writes the root-object document of the object; false when the object
// cannot be written or the stream fails.
bool writeDocumentTo(FStream* stream, const char* rootName, CmObject* object)
{
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    archive.addRootObject(rootName, object);
    return archive.writeRootObjects(kDocumentElement) && stream->isValid();
}

// The document is measured first, without being kept: one larger than the
// pool reads (kMaxFileSize) would be kept aside as damaged at the next
// start, so it is not saved, the file saved before stays and the user is
// told why.
bool writeRootDocument(const FNPath& file, const char* rootName, CmObject* object)
{
    SharedRef<FStreamCounter> measured(new FStreamCounter);
    if (!writeDocumentTo(measured, rootName, object))
    {
        recordSaveFailure(file, SaveFailure::Kind::CannotWrite);
        return false;
    }
    if (measured->getSize() > FPresetPool::kMaxFileSize)
    {
        // Whether a file saved before stays is said only when there is one.
        FNFileSystem& fileSystem = *FNFileSystem::instance();
        FNPath before(file);
        const bool savedBefore = fileSystem.exists(&before) && !fileSystem.folderExists(&before);
        recordSaveFailure(file, savedBefore ? SaveFailure::Kind::TooLarge : SaveFailure::Kind::TooLargeFirst);
        return false;
    }
    return saveFileSafely(file, [&](FStream* stream) { return writeDocumentTo(stream, rootName, object); });
}

enum class DocumentRead
{
    NotOpened,
    Unread, // it opened, but is too large, not such a document, or gave nothing
    InPart, // what it gave is in the pool; the rest is lost
    Whole,
};

// Reads the root object of a document and gives its state to restore.
DocumentRead readRootDocument(FNPath& file, const char* rootName,
                              const std::function<ReadExtent(FAttributes*)>& restore)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FStream* stream = fileSystem.openStream(&file, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return DocumentRead::NotOpened;
    ReadExtent extent = ReadExtent::None;
    {
        // The document is read as far as the pool reads, wherever the file
        // ends: what follows a whole document (the zeros a crash can leave)
        // is no part of it, and a longer document reads as one cut there.
        SharedRef<FStreamProxy> document(new FStreamProxy(stream, 0, FPresetPool::kMaxFileSize));
        FXmlAttrArchive archive(document, FXmlAttrArchive::kReading);
        archive.takeOnlyWrittenValues();
        const bool whole = archive.readRootObjects(kDocumentElement, rootName, false);
        FAttributes* state = whole || archive.readInPart() ? archive.rootObjectState(rootName) : nullptr;
        extent = state ? restore(state) : ReadExtent::None;
        if (!whole && extent == ReadExtent::Whole)
            extent = ReadExtent::Part;
    }
    fileSystem.closeStream(stream);
    switch (extent)
    {
    case ReadExtent::Whole:
        return DocumentRead::Whole;
    case ReadExtent::Part:
        return DocumentRead::InPart;
    default:
        return DocumentRead::Unread;
    }
}

const TranslatedText settingsFileText("The settings file");
const TranslatedText holdsListText("holds the list");
const TranslatedText readFromText("that the program reads from");
const TranslatedText
    leftOutText("It is left as it is and not read, so that the list does not hold its presets twice.");

String quoted(const String& text)
{
    String result(u"\"");
    result.append(text);
    result.append16(u"\"");
    return result;
}

// Tells the user of a list file that is not read, since the list it holds
// is read from another file.
void tellListFileLeftOut(const String& file, const String& list, const String& readFrom)
{
    String text(settingsFileText.text());
    text.append16(u" ").append(quoted(file));
    text.append16(u" ").append16(holdsListText.text());
    text.append16(u" ").append(quoted(list));
    text.append16(u" ").append16(readFromText.text());
    text.append16(u" ").append(quoted(readFrom));
    text.append16(u". ").append16(leftOutText.text());
    showAlert(text, AlertKind::Warning);
}

bool hasExtension(const FPath& path, const FFileType& type)
{
    String extension;
    return path.getExtension(extension) && extension.equals(type.getExtension());
}

void loadHook()
{
    FPresetPool::instance().loadAtStartup();
}

void saveHook()
{
    FPresetPool::instance().saveToSettings();
}

bool registerHooks()
{
    FDefaultPool::addLoadHook(loadHook);
    FDefaultPool::addSaveHook(saveHook);
    return true;
}
const bool hooksRegistered = registerHooks();
} // namespace

FPresetPool::~FPresetPool()
{
    for (FPresetList* list : lists)
        list->release();
}

const FFileType& FPresetPool::presetFileType()
{
    static const FFileType type(u"Velmorant Preset File", u"TEXT", u"xml", u"xml");
    return type;
}

const FFileType& FPresetPool::listFileType()
{
    static const FFileType type(u"Velmorant Preset File", u"TEXT", u"pxml", u"pxml");
    return type;
}

FPresetPool& FPresetPool::instance()
{
    static FPresetPool pool;
    return pool;
}

FPresetList* FPresetPool::findOrCreateList(const char16_t* name, bool ownFile)
{
    const auto [found, added] = listsByName.try_emplace(FPresetList::keyOf(FString(name)), nullptr);
    if (!added)
        return found->second;
    FPresetList* list = ownFile ? new FPresetListOwnFile(name) : new FPresetList(name);
    lists.push_back(list);
    found->second = list;
    return list;
}

FPresetList* FPresetPool::getList(std::int32_t index) const
{
    return index >= 0 && index < countLists() ? lists[static_cast<std::size_t>(index)] : nullptr;
}

FPresetList* FPresetPool::getPresetList(const char16_t* name, std::int32_t kind, const FNPath* baseFolder)
{
    if (kind == FPresetList::kInPoolFile || kind == FPresetList::kOwnFile)
        return findOrCreateList(name, kind == FPresetList::kOwnFile);
    for (FFilePresetList* list : folderLists)
    {
        if (list->getName().equals16(name))
        {
            list->retain();
            return list;
        }
    }
    if (!name || !FNPath::isPlainName(String(name)))
        return nullptr;
    FNPath base = baseFolder ? FNPath(String(kFolderName), *baseFolder, FPath::kFolder)
                             : presetsFolder(FNPath::kSettingsFolder);
    auto* list = new FFilePresetList(FNPath(String(name), base, FPath::kFolder), name, nullptr);
    folderLists.push_back(list);
    return list;
}

void FPresetPool::forgetFolderList(FFilePresetList* list)
{
    folderLists.erase(std::remove(folderLists.begin(), folderLists.end(), list), folderLists.end());
}

void FPresetPool::addLoadCallback(void (*callback)())
{
    if (callback)
        loadCallbacks.push_back(callback);
}

bool FPresetPool::storeAttributes(FAttributes* attributes)
{
    for (FPresetList* list : lists)
        if (list->getStorageKind() == FPresetList::kInPoolFile)
            attributes->storeList("Lists", list);
    return true;
}

bool FPresetPool::restoreAttributes(FAttributes* attributes)
{
    return restoreFrom(attributes) == ReadExtent::Whole;
}

ReadExtent FPresetPool::restoreFrom(FAttributes* attributes)
{
    if (!attributes)
        return ReadExtent::None;
    // Every list that restores is taken, as far as it restores; one that
    // gives nothing (no name) is left out. A pool file taken in part would
    // lose the rest at the next save: the caller keeps it aside. So does a
    // pool that holds anything besides the lists the pool writes.
    const PresetFileMembers members(attributes, {{"Lists", PresetFileMembers::Kind::Sets}});
    FSubList* stored = members.sets("Lists");
    bool whole = members.holdsOnlyThem();
    bool taken = false;
    for (std::int32_t index = 0; stored && index < stored->count(); ++index)
    {
        SharedRef<FPresetList> list(new FPresetList);
        const ReadExtent extent = list->restoreFrom(stored->at(index));
        whole = whole && extent == ReadExtent::Whole;
        if (extent == ReadExtent::None)
            continue;
        findOrCreateList(list->getName().text16(), false)->mergeFrom(*list);
        taken = true;
    }
    if (whole)
        return ReadExtent::Whole;
    return taken ? ReadExtent::Part : ReadExtent::None;
}

bool FPresetPool::savePool(const FNPath& folder)
{
    if (lists.empty())
        return true;
    // A file that cannot be written keeps the one saved before.
    FNPath poolFile(String(kPoolFileName), folder, FPath::kFile);
    poolFile.setFileType(presetFileType());
    bool written = writeRootDocument(poolFile, kPoolRoot, this);
    for (FPresetList* list : lists)
    {
        if (list->getStorageKind() != FPresetList::kOwnFile || !FNPath::isPlainName(list->getName()))
            continue;
        String fileName(list->getName());
        fileName.append16(u".").append(listFileType().getExtension());
        FNPath file(fileName, folder, FPath::kFile);
        file.setFileType(listFileType());
        SharedRef<FAttributes> probe(new FAttributes);
        if (!list->storeAttributes(probe))
        {
            // Nothing to keep: the list has no file; but a damaged one that
            // could not be moved aside stays as it is.
            removeSettingsFile(file);
            continue;
        }
        written = writeRootDocument(file, kListRoot, list) && written;
    }
    return written;
}

bool FPresetPool::loadPool(const FNPath& folder, DamagedPoolFile damaged)
{
    // A damaged file of the user's would be written over, or removed, by
    // the next save: it goes aside whole, and the user is told. A list
    // file is kept as an XML file, since every list file here is read.
    const auto keepAside = [damaged](const FNPath& file, DocumentRead read, const char16_t* keptExtension)
    {
        if (damaged == DamagedPoolFile::KeepAside &&
            (read == DocumentRead::Unread || read == DocumentRead::InPart))
            keepDamagedFileAside(file, read == DocumentRead::InPart ? ReadExtent::Part : ReadExtent::None,
                                 keptExtension);
    };
    FNPath poolFile(String(kPoolFileName), folder, FPath::kFile);
    const DocumentRead pool =
        readRootDocument(poolFile, kPoolRoot, [this](FAttributes* state) { return restoreFrom(state); });
    keepAside(poolFile, pool, nullptr);
    bool loaded = pool == DocumentRead::Whole || pool == DocumentRead::InPart;

    // Each list is read from one file, the one the pool reads first: the
    // pool file, else the list's own file (the one a save writes), else
    // the first of its other files by name. Another file naming a list
    // read already (a copy the user keeps, a file whose ID was changed) is
    // left as it is: merged into the list, its presets would be added
    // again at every start, since a save writes only the list's own file.
    std::unordered_map<std::u16string, String> readFrom;
    if (loaded)
        for (FPresetList* list : lists)
            if (list->getStorageKind() == FPresetList::kInPoolFile &&
                (list->countPresets() > 0 || list->countSubLists() > 0))
                readFrom.try_emplace(FPresetList::keyOf(list->getName()), poolFile.name());

    // The files are listed first: those kept aside are moved in the folder.
    std::vector<FNPath> listFiles;
    FNFileIterator iterator(const_cast<FNPath*>(&folder), 0);
    for (FPath* entry = iterator.next(); entry; entry = iterator.next())
        if (!entry->isFolder() && hasExtension(*entry, listFileType()))
            listFiles.push_back(*static_cast<FNPath*>(entry));
    struct ListFile
    {
        explicit ListFile(const FNPath& file) : file(file), list(new FPresetListOwnFile) {}
        FNPath file;
        SharedRef<FPresetListOwnFile> list;
        DocumentRead result = DocumentRead::NotOpened;
        bool own = false; // the list's own file
    };
    std::list<ListFile> readFiles;
    for (FNPath& file : listFiles)
    {
        ListFile& entry = readFiles.emplace_back(file);
        entry.result = readRootDocument(
            file, kListRoot, [&entry](FAttributes* state) { return entry.list->restoreFrom(state); });
        if (entry.result != DocumentRead::Whole && entry.result != DocumentRead::InPart)
        {
            keepAside(file, entry.result, u"xml");
            readFiles.pop_back();
            continue;
        }
        String ownName(entry.list->getName());
        ownName.append16(u".").append(listFileType().getExtension());
        entry.own = FPresetList::keyOf(file.name()) == FPresetList::keyOf(ownName);
    }
    readFiles.sort(
        [](const ListFile& a, const ListFile& b)
        {
            if (a.own != b.own)
                return a.own;
            return FPresetList::keyOf(a.file.name()) < FPresetList::keyOf(b.file.name());
        });
    for (ListFile& entry : readFiles)
    {
        const String& name = entry.list->getName();
        const auto [first, added] = readFrom.try_emplace(FPresetList::keyOf(name), entry.file.name());
        if (!added)
        {
            if (damaged == DamagedPoolFile::KeepAside)
                tellListFileLeftOut(entry.file.name(), name, first->second);
            continue;
        }
        keepAside(entry.file, entry.result, u"xml");
        findOrCreateList(name.text16(), true)->mergeFrom(*entry.list);
        loaded = true;
    }
    return loaded;
}

void FPresetPool::loadAtStartup()
{
    FNPath user = presetsFolder(FNPath::kSettingsFolder);
    FNPath factory = presetsFolder(FNPath::kApplicationFolder);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (user.isResolved() && factory.isResolved() && !fileSystem.folderExists(&user) &&
        fileSystem.folderExists(&factory) && fileSystem.createFolder(&user))
        fileSystem.copyFolderContents(&factory, &user, -1);
    bool loaded = user.isResolved() && loadPool(user, DamagedPoolFile::KeepAside);
    if (!loaded && factory.isResolved())
        loaded = loadPool(factory);
    if (!loaded)
        importLegacyPool();
    for (void (*callback)() : loadCallbacks)
        callback();
}

void FPresetPool::importLegacyPool()
{
    FNPath legacy(String(kLegacyFileName), FNPath::kApplicationFolder, FPath::kFile, nullptr, false);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (!legacy.isResolved() || fileSystem.getFileSize(&legacy) > kMaxFileSize)
        return;
    FStream* stream = fileSystem.openStream(&legacy, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return;
    {
        FBinaryObjectArchive archive(stream, false);
        static_cast<void>(readBinary(archive));
    }
    fileSystem.closeStream(stream);
    // Imported once: whatever it held is in the pool now.
    fileSystem.removeFile(&legacy);
}

bool FPresetPool::readBinary(FObjectArchive& archive)
{
    CmArray read;
    const bool complete = read.readBinary(archive);
    // Whatever mode the file gives the container, every element read came
    // with a reference for this reader, which the array now releases.
    read.setOwnership(CmContainer::kOwning);
    for (std::int32_t index = 0; index < read.count(); ++index)
    {
        auto* list = dynamic_cast<FPresetList*>(read.at(index));
        if (!list || list->getName().isEmpty())
            continue;
        FPresetList* target = findOrCreateList(list->getName().text16(), false);
        for (FPreset* preset : list->takePresets())
        {
            if (target)
            {
                CmObject* object = preset->getObject();
                if (object)
                    object->addRef();
                target->addPreset(object, preset->getName().text16(), preset->isModifiable(), -1);
            }
            preset->release();
        }
    }
    return complete && archive.status() == FObjectArchive::kOk;
}

void FPresetPool::saveToSettings()
{
    FNPath user = presetsFolder(FNPath::kSettingsFolder);
    // A file that cannot be written is told by whoever saves the settings
    // (files/savefailurelog.h), also where the settings folder could not be
    // had: the save into it fails and says so.
    if (namesSettingsFile(user))
        static_cast<void>(savePool(user));
}
