#pragma once

// One byte of damage anywhere in the preset pool's own files, swept over
// every position of a pool file or a list file as the pool writes it:
// what the start-up read makes of each damaged file, judged against what
// it makes of the file itself and of the file cut at that byte. Shared by
// the tests of the pool (objects of the editing layer) and of the device
// layer (device presets).
//
// A damaged file is right when, read without a word, it reads as the file
// itself does, or as exactly what it holds (the pool writes these bytes
// back: a name's text edited, a number that is another number); or when,
// told, it was kept aside byte for byte and the pool keeps at least what
// the file cut at the damage keeps: every list, every preset with the
// flags the file holds for it, and every line of the stored form of its
// object. (A flag taken from another preset is more, not less: the
// pool's tests look for that apart.)

#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace presetfilesweep
{
inline std::vector<std::string> alerts;
inline void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

// The document the pool writes for one root object.
inline std::string documentOf(const char* root, CmObject* object)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        archive.addRootObject(root, object);
        if (!archive.writeRootObjects("Presets"))
            return "(not written)";
    }
    return std::string(reinterpret_cast<const char*>(stream->getData()),
                       static_cast<std::size_t>(stream->getSize()));
}

// The text with every object's id replaced by its number in the order the
// ids first come: the writer takes an object's address as its id.
inline std::string withIdsNumbered(const std::string& text)
{
    const std::string key = "ID=\"";
    std::vector<std::string> seen;
    std::string out;
    std::size_t at = 0;
    for (;;)
    {
        const std::size_t found = text.find(key, at);
        const std::size_t end = found == std::string::npos ? found : text.find('"', found + key.size());
        if (end == std::string::npos)
            return out + text.substr(at);
        const std::string id = text.substr(found + key.size(), end - found - key.size());
        const std::size_t number =
            static_cast<std::size_t>(std::find(seen.begin(), seen.end(), id) - seen.begin());
        if (number == seen.size())
            seen.push_back(id);
        out += text.substr(at, found + key.size() - at) + "#" + std::to_string(number);
        at = end;
    }
}

