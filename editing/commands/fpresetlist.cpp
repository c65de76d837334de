#include "editing/commands/fpresetlist.h"

#include "base/cmarray.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include "editing/commands/fpreset.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"

#include <unordered_map>

MetaClass FPresetList::metaClassRecord("FPresetList", createObject<FPresetList>, nullptr,
                                       &CmObject::metaClassRecord);
// The name older files wrote.
static MetaClass legacyPresetListRecord("PPresetList", createObject<FPresetList>);
MetaClass FPresetListOwnFile::metaClassRecord("FPresetListOwnFile", createObject<FPresetListOwnFile>, nullptr,
                                              &FPresetList::metaClassRecord);

FPresetList::FPresetList(const char16_t* listName) : name(listName) {}

FPresetList::FPresetList(const FPresetList& other) : CmObject(other), name(other.name), depth(other.depth)
{
    for (FPreset* preset : other.presets)
        presets.push_back(static_cast<FPreset*>(preset->clone()));
    for (FPresetList* list : other.subLists)
        subLists.push_back(static_cast<FPresetList*>(list->clone()));
}

FPresetList::~FPresetList()
{
    removeAll();
}

void FPresetList::removeAll()
{
    for (FPreset* preset : presets)
        preset->release();
    presets.clear();
    for (FPresetList* list : subLists)
        list->release();
    subLists.clear();
}

