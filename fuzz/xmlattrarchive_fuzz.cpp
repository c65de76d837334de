// The XML object document read from a crafted file, as the program reads
// its settings files: a single-root document (the defaults, "Port Setup"),
// a root-object document with every root, and one with only the root a
// preset file is read for ("Pool" or "PresetList"), restored into a preset
// pool or list as at start-up, which takes a document read in part too.
// What was read is then used as a loaded document would be.
//
// Input: a byte choosing the road, then the document.

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/loadedobject.h"

namespace
{
enum class Road
{
    SingleRoot,
    EveryRoot,
    PresetPool,
    PresetList,
    Count,
};

void useRoots(FXmlAttrArchive& archive)
{
    for (std::int32_t i = 0; i < archive.rootObjects.count(); ++i)
        if (FStringIDAttribute* root = archive.rootObjects.at(i))
            useLoadedObject(root->getCmObject());
    for (std::int32_t i = 0; i < archive.rootReferences.count(); ++i)
        if (FStringIDAttribute* root = archive.rootReferences.at(i))
            useLoadedObject(root->getCmObject());
}
} // namespace

void fuzzXmlAttrArchive(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const auto road = static_cast<Road>(input.takeChoice(static_cast<std::size_t>(Road::Count)));
    const std::vector<std::uint8_t> document = input.takeRest();

    SharedRef<FMemoryStream> stream(new FMemoryStream(const_cast<std::uint8_t*>(document.data()),
                                                      static_cast<std::int64_t>(document.size())));
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
    switch (road)
    {
    case Road::SingleRoot:
    {
        SharedRef<FAttributes> tree(new FAttributes);
        (void)archive.readObject("Defaults", tree);
        useLoadedObject(tree);
        break;
    }
    case Road::EveryRoot:
        if (archive.readRootObjects("Presets", nullptr, false) || archive.readInPart())
            useRoots(archive);
        break;
    case Road::PresetPool:
        archive.takeOnlyWrittenValues();
        if (archive.readRootObjects("Presets", "Pool", false) || archive.readInPart())
        {
            SharedRef<FPresetPool> pool(new FPresetPool);
            (void)pool->restoreFrom(archive.rootObjectState("Pool"));
            useLoadedObject(pool);
            useRoots(archive);
        }
        break;
    case Road::PresetList:
        archive.takeOnlyWrittenValues();
        if (archive.readRootObjects("Presets", "PresetList", false) || archive.readInPart())
        {
            SharedRef<FPresetListOwnFile> list(new FPresetListOwnFile);
            (void)list->restoreFrom(archive.rootObjectState("PresetList"));
            useLoadedObject(list);
        }
        break;
    case Road::Count:
        break;
    }
}
