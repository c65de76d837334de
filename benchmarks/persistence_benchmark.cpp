// Persistence throughput: a 10 MB XML object document and a 10 MB binary
// attribute file, written and read by the framework, beside the plain
// baselines in the same run: an Expat parse of the same document bytes, an
// fwrite of the same bytes to a file, and the safe save of the same bytes
// (written in 64 KB pieces, as the writers hand them on), which shows what
// the save itself costs beside the formatting, and the formatting alone
// (the same forms into memory that holds them already). Every figure is MB/s
// (bytes_per_second); the framework's figures divided by the baseline's
// are the ratios to watch (the aim: within 3x). Reading a binary attribute
// file is also held against writing it: binaryRead within 2x of
// binaryWrite. Writing goes through the safe save that documents use; every
// benchmark runs for two seconds at least, so that the framework's figures,
// like the baselines', come from a warm heap.
//
// The rates are computed from the wall clock. Someone saving a file waits
// for the wall clock, and a file write also waits in the kernel without
// using the CPU (for memory of the page cache, for the disk when a save
// syncs): the plain fwrite baseline spends more than half of its time that
// way, so rates from the CPU clock would leave out most of what a baseline
// costs and compare unlike things. For the formatting and the reading,
// which run on the CPU alone, the two clocks agree. The CPU column is
// printed beside the wall column all the same.
//
// The binary form of a value is about half as long as its XML form, so
// 10 MB of binary hold about twice the values that 10 MB of XML hold: the
// items_per_second counter (sets of five values) compares the two forms
// per value, where bytes per second favour the longer one.
//
// Run: persistence_benchmark (release build).

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fbufferedstream.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr std::int64_t kTargetBytes = 10 * 1024 * 1024;
// The pieces the writers hand to the stream.
constexpr std::int64_t kPiece = 64 * 1024;

// A tree of settings-like items: a list of sets, each with an integer, a
// double, an 8-bit and a 16-bit text, and a small binary block.
FAttributes* makeTree(std::int32_t items)
{
    auto* tree = new FAttributes;
    for (std::int32_t i = 0; i < items; ++i)
    {
        auto* item = new FAttributes;
        item->setInt64("index", i);
        item->setDouble("gain", i * 0.25);
        String name;
        name.printf8("Port %d of the interface", i);
        item->setString("name", name, true);
        item->setWideText("title", u"Übersicht der Anschlüsse", true);
        const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        item->setBinary("data", bytes, sizeof bytes, true);
        tree->appendSubAttributes("items", item);
    }
    return tree;
}

std::int64_t xmlSize(FAttributes* tree)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    return archive.writeDocument("Document", tree) ? stream->getSize() : 0;
}

std::int64_t binarySize(FAttributes* tree)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    return FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(tree) ? stream->getSize() : 0;
}

// The number of items whose form takes about 10 MB.
std::int32_t itemsOfSize(std::int64_t (*sizeOf)(FAttributes*))
{
    SharedRef<FAttributes> probe(makeTree(1000));
    const std::int64_t perThousand = sizeOf(probe);
    return static_cast<std::int32_t>(kTargetBytes * 1000 / (perThousand > 0 ? perThousand : 1));
}

struct Fixture
{
    Fixture()
        : xmlItems(itemsOfSize(xmlSize)), binaryItems(itemsOfSize(binarySize)), xmlTree(makeTree(xmlItems)),
          binaryTree(makeTree(binaryItems)), xmlBytes(new FMemoryStream), binaryBytes(new FMemoryStream)
    {
        // Room for the whole form at once: a memory stream grows in small
        // steps, which is not what is measured here.
        xmlBytes->resize(2 * kTargetBytes);
        xmlBytes->reset();
        binaryBytes->resize(2 * kTargetBytes);
        binaryBytes->reset();
        FXmlAttrArchive archive(xmlBytes, FXmlAttrArchive::kWriting);
        if (!archive.writeDocument("Document", xmlTree))
            std::abort();
        if (!FBinaryAttrArchive(binaryBytes, FBinaryAttrArchive::kWriting).write(binaryTree))
            std::abort();
        char folder[] = "/tmp/persistenceXXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        hostFolder = folder;
    }
    ~Fixture()
    {
        std::remove((hostFolder + "/out").c_str());
        rmdir(hostFolder.c_str());
    }