FPreset* FPresetList::getPreset(std::int32_t index)
{
    return isIndex(index, presets.size()) ? presets[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t FPresetList::countPresets()
{
    return static_cast<std::int32_t>(presets.size());
}

const char16_t* FPresetList::getPresetName(std::int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset ? preset->getName().text16() : nullptr;
}

CmObject* FPresetList::getPresetObject(std::int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset ? preset->getObject() : nullptr;
}

bool FPresetList::renamePreset(std::int32_t index, const char16_t* text)
{
    FPreset* preset = getPreset(index);
    return preset && preset->rename(text);
}

bool FPresetList::canModifyPreset(std::int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset && preset->isModifiable();
}

bool FPresetList::isPresetRenamed(std::int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset && (preset->getFlags() & FPreset::kRenamed) != 0;
}

void FPresetList::clearPresetRenamed(std::int32_t index)
{
    if (FPreset* preset = getPreset(index))
        preset->setFlags(preset->getFlags() & ~FPreset::kRenamed);
}

std::int32_t FPresetList::addPreset(CmObject* object, const char16_t* presetName, bool modifiable,
                                    std::int32_t index)
{
    auto* preset = new FPreset(object, presetName, modifiable ? FPreset::kModifiable : 0);
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size())
    {
        presets.push_back(preset);
        return countPresets() - 1;
    }
    presets.insert(presets.begin() + index, preset);
    return index;
}

bool FPresetList::removePreset(std::int32_t index)
{
    FPreset* preset = getPreset(index);
    if (!preset || !preset->isModifiable())
        return false;
    presets.erase(presets.begin() + index);
    preset->release();
    return true;
}

bool FPresetList::removeReadOnlyPresets()
{
    bool removed = false;
    for (auto it = presets.begin(); it != presets.end();)
    {
        if (!(*it)->isModifiable())
        {
            (*it)->release();
            it = presets.erase(it);
            removed = true;
        }
        else
        {
            ++it;
        }
    }
    return removed;
}

bool FPresetList::collectPresetObjects(std::vector<CmObject*>& out)
{
    for (FPreset* preset : presets)
        if (preset->getObject())
            out.push_back(preset->getObject());
    return true;
}

std::int32_t FPresetList::countSubLists()
{
    return static_cast<std::int32_t>(subLists.size());
}

FPresetList* FPresetList::getSubList(std::int32_t index)
{
    return isIndex(index, subLists.size()) ? subLists[static_cast<std::size_t>(index)] : nullptr;
}

FPresetList* FPresetList::findSubList(const char16_t* listName)
{
    for (FPresetList* list : subLists)
        if (list->name.equals16(listName))
            return list;
    return nullptr;
}

FPresetList* FPresetList::addSubList(const char16_t* listName)
{
    // A list stored deeper would not be read back.
    if (depth + 1 >= kMaxDepth)
        return nullptr;
    auto* list = new FPresetList(listName);
    list->depth = depth + 1;
    subLists.push_back(list);
    return list;
}

std::u16string FPresetList::keyOf(const String& name)
{
    // Widened first: the length is then the 16-bit one.
    const char16_t* text = name.text16();
    return std::u16string(text, static_cast<std::size_t>(name.length()));
}

void FPresetList::mergeFrom(FPresetList& other)
{
    if (&other == this)
        return;
    presets.insert(presets.end(), other.presets.begin(), other.presets.end());
    other.presets.clear();
    // The first sub-list of each name, those moved here included: a merge
    // looks each name up once, so that it stays linear in both lists.
    std::unordered_map<std::u16string, FPresetList*> byName;
    for (FPresetList* list : subLists)
        byName.try_emplace(keyOf(list->name), list);
    for (FPresetList* list : other.subLists)
    {
        const auto [same, added] = byName.try_emplace(keyOf(list->name), list);
        if (added)
        {
            subLists.push_back(list);
            continue;
        }
        same->second->mergeFrom(*list);
        list->release();
    }
    other.subLists.clear();
}

bool FPresetList::storeAttributes(FAttributes* attributes)
{
    attributes->setString("ID", name, true);
    bool wrote = false;
    for (FPreset* preset : presets)
        if (preset->isModifiable() && preset->getObject())
            wrote = attributes->storeList("Presets", preset) || wrote;
    for (FPresetList* list : subLists)
        wrote = attributes->storeList("SubLists", list) || wrote;
    return wrote;
}

bool FPresetList::restoreAttributes(FAttributes* attributes)
{
    return restoreFrom(attributes, PresetSource::OtherDocument) == ReadExtent::Whole;
}

ReadExtent FPresetList::restoreFrom(FAttributes* attributes, PresetSource source)
{
    removeAll();
    using Kind = PresetFileMembers::Kind;
    const PresetFileMembers members(
        attributes, {{"ID", Kind::Text}, {"Presets", Kind::Sets}, {"SubLists", Kind::Sets}});
    String id;
    if (!members.text("ID", id) || depth >= kMaxDepth)
        return ReadExtent::None;
    name.assign16(id.text16());
    // Every stored preset and sub-list that restores is taken, as far as it
    // does, the others are left out; the list then tells that it was taken
    // only in part. A list stores only presets that have an object: one
    // without is the rest of a damaged file. No bound on their number: the
    // file's size bounds it, and each is appended as it comes.
    bool whole = source != PresetSource::PoolFile || members.holdsOnlyThem();
    if (FSubList* stored = members.sets("Presets"))
    {
        for (std::int32_t i = 0; i < stored->count(); ++i)
        {
            auto* preset = new FPreset;
            const ReadExtent extent = preset->restoreFrom(stored->at(i), source);
            if (extent != ReadExtent::None)
                presets.push_back(preset);
            else
                preset->release();
            whole = whole && extent == ReadExtent::Whole;
        }
    }
    if (FSubList* stored = members.sets("SubLists"))
    {
        for (std::int32_t i = 0; i < stored->count(); ++i)
        {
            auto* list = new FPresetList;
            list->depth = depth + 1;
            const ReadExtent extent = list->restoreFrom(stored->at(i), source);
            if (extent != ReadExtent::None)
                subLists.push_back(list);
            else
                list->release();
            whole = whole && extent == ReadExtent::Whole;
        }
    }
    return whole ? ReadExtent::Whole : ReadExtent::Part;
}

bool FPresetList::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    String text;
    if (!stream || !text.readBinary(*stream))
        return false;
    name.assign(text);
    for (FPreset* preset : presets)
        preset->release();
    presets.clear();
    CmArray read;
    const bool complete = read.readBinary(archive);
    // A list owns its presets and writes them so. Read from a container
    // that owns them, they are parts of the list, and the archive refuses a
    // preset that would hold the list; a container that claims not to own
    // them is no list's.
    const std::int16_t mode = read.getOwnership();
    const bool holdsPresets = mode == CmContainer::kOwning || mode == CmContainer::kSharing;
    // Whatever mode the file gives the container, every element read came
    // with a reference for this reader, which the array now releases.
    read.setOwnership(CmContainer::kOwning);
    for (std::int32_t index = 0; holdsPresets && index < read.count(); ++index)
    {
        if (auto* preset = dynamic_cast<FPreset*>(read.at(index)))
        {
            preset->addRef();
            presets.push_back(preset);
        }
    }
    return complete && holdsPresets && archive.status() == FObjectArchive::kOk;
}

bool FPresetList::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !name.writeBinary(*stream))
        return false;
    // Written as a list that owns its presets, as the list itself does.
    CmArray written;
    written.setOwnership(CmContainer::kOwning);
    for (FPreset* preset : presets)
    {
        if (!preset->isModifiable())
            continue;
        preset->addRef();
        written.add(preset);
    }
    return written.writeBinary(archive) && archive.status() == FObjectArchive::kOk;
}

std::vector<FPreset*> FPresetList::takePresets()
{
    std::vector<FPreset*> taken;
    taken.swap(presets);
    return taken;
}
