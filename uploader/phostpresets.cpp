/*
 * Presents a preset list of the pool as a tree of banks and moves presets between that list and
 * device nodes. Access to presets goes through getList, which fetches the list on first need and
 * remembers it. Storing works by callback: storePreset hands the bank itself to the list, which
 * asks it for the object and the name. Selecting fetches a preset's attributes, restores them into
 * the node and then lets the base class move the choice. A bank without a list needs its bank ID
 * first, whereas sub-banks receive their list when constructed.
 */
#include "uploader/phostpresets.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "uploader/fattribpreset.h"
#include "uploader/pdevicenode.h"
#include "uploader/presetpoollink.h"

#include <cstring>

MetaClass PHostPresets::metaClassRecord("PHostPresets", createObject<PHostPresets>, nullptr,
                                        &PPresetBank::metaClassRecord);

PHostPresets::PHostPresets() : PPresetBank(nullptr, nullptr) {}

PHostPresets::PHostPresets(PresetList* subList, PHostPresets* parent)
    : PPresetBank(subList ? subList->getName() : nullptr, parent), list(subList)
{
    // Must come before addSubBanks, because the sub-banks made there copy both values from this
    // bank.
    if (parent)
    {
        storageType = parent->storageType;
        bankID.assign(parent->bankID);
    }
    addSubBanks();
}

// listFromPool keeps its default of false, so the copy does not release a list that the other bank
// will hand back.
PHostPresets::PHostPresets(const PHostPresets& other)
    : PPresetBank(other), IPresetStorage(), IPresetNameCallback(), storageType(other.storageType),
      bankID(other.bankID), list(other.list), pendingName(other.pendingName)
{
}

PHostPresets::~PHostPresets()
{
    if (list && listFromPool)
        list->releaseList();
}

bool PHostPresets::isPlainBankID(const ConstString& id)
{
    const FString wide(id);
    const char16_t* text = wide.text16();
    if (wide.isEmpty() || wide.equals8(".") || wide.equals8(".."))
        return false;
    for (std::int32_t i = 0; i < wide.length(); ++i)
    {
        const char16_t c = text[i];
        // The test against 0x80 keeps the narrowing exact: U+012F would otherwise shrink to 0x2F,
        // a slash, and be refused. Control characters are tested first because strchr also matches
        // the terminating zero.
        if (c < 0x20 || (c < 0x80 && std::strchr("\\/:*?\"<>|", static_cast<char>(c))))
            return false;
    }
    return true;
}

PresetList* PHostPresets::getList()
{
    if (list)
        return list;
    PresetPoolLink* pool = PresetPoolLink::get();
    // The ID is checked before the pool sees it, since the pool makes a missing list under that
    // name. A failed lookup is not remembered, so a later call tries again.
    if (!pool || !isPlainBankID(bankID))
        return nullptr;
    list = pool->getPresetList(bankID);
    listFromPool = list != nullptr;
    return list;
}

// Recurses through the constructor, so one call builds the whole tree below this bank. It does not
// look for children already present; calling it twice would duplicate them.
void PHostPresets::addSubBanks()
{
    if (!list)
        return;
    for (std::int32_t i = 0; i < list->countSubLists(); ++i)
        if (PresetList* subList = list->getSubList(i))
            addChild(new PHostPresets(subList, this));
}

bool PHostPresets::storeAttributes(FAttributes* attributes)
{
    return attributes && attributes->setString("Bank Name", name, true) &&
           attributes->setInt64("Storage Type", storageType) &&
           attributes->setString("Bank ID", bankID, true);
}

// A missing attribute leaves its field as it was and does not count as failure.
bool PHostPresets::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    FString text;
    if (attributes->getString("Bank Name", text))
        setName(text.text16());
    std::int64_t type = 0;
    if (attributes->getInt64("Storage Type", type))
        storageType = static_cast<std::int32_t>(type);
    if (attributes->getString("Bank ID", text))
        bankID.assign(text);
    // Comes after the bank ID is set, because getList looks the list up by it. Testing list first
    // keeps a second restore from adding the sub-banks again.
    if (!list && getList())
        addSubBanks();
    return true;
}

bool PHostPresets::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // The chain writes from left to right and stops at the first failure; readBinary depends on
    // this exact order.
    return stream && stream->writeInt32(0) && name.write(*stream) && stream->writeInt32(storageType) &&
           bankID.write(*stream);
}

bool PHostPresets::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t version = 0;
    if (!stream || !stream->readInt32(version) || version > kMaxVersion)
        return false;
    FString text;
    if (!text.read(*stream))
        return false;
    setName(text.text16());
    if (!stream->readInt32(storageType) || !text.read(*stream))
        return false;
    bankID.assign(text);
    if (!list && getList())
        addSubBanks();
    return true;
}