    // The items of each tree, for the items_per_second counters.
    std::int32_t xmlItems;
    std::int32_t binaryItems;
    SharedRef<FAttributes> xmlTree;
    SharedRef<FAttributes> binaryTree;
    SharedRef<FMemoryStream> xmlBytes;
    SharedRef<FMemoryStream> binaryBytes;
    std::string hostFolder;
};

// Built on first use, before the first timed loop begins: every benchmark
// calls it ahead of its loop, so that building the trees is not measured.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The framework's own way of saving a whole file (a host path is taken as
// a path on drive C:).
bool saveOutput(const std::function<bool(FStream*)>& write)
{
    const FNPath path(ConstString((fixture().hostFolder + "/out").c_str()), FPath::kFile);
    return saveFileSafely(path, write);
}

// The framework's writer into a file the plain way, as the fwrite baseline
// writes it: the file stream under the same 64 KB block as the safe save,
// without the new file, sync and rename that make a save durable.
bool writeOutputPlainly(const std::function<bool(FStream*)>& write)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath path(ConstString((fixture().hostFolder + "/out").c_str()), FPath::kFile);
    auto* stream = static_cast<FFileStream*>(fileSystem.openFile(&path, FFileStream::kWrite, nullptr));
    if (!stream)
        return false;
    auto* buffered = new FBufferedStream(stream, static_cast<std::int32_t>(kPiece), true);
    bool written = write(buffered);
    buffered->flush();
    written = written && buffered->isValid();
    buffered->release();
    written = written && stream->isValid();
    fileSystem.closeStream(stream);
    return written;
}

bool writeXmlDocument(FStream* stream)
{
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    return archive.writeDocument("Document", fixture().xmlTree);
}

bool writeBinaryFile(FStream* stream)
{
    return FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(fixture().binaryTree);
}

void xmlWriteFile(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        if (!writeOutputPlainly(writeXmlDocument))
            state.SkipWithError("writing failed");
    state.SetBytesProcessed(state.iterations() * fixture().xmlBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().xmlItems);
}

void binaryWriteFile(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        if (!writeOutputPlainly(writeBinaryFile))
            state.SkipWithError("writing failed");
    state.SetBytesProcessed(state.iterations() * fixture().binaryBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().binaryItems);
}

void xmlWrite(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
    {
        if (!saveOutput(
                [](FStream* stream)
                {
                    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
                    return archive.writeDocument("Document", fixture().xmlTree);
                }))
            state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture().xmlBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().xmlItems);
}

// The formatting alone: the same document into memory that holds it
// already, without a file.
void xmlFormat(benchmark::State& state)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    stream->resize(2 * kTargetBytes);
    for (auto _ : state)
    {
        stream->reset();
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        if (!archive.writeDocument("Document", fixture().xmlTree))
            state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture().xmlBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().xmlItems);
}

void xmlRead(benchmark::State& state)
{
    FMemoryStream& bytes = *fixture().xmlBytes;
    for (auto _ : state)
    {
        bytes.rewind();
        SharedRef<FAttributes> read(new FAttributes);
        FXmlAttrArchive archive(&bytes, FXmlAttrArchive::kReading);
        if (!archive.readObject("Document", read))
            state.SkipWithError("reading failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
    state.SetItemsProcessed(state.iterations() * fixture().xmlItems);
}

void expatParse(benchmark::State& state)
{
    FMemoryStream& bytes = *fixture().xmlBytes;
    std::int64_t elements = 0;
    fixture();
    for (auto _ : state)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, [](void* user, const XML_Char*, const XML_Char**)
                                   { ++*static_cast<std::int64_t*>(user); });
        if (XML_Parse(parser, reinterpret_cast<const char*>(bytes.getData()),
                      static_cast<int>(bytes.getSize()), 1) != XML_STATUS_OK)
            state.SkipWithError("Expat failed");
        XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(elements);
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

void binaryWrite(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
    {
        if (!saveOutput(
                [](FStream* stream) {
                    return FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting)
                        .write(fixture().binaryTree);
                }))
            state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture().binaryBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().binaryItems);
}

void binaryFormat(benchmark::State& state)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    stream->resize(2 * kTargetBytes);
    for (auto _ : state)
    {
        stream->reset();
        if (!FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(fixture().binaryTree))
            state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture().binaryBytes->getSize());
    state.SetItemsProcessed(state.iterations() * fixture().binaryItems);
}