// The lines of an object's stored form, ids numbered: what of it a reading
// kept, line by line.
inline std::vector<std::string> linesOf(CmObject* object)
{
    SharedRef<FAttributes> holder(new FAttributes);
    object->addRef();
    holder->setObject("Object", object, true);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        if (!archive.writeDocument("Preset", holder))
            return {"(not written)"};
    }
    const std::string text = withIdsNumbered(std::string(reinterpret_cast<const char*>(stream->getData()),
                                                         static_cast<std::size_t>(stream->getSize())));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();)
    {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The lists and presets of a list: "Configurations/Live" for a list,
// "Configurations/Live:Stage" for a preset, that followed by a flag the
// preset file holds for it (" never renamed"), and by each line of its
// object's stored form.
inline void collect(FPresetList& list, const std::string& above, std::multiset<std::string>& into)
{
    const std::string path = above + String(list.getName()).text8();
    into.insert(path);
    for (std::int32_t i = 0; i < list.countPresets(); ++i)
    {
        const std::string preset = path + ":" + String(list.getPresetName(i)).text8();
        into.insert(preset);
        if (!list.isPresetRenamed(i))
            into.insert(preset + " never renamed");
        if (!list.canModifyPreset(i))
            into.insert(preset + " read-only");
        if (CmObject* object = list.getPresetObject(i))
            for (const std::string& line : linesOf(object))
                into.insert(preset + " " + line);
    }
    for (std::int32_t i = 0; i < list.countSubLists(); ++i)
        collect(*list.getSubList(i), path + "/", into);
}

// What the start-up read of a folder made of one file of it.
struct StartRead
{
    bool told = false;      // the user was told
    bool keptWhole = false; // and the file was kept aside byte for byte
    // Without a word: what the pool writes afterwards, ids numbered, its
    // pool file and the files of its own-file lists.
    std::string poolFile;
    std::string listFiles;
    std::multiset<std::string> kept;
};

inline FNPath folderPath(const TempFolder& folder)
{
    return FNPath(ConstString(folder.windows().c_str()), FPath::kFolder);
}

// The folder holding only the file of that name with the text, read as at
// start-up (a damaged file kept aside), and emptied again.
inline StartRead readAtStart(TempFolder& folder, const std::string& name, const std::string& text)
{
    folder.write(name, text);
    alerts.clear();
    setAlertFunction(recordAlert);
    StartRead read;
    {
        FPresetPool pool;
        pool.loadPool(folderPath(folder), FPresetPool::DamagedPoolFile::KeepAside);
        read.told = !alerts.empty();
        if (!read.told)
            read.poolFile = withIdsNumbered(documentOf("Pool", &pool));
        for (std::int32_t i = 0; i < pool.countLists(); ++i)
        {
            FPresetList* list = pool.getList(i);
            collect(*list, "", read.kept);
            if (!read.told && list->getStorageKind() == FPresetList::kOwnFile)
                read.listFiles += withIdsNumbered(documentOf("PresetList", list));
        }
    }
    setAlertFunction(nullptr);
    const std::string kept = name.substr(0, name.find('.')) + "_damaged.xml";
    read.keptWhole = folder.exists(kept) && folder.read(kept) == text;
    std::filesystem::remove(folder.host(kept));
    std::filesystem::remove(folder.host(name));
    return read;
}

// Why the reading of a damaged file is wrong, empty when it is right (see
// above).
inline std::string faultOf(const StartRead& damaged, const std::string& text, bool poolFile,
                           const StartRead& original, const StartRead& cut)
{
    if (!damaged.told)
    {
        if (damaged.poolFile == original.poolFile && damaged.listFiles == original.listFiles)
            return {};
        const std::string& written = poolFile ? damaged.poolFile : damaged.listFiles;
        const std::string& other = poolFile ? damaged.listFiles : damaged.poolFile;
        const std::string& otherBefore = poolFile ? original.listFiles : original.poolFile;
        if (written == withIdsNumbered(text) && other == otherBefore)
            return {};
        return "changed without a word";
    }
    if (!damaged.keptWhole)
        return "told, but not kept aside byte for byte";
    if (!std::includes(damaged.kept.begin(), damaged.kept.end(), cut.kept.begin(), cut.kept.end()))
    {
        std::string lost;
        for (const std::string& item : cut.kept)
            if (damaged.kept.count(item) < cut.kept.count(item))
                lost += "\n   " + item;
        return "keeps less than a cut there:" + lost;
    }
    return {};
}

// The damage put at a position: an apostrophe or a quote put before the
// byte, the byte deleted or replaced by an "x", or the file cut there.
struct Damage
{
    const char* what;
    std::function<std::string(const std::string&, std::size_t)> damage; // null: the cut
    bool atEnd; // also at the position after the last byte
};
inline const std::vector<Damage>& damages()
{
    static const std::vector<Damage> all = {
        {"an apostrophe before byte",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + "'" + t.substr(at); }, true},
        {"a quote before byte",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + "\"" + t.substr(at); }, true},
        {"byte deleted:", [](const std::string& t, std::size_t at) { return t.substr(0, at) + t.substr(at + 1); },
         false},
        {"byte replaced by x:",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + "x" + t.substr(at + 1); }, false},
        {"cut at byte", nullptr, false},
    };
    return all;
}

// Every damage at every position of the file (the pool file when poolFile,
// else a list file) as the pool wrote it, read alone in the folder: the
// faults, each with its place, the first dozen shown.
inline std::string sweepFaults(TempFolder& folder, const std::string& name, const std::string& text,
                               bool poolFile)
{
    const StartRead original = readAtStart(folder, name, text);
    if (original.told)
        return "the file as written is told: " + alerts.front();
    std::vector<StartRead> cuts;
    for (std::size_t at = 0; at <= text.size(); ++at)
        cuts.push_back(at == text.size() ? original : readAtStart(folder, name, text.substr(0, at)));
    std::vector<std::string> faults;
    for (const Damage& damage : damages())
    {
        for (std::size_t at = 0; at < text.size() + (damage.atEnd ? 1 : 0); ++at)
        {
            const std::string damaged = damage.damage ? damage.damage(text, at) : text.substr(0, at);
            const StartRead read = damage.damage ? readAtStart(folder, name, damaged) : cuts[at];
            const std::string fault = faultOf(read, damaged, poolFile, original, cuts[at]);
            if (!fault.empty())
                faults.push_back(std::string(damage.what) + " " + std::to_string(at) + " (\"" +
                                 text.substr(at >= 20 ? at - 20 : 0, at >= 20 ? 20 : at) + "|" +
                                 text.substr(at, 20) + "\"): " + fault);
        }
    }
    std::string shown;
    for (std::size_t i = 0; i < faults.size() && i < 12; ++i)
        shown += "\n" + faults[i];
    return faults.empty() ? std::string() : std::to_string(faults.size()) + " positions, the first:" + shown;
}
} // namespace presetfilesweep