std::int32_t PHostPresets::countPresets()
{
    PresetList* presets = getList();
    return presets ? presets->countPresets() : 0;
}

// Matches by content through indexOfPreset, so a separate attribute set equal to a stored preset
// finds the name too.
const char16_t* PHostPresets::getPresetNameOf(FAttributes* preset)
{
    const std::int32_t index = indexOfPreset(preset);
    return index >= 0 ? getPresetName(index) : nullptr;
}

const char16_t* PHostPresets::getPresetName(std::int32_t index)
{
    PresetList* presets = getList();
    return presets ? presets->getPresetName(index) : nullptr;
}

bool PHostPresets::applyPresetToNode(FAttributes* preset, PDeviceNode* node)
{
    if (!preset)
        return false;
    // Three variables instead of one chained condition: afterPreset has to run even when
    // beforePreset or the restore has failed.
    const bool before = beforePreset(-1, node, preset);
    const bool restored = node && node->restoreSnapshot(preset);
    const bool after = afterPreset(-1, node, preset);
    return before && restored && after;
}

bool PHostPresets::selectPreset(std::int32_t index, PDeviceNode* node)
{
    if (!node)
        return false;
    FAttributes* preset = getPresetAttributes(index);
    if (!preset)
        return false;
    const bool applied = applyPresetToNode(preset, node);
    // getPresetAttributes gave this method a reference, so it is dropped whether or not the preset
    // was applied.
    preset->release();
    return applied && PPresetBank::selectPreset(index, node);
}

FAttributes* PHostPresets::getPresetData(CmObject* object)
{
    if (PDeviceNode* node = PDeviceNode::cast(object))
    {
        auto* preset = new FAttribPreset;
        if (node->storeSnapshot(preset, nullptr))
            return preset;
        preset->release();
        return nullptr;
    }
    if (object && object->isTypeOf("FAttributes", true))
    {
        // The extra reference puts an existing set on the same terms as a new snapshot: the caller
        // releases either one.
        object->addRef();
        return static_cast<FAttributes*>(object);
    }
    return nullptr;
}

CmObject* PHostPresets::createPresetObject(CmObject* owner)
{
    return getPresetData(owner);
}

bool PHostPresets::askPresetName(CmObject*, String& name)
{
    if (!pendingName)
        return false;
    name.assign16(pendingName);
    return true;
}

bool PHostPresets::storePreset(CmObject* object, const char16_t* presetName)
{
    PresetList* presets = object ? getList() : nullptr;
    if (!presets)
        return false;
    // Only the pointer is kept, so it is cleared once the call returns and cannot outlive the
    // caller's text. Without a name no callback is passed.
    pendingName = presetName;
    const bool stored = presets->storePreset(object, *this, presetName ? this : nullptr);
    pendingName = nullptr;
    return stored;
}

bool PHostPresets::replacePreset(std::int32_t index, CmObject* object, const char16_t* presetName)
{
    // When the removal is refused, nothing is stored.
    return removePreset(index) && storePreset(object, presetName);
}

bool PHostPresets::removePreset(std::int32_t index)
{
    PresetList* presets = getList();
    return presets && presets->removePreset(index);
}

FAttributes* PHostPresets::getPresetAttributes(std::int32_t index)
{
    PresetList* presets = getList();
    return presets ? presets->getPreset(index) : nullptr;
}

namespace
{
// The attributes in the binary object form; false when they cannot be
// written.
bool writeForm(FAttributes* attributes, FMemoryStream& stream)
{
    FBinaryObjectArchive archive(&stream, true);
    return archive.writeObject(attributes);
}
} // namespace

std::int32_t PHostPresets::indexOfPreset(FAttributes* preset)
{
    FMemoryStream wanted;
    if (!preset || !writeForm(preset, wanted))
        return -1;
    const std::int32_t count = countPresets();
    for (std::int32_t i = 0; i < count; ++i)
    {
        SharedRef<FAttributes> candidate(getPresetAttributes(i));
        FMemoryStream form;
        // Sizes are compared first because memcmp reads the wanted size from both buffers and
        // would run past a shorter form.
        if (candidate && writeForm(candidate, form) && form.getSize() == wanted.getSize() &&
            std::memcmp(form.getData(), wanted.getData(), static_cast<std::size_t>(wanted.getSize())) == 0)
            return i;
    }
    return -1;
}

PPresetBank* PHostPresets::newSubBank(std::int32_t kind)
{
    PresetList* presets = getList();
    PresetList* subList = presets ? presets->newSubList(kind) : nullptr;
    if (!subList)
        return nullptr;
    // The constructor adds the new bank's own sub-banks. Calling addSubBanks on this bank instead
    // would duplicate its existing children.
    auto* bank = new PHostPresets(subList, this);
    addChild(bank);
    return bank;
}