void binaryRead(benchmark::State& state)
{
    FMemoryStream& bytes = *fixture().binaryBytes;
    for (auto _ : state)
    {
        bytes.rewind();
        SharedRef<FAttributes> read(new FAttributes);
        if (!FBinaryAttrArchive(&bytes, FBinaryAttrArchive::kReading).read(read))
            state.SkipWithError("reading failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
    state.SetItemsProcessed(state.iterations() * fixture().binaryItems);
}

// The plain write of the same bytes to a file.
void plainWrite(benchmark::State& state, FMemoryStream& bytes)
{
    const std::string file = fixture().hostFolder + "/out";
    for (auto _ : state)
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(bytes.getData(), 1, static_cast<std::size_t>(bytes.getSize()), out) !=
                        static_cast<std::size_t>(bytes.getSize()))
            state.SkipWithError("fwrite failed");
        if (out)
            std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

// The plain write of the same bytes made durable the way the safe save
// makes it: a new file beside the target, written, synced to the disk and
// renamed over the target, whose folder is synced too. The safe save's
// figures compare with this one: both pay for the disk's sync.
void durablePlainWrite(benchmark::State& state, FMemoryStream& bytes)
{
    const std::string file = fixture().hostFolder + "/out";
    const std::string fresh = file + ".new";
    for (auto _ : state)
    {
        std::FILE* out = std::fopen(fresh.c_str(), "wb");
        bool written = out && std::fwrite(bytes.getData(), 1, static_cast<std::size_t>(bytes.getSize()),
                                          out) == static_cast<std::size_t>(bytes.getSize());
        written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
        if (out)
            std::fclose(out);
        written = written && std::rename(fresh.c_str(), file.c_str()) == 0;
        const int folder = open(fixture().hostFolder.c_str(), O_RDONLY | O_DIRECTORY);
        written = written && folder >= 0 && fsync(folder) == 0;
        if (folder >= 0)
            close(folder);
        if (!written)
            state.SkipWithError("the durable write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

// The same bytes through the safe save, in the writers' pieces.
void safeSaveWrite(benchmark::State& state, FMemoryStream& bytes)
{
    for (auto _ : state)
    {
        if (!saveOutput(
                [&bytes](FStream* stream)
                {
                    for (std::int64_t at = 0; at < bytes.getSize(); at += kPiece)
                    {
                        const std::int64_t count = std::min(kPiece, bytes.getSize() - at);
                        if (stream->writeRaw(bytes.getData() + at, count) != count)
                            return false;
                    }
                    return true;
                }))
            state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.getSize());
}

void fwriteXmlBytes(benchmark::State& state)
{
    plainWrite(state, *fixture().xmlBytes);
}

void fwriteBinaryBytes(benchmark::State& state)
{
    plainWrite(state, *fixture().binaryBytes);
}

void durableFwriteXmlBytes(benchmark::State& state)
{
    durablePlainWrite(state, *fixture().xmlBytes);
}

void durableFwriteBinaryBytes(benchmark::State& state)
{
    durablePlainWrite(state, *fixture().binaryBytes);
}

void safeSaveXmlBytes(benchmark::State& state)
{
    safeSaveWrite(state, *fixture().xmlBytes);
}

void safeSaveBinaryBytes(benchmark::State& state)
{
    safeSaveWrite(state, *fixture().binaryBytes);
}

BENCHMARK(xmlWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(xmlWriteFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(xmlFormat)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(fwriteXmlBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(durableFwriteXmlBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(safeSaveXmlBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(xmlRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(expatParse)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(binaryWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(binaryWriteFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(binaryFormat)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(fwriteBinaryBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(durableFwriteBinaryBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(safeSaveBinaryBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(binaryRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
