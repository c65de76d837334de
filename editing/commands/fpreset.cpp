#include "editing/commands/fpreset.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include "files/fattributes.h"

MetaClass FPreset::metaClassRecord("FPreset", createObject<FPreset>, nullptr, &CmObject::metaClassRecord);
// The name older files wrote.
static MetaClass legacyPresetRecord("PPreset", createObject<FPreset>);

FPreset::FPreset(CmObject* presetObject, const char16_t* presetName, std::int32_t presetFlags)
    : name(presetName), object(presetObject), flags(presetFlags)
{
}

FPreset::FPreset(const FPreset& other)
    : CmObject(other), name(other.name), object(other.object), flags(other.flags)
{
    if (object)
        object->addRef();
}

FPreset::~FPreset()
{
    if (object)
        object->release();
}

void FPreset::setObject(CmObject* newObject)
{
    if (object)
        object->release();
    object = newObject;
}

std::int32_t FPreset::compare(const CmObject* other) const
{
    auto* preset = dynamic_cast<const FPreset*>(other);
    return preset ? name.compare(0, preset->name) : CmObject::compare(other);
}

bool FPreset::rename(const char16_t* text)
{
    if (!isModifiable())
        return false;
    name.assign16(text);
    flags |= kRenamed;
    return true;
}

bool FPreset::storeAttributes(FAttributes* attributes)
{
    attributes->setString("Name", name, true);
    if (object)
    {
        object->addRef();
        attributes->setObject("Object", object, true);
    }
    if (!isModifiable())
        attributes->setInt64("No Modify", 1);
    if ((flags & kRenamed) == 0)
        attributes->setInt64("Unrenamed", 1);
    return true;
}

bool FPreset::restoreAttributes(FAttributes* attributes)
{
    // A stored object that does not come back (a class this program does
    // not know, a state it cannot restore) would be gone from the next save.
    return restoreFrom(attributes, PresetSource::OtherDocument) != ReadExtent::None ||
           !attributes->getList().find("Object");
}

ReadExtent FPreset::restoreFrom(FAttributes* attributes, PresetSource source)
{
    using Kind = PresetFileMembers::Kind;
    const PresetFileMembers members(attributes, {{"Name", Kind::Text},
                                                 {"Object", Kind::Object},
                                                 {"No Modify", Kind::Integer},
                                                 {"Unrenamed", Kind::Integer}});
    String text;
    const bool named = members.text("Name", text);
    name.assign16(text.text16());
    setObject(members.object("Object"));
    std::int64_t noModify = 0;
    std::int64_t unrenamed = 0;
    members.integer("No Modify", noModify);
    members.integer("Unrenamed", unrenamed);
    flags = (noModify ? 0 : kModifiable) | (unrenamed ? 0 : kRenamed);
    if (!object)
        return ReadExtent::None;
    if (source == PresetSource::PoolFile && (!named || !members.holdsOnlyThem()))
        return ReadExtent::Part;
    return ReadExtent::Whole;
}

bool FPreset::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    String text;
    if (!stream || !text.readBinary(*stream))
        return false;
    name.assign(text);
    // The preset takes over the archive's reference. It holds its object as
    // a part: one that would hold the preset (the preset itself, or its
    // list) is refused, as such a preset would never be freed.
    setObject(archive.readContainedObject("CmObject"));
    std::int32_t storedFlags = 0;
    if (!stream->readInt32(storedFlags))
        return false;
    flags = storedFlags;
    return archive.status() == FObjectArchive::kOk;
}

bool FPreset::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    return stream && name.writeBinary(*stream) && archive.writeObject(object, true) &&
           stream->writeInt32(flags) && archive.status() == FObjectArchive::kOk;
}
