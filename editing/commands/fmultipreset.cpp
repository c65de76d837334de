/*
 * Groups several presets into one object. Normally each element is an FPresetPointer with this
 * object as its client, so changes arrive through updateFrom, gather in changedObjects and are
 * cleared by afterUpdate. A copy holds the presets directly and takes no replacements. The copy
 * flag decides how elements are stored and cast, so it has to be set before the first addPreset
 * and must not change while there are elements.
 */
#include "editing/commands/fmultipreset.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "editing/commands/fpresetpointer.h"
#include "files/fattributes.h"

#include <algorithm>

MetaClass FMultiPreset::metaClassRecord("FMultiPreset", createObject<FMultiPreset>, nullptr,
                                        &CmObject::metaClassRecord);

namespace
{
// Elements read from one stored multi preset at most.
constexpr std::int32_t kMaxElements = 10000;
} // namespace

FMultiPreset::~FMultiPreset()
{
    removeAll();
}

void FMultiPreset::removeAll()
{
    for (CmObject* object : objects)
        object->release();
    objects.clear();
    // These entries carry no count of their own, so they are dropped together with the elements.
    changedObjects.clear();
}

CmObject* FMultiPreset::clone() const
{
    auto* snapshot = new FMultiPreset;
    snapshot->copy = true;
    // Null presets are left out, so a snapshot can have fewer elements than its source and then
    // compares unequal to it.
    for (std::int32_t i = 0; i < countPresets(); ++i)
        if (CmObject* preset = getPreset(i))
            snapshot->objects.push_back(preset->clone());
    return snapshot;
}

void FMultiPreset::addPreset(CmObject* preset)
{
    if (!preset)
        return;
    if (copy)
    {
        objects.push_back(preset);
        return;
    }
    objects.push_back(new FPresetPointer(preset, this));
    preset->release();
}

CmObject* FMultiPreset::getPreset(std::int32_t index) const
{
    if (index < 0 || index >= countPresets())
        return nullptr;
    CmObject* element = objects[static_cast<std::size_t>(index)];
    // The cast is unchecked and relies on the flag matching what addPreset stored.
    return copy ? element : static_cast<FPresetPointer*>(element)->getPreset();
}

void FMultiPreset::replaceWith(CmObject* other, CmObject* except)
{
    auto* multi = dynamic_cast<FMultiPreset*>(other);
    // Different counts are refused as a whole, so three elements are not partly replaced from a
    // list of two. The other one may be a copy, as getPreset answers the preset itself in both
    // forms.
    if (copy || !multi || multi == this || multi->countPresets() != countPresets())
        return;
    for (std::int32_t i = 0; i < countPresets(); ++i)
        static_cast<FPresetPointer*>(objects[static_cast<std::size_t>(i)])
            ->replacePreset(multi->getPreset(i), this);
    // The holders of this multi preset hear that its content was replaced.
    FPresetPointerList::instance().tellClients(this, 1, except);
}

void FMultiPreset::replaceElement(std::int32_t index, CmObject* preset)
{
    if (copy || index < 0 || index >= countPresets() || !preset)
    {
        // The caller's reference is used up on refusal too.
        if (preset)
            preset->release();
        return;
    }
    static_cast<FPresetPointer*>(objects[static_cast<std::size_t>(index)])->replacePreset(preset, nullptr);
    preset->release();
    changed(1);
}

bool FMultiPreset::getChangedObjects(std::vector<CmObject*>& out) const
{
    if (changedObjects.empty())
        return false;
    out.insert(out.end(), changedObjects.begin(), changedObjects.end());
    return true;
}

bool FMultiPreset::isEqual(const CmObject* other) const
{
    auto* multi = dynamic_cast<const FMultiPreset*>(other);
    if (!multi || !other->isA("FMultiPreset") || multi->countPresets() != countPresets())
        return false;
    for (std::int32_t i = 0; i < countPresets(); ++i)
    {
        CmObject* mine = getPreset(i);
        CmObject* theirs = multi->getPreset(i);
        // The same object, or null on both sides, matches at once; a null here against a preset
        // there does not.
        if (mine != theirs && (!mine || !mine->isEqual(theirs)))
            return false;
    }
    return true;
}

void FMultiPreset::updateFrom(CmObject* changed, std::int32_t)
{
    // A preset that changes five times before the delivery is listed once.
    if (std::find(changedObjects.begin(), changedObjects.end(), changed) == changedObjects.end())
        changedObjects.push_back(changed);
    deferChanged(1);
}

bool FMultiPreset::storeAttributes(FAttributes* attributes)
{
    attributes->setInt64("IsCopy", copy ? 1 : 0);
    for (std::int32_t i = 0; i < countPresets(); ++i)
        if (CmObject* preset = getPreset(i))
        {
            preset->addRef();
            attributes->appendObject("Objects", preset, true);
        }
    return true;
}

bool FMultiPreset::restoreAttributes(FAttributes* attributes)
{
    std::int64_t isCopy = 0;
    if (!attributes->getInt64("IsCopy", isCopy))
        return false;
    removeAll();
    // addPreset chooses the element form by this flag, so it is set after the old elements are
    // gone and before the new ones arrive.
    copy = isCopy != 0;
    // A longer list is cut: of 10050 stored objects at most 10000 are read, while readBinary
    // refuses such a count.
    const std::int32_t count = std::min(attributes->countList("Objects"), kMaxElements);
    for (std::int32_t i = 0; i < count; ++i)
        if (CmObject* object = attributes->nextObject("Objects", "CmObject"))
            addPreset(object);
    attributes->rewindList("Objects");
    return true;
}

bool FMultiPreset::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int16_t copyFlag = 0;
    std::int32_t count = 0;
    // Elements beyond the bound could not be skipped: the entries after
    // them would be read as what follows the multi preset.
    if (!stream || !stream->readInt16(copyFlag) || !stream->readInt32(count) || count < 0 ||
        count > kMaxElements)
        return false;
    // Cleared only once the flag and count are read and in range, so a bad header leaves the
    // elements as they were.
    removeAll();
    copy = copyFlag != 0;
    for (std::int32_t index = 0; index < count; ++index)
    {
        // A multi preset that held itself would be copied and compared
        // without end.
        CmObject* preset = archive.readContainedObject("CmObject");
        if (!preset)
            return false;
        addPreset(preset);
    }
    return archive.status() == FObjectArchive::kOk;
}

bool FMultiPreset::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt16(static_cast<std::int16_t>(copy ? 1 : 0)) || !stream->writeInt32(countPresets()))
        return false;
    // The presets are written, not the pointers around them; readBinary makes new pointers through
    // addPreset.
    for (std::int32_t index = 0; index < countPresets(); ++index)
        if (!archive.writeObject(getPreset(index), true))
            return false;
    return archive.status() == FObjectArchive::kOk;
}
