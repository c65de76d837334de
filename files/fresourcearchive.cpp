/*
 * Reads and writes an archive held in one file: a header line, the entries' data, a directory of
 * records, and a trailer that ends in the version's magic. open works backwards from the end,
 * because the trailer gives the directory's size, and readEntries turns the records into a tree of
 * nodes. For writing, createArchive puts down the header, addEntryData appends content and notes
 * its offset in the node, and writeDirectory must come last. save copies the entries into a new
 * archive, puts it in the old one's place unless a target is given, and opens its own path again.
 */
#include "files/fresourcearchive.h"

#include "base/ffiletype.h"
#include "base/fuid.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/fcompressionengine.h"
#include "files/fcompressionstream.h"
#include "files/fencryptionkey.h"
#include "files/ffileiterator.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fresourceentry.h"
#include "files/fstreamproxy.h"
#include "files/iresourcearchivelistener.h"
#include "files/progressforwarder.h"
#include "files/resourcearchiveversions.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "files/vfshandler.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

MetaClass FResourceArchive::metaClassRecord("FResourceArchive", nullptr, nullptr,
                                            &FFileArchive::metaClassRecord);

namespace
{
constexpr std::int32_t kReadShared = FFileStream::kRead | FFileStream::kShareRead;
constexpr std::int32_t kCreateMode = FFileStream::kRead | FFileStream::kWrite | FFileStream::kShareRead;
constexpr float kQuality = 0.5f;
constexpr std::int32_t kEngineIDSize = 32;

const TranslatedText compressionMissingText("Resource File Error: Compression not supported!");
const TranslatedText addingFileText("Adding File: %s...");

// Shared by all archives; it silences the alert in open, not the failure itself.
bool showArchiveErrors = true;

FNFileSystem& global()
{
    return *FNFileSystem::instance();
}

std::int32_t trailerSizeFor(std::int32_t version)
{
    // Directory size, entry count, trailer size and magic take 4 bytes each, 16 together. From
    // version 2 on, the 32 characters of the engine ID stand before them, which makes 48.
    return version >= 2 ? 48 : 16;
}

// The smallest record of a version: flags, offset, size, an empty name.
std::int32_t smallestRecordFor(std::int32_t version)
{
    // That is 21 bytes from version 3 on and 13 before. The record of a compressed entry has one
    // more size, so this is a lower bound, which open uses to test the entry count.
    return version >= 3 ? 4 + 8 + 8 + 1 : 4 + 4 + 4 + 1;
}

bool readSize(FStream& stream, std::int32_t version, std::int64_t& value)
{
    if (version >= 3)
        return stream.readInt64(value);
    std::int32_t narrow = 0;
    const bool read = stream.readInt32(narrow);
    value = narrow;
    return read;
}

bool writeSize(FStream& stream, std::int32_t version, std::int64_t value)
{
    return version >= 3 ? stream.writeInt64(value) : stream.writeInt32(static_cast<std::int32_t>(value));
}

// Finds the divisor that brings a byte total into the 32-bit range of a progress record:
// 5,000,000,000 gives 10, and so a maximum of 500,000,000. The limit on steps stops the
// multiplication before it overflows.
std::int32_t stepCountFor(std::int64_t total)
{
    std::int32_t steps = 1;
    while (total / steps >= 0x7FFFFFFF && steps < 1000000000)
        steps *= 10;
    return steps;
}

FResourceEntry* entryOf(FFileArchiveNode* node)
{
    return node && node->isTypeOf("FResourceEntry", true) ? static_cast<FResourceEntry*>(node) : nullptr;
}

const FFileType* detectResourceArchive(const void* bytes, std::int32_t length)
{
    // The length is tested first so that memcmp does not read past a short block. Only the header
    // counts here; a damaged trailer shows up in open.
    if (length < FResourceArchive::kHeaderSize ||
        std::memcmp(bytes, FResourceArchive::kHeader, FResourceArchive::kHeaderSize) != 0)
        return nullptr;
    return &FResourceArchive::fileType();
}

FFileSystem* openResourceArchive(FPath* path)
{
    auto* archive = new FResourceArchive(path);
    if (archive->open())
        return archive;
    archive->release();
    return nullptr;
}

bool registerResourceArchive()
{
    FFileType::registerType(&FResourceArchive::fileType());
    FFileType::addDetector(detectResourceArchive);
    registerVfsHandler(FResourceArchive::fileType(), openResourceArchive);
    return true;
}

OneTimeProcedure resourceArchiveProcedure(true, registerResourceArchive, "FResourceArchive", 0);

// Lets the progress record's user cancel through a flag of the operation's
// own when the record has none, and takes it back at the end.
class CancelFlagScope
{
public:
    explicit CancelFlagScope(ProgressReporter* progress) : progress(progress)
    {
        // A flag that the record already has belongs to the caller and is left in place, here and
        // at the end.
        if (progress && !progress->getAbortFlag())
        {
            progress->setAbortFlag(&flag);
            installed = true;
        }
    }
    ~CancelFlagScope()
    {
        // The flag lives in this object, so the record must forget it before the object goes.
        if (installed)
            progress->setAbortFlag(nullptr);
    }
    CancelFlagScope(const CancelFlagScope&) = delete;
    CancelFlagScope& operator=(const CancelFlagScope&) = delete;

private:
    ProgressReporter* progress;
    std::uint8_t flag = 0;
    bool installed = false;
};
} // namespace

const FFileType& FResourceArchive::fileType()
{
    // A single static object, because registration and the detector hand out its address.
    static const FFileType type(u"Velmorant Resource File", u"VQBF", u"vqb", u"vqb");
    return type;
}

void FResourceArchive::setShowArchiveErrors(bool show)
{
    showArchiveErrors = show;
}

FResourceArchive::FResourceArchive(FPath* path) : FFileArchive(path) {}

FResourceArchive::FResourceArchive(FStream* stream) : FFileArchive(stream) {}

FResourceArchive::~FResourceArchive()
{
    // In a destructor this runs FResourceArchive's own close, which releases the engine; a close
    // called from the base destructor would not reach it.
    close();
}

FFileArchiveNode* FResourceArchive::createNode(bool isFolder)
{
    return new FResourceEntry(isFolder);
}

bool FResourceArchive::setCompressionEngine(const FUID* engineID)
{
    if (compressionEngine)
        compressionEngine->release();
    // A null ID takes the first engine there is. On failure no engine is left, not even the former
    // one, and the archive then writes its entries uncompressed as version 1.
    compressionEngine = engineID ? FCompressionEngine::create(*engineID) : FCompressionEngine::createFirst();
    return compressionEngine != nullptr;
}

bool FResourceArchive::close()
{
    if (compressionEngine)
    {
        compressionEngine->release();
        compressionEngine = nullptr;
    }
    return FFileArchive::close();
}

bool FResourceArchive::open()
{
    // This also drops an engine chosen earlier. The trailer decides which engine is used, so
    // settings on the engine, such as a key, have to follow open.
    close();
    if (!FFileArchive::open())
        return false;
    FStream& file = *stream;
    auto fail = [this]()
    {
        close();
        return false;
    };

    // The header line.
    char line[254] = {};
    // The two characters that end the header line are not part of what readLine8 returns, hence
    // the 2 less. The length must agree exactly, so a longer line is refused as well.
    if (file.seek(0, 0) != 0 || file.readLine8(line, sizeof line) != kHeaderSize - 2 ||
        std::memcmp(line, kHeader, kHeaderSize - 2) != 0)
        return fail();

    // The trailer, checked against the file's size.
    const std::int64_t fileSize = file.seek(0, 2);
    char magic[4] = {};
    // 16 is the length of the shortest trailer. The magic is read before the rest because only the
    // version tells how long the trailer really is.
    if (fileSize < kHeaderSize + 16 || file.seek(fileSize - 4, 0) < 0 || file.readRaw(magic, 4) != 4)
        return fail();
    const std::int32_t version = versionOfMagic(magic);
    const std::int32_t trailerSize = trailerSizeFor(version);
    if (version <= 0 || fileSize < kHeaderSize + trailerSize || file.seek(fileSize - trailerSize, 0) < 0)
        return fail();
    char engineText[kEngineIDSize + 1] = {};
    if (version >= 2 && file.readRaw(engineText, kEngineIDSize) != kEngineIDSize)
        return fail();
    std::int32_t directorySize = 0;
    std::int32_t entryCount = 0;
    std::int32_t storedTrailerSize = 0;
    if (!file.readInt32(directorySize) || !file.readInt32(entryCount) || !file.readInt32(storedTrailerSize))
        return fail();
    // The subtraction cannot go below zero, as the file was found long enough above, and the
    // product is taken in 64 bits so that a huge count cannot wrap. In version 3 a directory of
    // 100 bytes allows 4 entries (84 bytes) but not 5 (105).
    if (storedTrailerSize != trailerSize || directorySize < 0 || entryCount < 0 ||
        directorySize > fileSize - kHeaderSize - trailerSize ||
        static_cast<std::int64_t>(entryCount) * smallestRecordFor(version) > directorySize)
        return fail();

    // The engine that compressed the entries must be installed.
    FUID engineID;
    // An ID that cannot be parsed or is not valid is no error here: the archive opens without an
    // engine, and openStream later answers null for its compressed entries.
    if (version >= 2 && engineID.fromString(engineText) && engineID.isValid() &&
        !setCompressionEngine(&engineID))
    {
        close();
        if (showArchiveErrors)
            showAlert(ConstString(compressionMissingText.text()));
        return false;
    }

    // The directory, read whole: its size is bounded by the file's.
    const std::int64_t directoryStart = fileSize - trailerSize - directorySize;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(directorySize));
    if (file.seek(directoryStart, 0) != directoryStart ||
        (directorySize > 0 && file.readRaw(bytes.data(), directorySize) != directorySize))
        return fail();
    SharedRef<FMemoryStream> directory(new FMemoryStream(bytes.data(), directorySize));
    setRoot(createNode(true));
    if (readEntries(*directory, root, entryCount, version, 0, directoryStart) < 0)
        return fail();
    return true;
}

// Reads records into parent up to the folder's end mark or until remaining, the count left for the
// whole directory, is used up. The result is the number of records read, end marks included, or
// -1. A folder with two files takes 4 records: the inner call returns 3, and the caller has
// already counted the folder itself.
std::int32_t FResourceArchive::readEntries(FStream& directory, FFileArchiveNode* parent,
                                           std::int32_t remaining, std::int32_t version, std::int32_t depth,
                                           std::int64_t dataEnd)
{
    std::int32_t consumed = 0;
    // The names of this folder's entries, in lower case: paths find names
    // ignoring case, so a second entry of the same name could never be
    // reached (nor extracted beside the first).
    std::unordered_set<std::u16string> names;
    while (consumed < remaining)
    {
        std::int32_t flags = 0;
        std::int64_t offset = 0;
        std::int64_t storedSize = 0;
        if (!directory.readInt32(flags) || !readSize(directory, version, offset) ||
            !readSize(directory, version, storedSize))
            return -1;
        std::int64_t uncompressedSize = storedSize;
        // Present only in records of compressed entries, as writeEntries writes them; without the
        // flag both sizes are the same.
        if ((flags & FResourceEntry::kCompressed) && !readSize(directory, version, uncompressedSize))
            return -1;
        char16_t name[256] = {};
        if (directory.readStringUtf8(name, 256) <= 0)
            return -1; // no record has an empty name
        ++consumed;

        const bool isFolder = (flags & FResourceEntry::kFolder) != 0;
        // Exactly one of the folder and file flags has to be set; a record with both or neither is
        // refused.
        if (isFolder == ((flags & FResourceEntry::kFile) != 0))
            return -1;
        if (isFolder && ConstString(name).equals16(u".."))
            return depth > 0 ? consumed : -1; // a folder's end; the root has none
        if (!FFileArchiveNode::isValidName(ConstString(name)))
            return -1;
        String folded(ConstString{name});
        folded.toLower();
        if (!names.insert(std::u16string(folded.text16())).second)
            return -1;
        // Written as a subtraction because offset + storedSize could overflow; storedSize < 0 is
        // tested before it for the same reason. With dataEnd at 752, an entry of 100 bytes may
        // start at 652 at the latest.
        if (!isFolder && storedSize != 0 &&
            (offset < kHeaderSize || storedSize < 0 || offset > dataEnd - storedSize || uncompressedSize < 0))
            return -1;
        // An entry with nothing stored passes over the check above, so its negative uncompressed
        // size is caught here.
        if (!isFolder && (storedSize < 0 || uncompressedSize < 0))
            return -1;

        auto* entry = new FResourceEntry(isFolder);
        // This flag is kept out of the entry; writeEntries sets it anew on its records from
        // utf8Names.
        entry->entryFlags = flags & ~FResourceEntry::kUtf8Name;
        entry->offset = isFolder ? 0 : offset;
        entry->storedSize = isFolder ? 0 : storedSize;
        entry->uncompressedSize = isFolder ? 0 : uncompressedSize;
        entry->setName(ConstString(name));
        // Linked before its own records are read, so that after a failure further down the entry
        // goes with the tree that open closes.
        parent->addChild(entry);
        if (isFolder)
        {
            // Bounds the recursion whatever the records say. addFolder keeps the same limit, so
            // the nesting of an archive made from a folder is accepted when it is opened.
            if (depth + 1 > FFileArchiveNode::kMaxDepth)
                return -1;
            const std::int32_t inner =
                readEntries(directory, entry, remaining - consumed, version, depth + 1, dataEnd);
            if (inner < 0)
                return -1;
            consumed += inner;
        }
    }
    return consumed;
}

FStream* FResourceArchive::openStream(FPath* at, std::int32_t mode, std::int32_t* systemError)
{
    FResourceEntry* entry = entryOf(findNode(at));
    // Only reading a compressed entry out of the archive itself is handled below. A cached entry
    // must go to the base class, since its offset and sizes still describe the old content.
    if (!entry || !stream || entry->isFolder() || entry->isDeleted() || entry->isCached() ||
        (mode & FFileStream::kWrite) || !(entry->entryFlags & FResourceEntry::kCompressed) ||
        entry->offset < 0 || entry->storedSize <= 0)
        return FFileArchive::openStream(at, mode, systemError);
    if (!compressionEngine)
        return nullptr;
    SharedRef<FStream> range(openEntryStream(entry));
    if (!range)
        return nullptr;
    auto* expanded = new FCompressionStream(range, compressionEngine);
    if (!expanded->startDecompression(entry->uncompressedSize))
    {
        expanded->release();
        return nullptr;
    }
    return expanded;
}

std::int64_t FResourceArchive::getStreamSize(FStream* entryStream)
{
    if (auto* expanded = dynamic_cast<FCompressionStream*>(entryStream))
        if (dynamic_cast<FStreamProxy*>(expanded->getInnerStream()))
            return expanded->getUncompressedSize();
    return FFileArchive::getStreamSize(entryStream);
}

std::int32_t FResourceArchive::writeVersion() const
{
    if (!compressionEngine)
        return 1;
    // An engine calls for at least version 3, whose trailer has room for its ID and whose records
    // hold 64-bit sizes. Version 2 is therefore not among the results.
    return currentArchiveVersion() > 3 ? currentArchiveVersion() : 3;
}

bool FResourceArchive::createArchive(std::int32_t flags, const FUID* engineID)
{
    close();
    // Comes after close, which would drop the engine again. The result is not needed: when no
    // engine is found, the entries are stored as they are.
    if (flags & kCompress)
        setCompressionEngine(engineID);
    if (!path)
        return false;
    FStream* created = global().openFile(path, kCreateMode, nullptr);
    if (!created)
        return false;
    setStream(created);
    // The header takes the first kHeaderSize bytes, so data added later has the offsets that
    // readEntries requires, at kHeaderSize or beyond.
    if (created->writeString8(kHeader, false) != kHeaderSize)
        return false;
    setRoot(createNode(true));
    return true;
}

std::int32_t FResourceArchive::writeEntries(FStream& directory, FFileArchiveNode* folder,
                                            std::int32_t version)
{
    std::int32_t count = 0;
    auto writeRecord = [&](std::int32_t flags, std::int64_t offset, std::int64_t stored,
                           std::int64_t uncompressed, const ConstString& name)
    {
        if (utf8Names)
            flags |= FResourceEntry::kUtf8Name;
        bool written = directory.writeInt32(flags) && writeSize(directory, version, offset) &&
                       writeSize(directory, version, stored);
        if (flags & FResourceEntry::kCompressed)
            written = written && writeSize(directory, version, uncompressed);
        String text(name);
        return written && directory.writeStringUtf8(text.text16());
    };
    for (FFileArchiveNode* child = folder->firstChild(); child; child = child->nextSibling())
    {
        FResourceEntry* entry = entryOf(child);
        // A deleted folder is passed over together with everything in it.
        if (!entry || entry->isDeleted())
            continue;
        if (!entry->isFolder())
        {
            writeRecord(entry->entryFlags, entry->offset, entry->storedSize, entry->uncompressedSize,
                        entry->name);
            ++count;
            continue;
        }
        writeRecord(FResourceEntry::kFolder, 0, 0, 0, entry->name);
        // The 2 stands for the folder's own record and its end mark, which readEntries counts as
        // well: a folder of three files adds 5.
        count += writeEntries(directory, entry, version) + 2;
        writeRecord(FResourceEntry::kFolder, 0, 0, 0, ConstString(u".."));
    }
    return count;
}

bool FResourceArchive::writeDirectory()
{
    if (!stream || !root)
        return false;
    const std::int32_t version = writeVersion();
    SharedRef<FMemoryStream> directory(new FMemoryStream);
    const std::int32_t count = writeEntries(*directory, root, version);
    // Taken before the trailer is appended to the same memory stream, so that it covers the
    // records alone.
    const auto directorySize = static_cast<std::int32_t>(directory->getSize());
    bool written = true;
    if (version >= 2)
    {
        char engineText[FUID::kStringSize] = {};
        if (compressionEngine)
            compressionEngine->getClassID().toString(engineText);
        written = directory->writeRaw(engineText, kEngineIDSize) == kEngineIDSize;
    }
    char magic[4];
    magicForVersion(version, magic);
    written = written && directory->writeInt32(directorySize) && directory->writeInt32(count) &&
              directory->writeInt32(trailerSizeFor(version)) && directory->writeRaw(magic, 4) == 4 &&
              directory->isValid();
    // Written at the stream's current position, which has to be the end of the last entry's data.
    // Nothing may follow, because open looks for the trailer at the very end of the file.
    return written && directory->writeTo(stream);
}

// The node receives the offset, sizes and compression flag that hold in target, whatever it held
// before. It need not belong to this archive's tree: copyEntries passes nodes of the archive being
// copied.
bool FResourceArchive::addEntryData(FStream* source, FStream* target, FFileArchiveNode* node,
                                    ProgressReporter* progress)
{
    FResourceEntry* entry = entryOf(node);
    if (!source || !target || !entry)
        return false;
    if (listener && target == stream)
        listener->entryAdded(this, node);
    // kNoCompression on the node rules compression out. An engine that always compresses is not
    // probed; with another one, the trial ratio has to promise a gain, that is, lie below 1.
    const bool compress = compressionEngine && !(node->getNodeFlags() & FFileArchiveNode::kNoCompression) &&
                          ((compressionEngine->getFlags() & FCompressionEngine::kAlwaysCompress) ||
                           probeRatio(source, compressionEngine, kQuality) < 1.0f);
    // The trial may have moved the position in source, so both ways start again from its
    // beginning.
    source->rewind();
    entry->offset = target->tell();
    if (compress)
    {
        const bool compressed = compressStream(source, target, compressionEngine, kQuality, progress);
        // The sizes come from the positions: if target goes from 1000 to 1400 while source reaches
        // 900, 400 bytes are stored for 900 uncompressed.
        entry->storedSize = target->tell() - entry->offset;
        entry->uncompressedSize = source->tell();
        entry->entryFlags |= FResourceEntry::kCompressed;
        return compressed;
    }
    // A copied entry may still carry the flag from its old archive, and openStream would then try
    // to expand plain bytes.
    entry->entryFlags &= ~FResourceEntry::kCompressed;
    std::vector<std::uint8_t> block(kCopyBlock);
    std::int64_t copied = 0;
    bool result = true;
    for (;;)
    {
        const std::int64_t got = source->readRaw(block.data(), kCopyBlock);
        if (got <= 0)
            break;
        const std::int64_t put = target->writeRaw(block.data(), got);
        if (put > 0)
            copied += put;
        if (put != got)
        {
            result = false; // a full disk is no success
            break;
        }
        if (progress)
        {
            // Positions are divided by the step count, as the maximum is in createFromFolder:
            // 20,000,000 bytes with 10 steps give 2,000,000. The lower limit of 1 avoids a
            // division by zero.
            progress->setPosition(static_cast<std::int32_t>(copied / std::max(progress->getStepCount(), 1)));
            if (progress->isAborted())
            {
                result = false;
                break;
            }
        }
    }
    entry->storedSize = entry->uncompressedSize = copied;
    return result;
}

bool FResourceArchive::createFromFolder(FPath* folder, std::int32_t flags, ProgressReporter* progress)
{
    if (!folder || !createArchive(flags, nullptr))
        return false;
    CancelFlagScope cancel(progress);
    if (progress)
    {
        std::int64_t total = 0;
        global().countItems(folder, false, (flags & kIncludeSubfolders) != 0, &total);
        const std::int32_t steps = stepCountFor(total);
        progress->setStepCount(steps);
        progress->setText(u"");
        progress->setMin(0);
        progress->setMax(static_cast<std::int32_t>(total / steps));
        progress->setPosition(0);
        progress->begin();
    }
    bool result = addFolder(root, folder, flags, progress, 0);
    // writeDirectory stands first so that it runs even when addFolder failed or was cancelled; the
    // entries added until then are still listed.
    result = writeDirectory() && result;
    if (stream)
        stream->flush();
    if (progress)
        progress->end();
    return result;
}

// False means that something was left out, not that the work stopped: after an unreadable file or
// a refused name the rest is still added. A cancel ends the walk.
bool FResourceArchive::addFolder(FFileArchiveNode* parent, FPath* folder, std::int32_t flags,
                                 ProgressReporter* progress, std::int32_t depth)
{
    std::unique_ptr<FFileIterator> iterator(global().newIterator(folder, 0));
    if (!iterator)
        return false;
    bool result = true;
    while (FPath* found = iterator->next())
    {
        if (progress && progress->isAborted())
            return false;
        SharedRef<FPath> item(static_cast<FPath*>(found->clone()));
        // An item the listener declines is left out without making the result false.
        if (listener && !listener->accept(item))
            continue;
        const String& name = item->name();
        if (!item->isFolder())
        {
            // A name that could not be extracted safely is not taken, nor
            // one that an entry already has ignoring case (the host's folder
            // may tell such names apart, archive paths do not).
            if (!FFileArchiveNode::isValidName(name) || parent->findChild(name))
            {
                result = false;
                continue;
            }
            FStream* file = global().openStream(item, kReadShared, nullptr);
            if (!file)
            {
                result = false;
                continue;
            }
            FFileArchiveNode* node = createNode(false);
            node->setName(name);
            if (progress)
                progress->setText(String(name).text16());
            // addEntryData reports positions counted from the start of its own file, so it gets a
            // forwarder made for that file instead of the shared record.
            ProgressOffsetForwarder forwarder(progress);
            const bool added = addEntryData(file, stream, node, progress ? &forwarder : nullptr);
            global().closeStream(file);
            // An empty file is left out too, without counting as a failure. Bytes already written
            // for a rejected node stay in the archive, but no record points to them.
            if (added && node->getSize() > 0)
                parent->addChild(node);
            else
                node->release();
            if (!added)
            {
                result = false;
                if (progress && progress->isAborted())
                    return false;
            }
            continue;
        }
        if (!(flags & kIncludeSubfolders))
            continue;
        if (!FFileArchiveNode::isValidName(name) || depth + 1 > FFileArchiveNode::kMaxDepth ||
            parent->findChild(name))
        {
            result = false;
            continue;
        }
        FFileArchiveNode* node = createNode(true);
        node->setName(name);
        if (!addFolder(node, item, flags, progress, depth + 1))
            result = false;
        // Counted after the folder has been filled, so a folder whose files were all refused or
        // empty is dropped as well.
        if ((flags & kSkipEmptyFolders) && node->countEntries(false, true, nullptr) == 0)
            node->release();
        else
            parent->addChild(node);
    }
    return result;
}

// Overwrites the nodes of this tree with the offsets and sizes they have in target. From the first
// copied entry on, the tree no longer fits this archive's own file, so the archive has to be
// opened again afterwards, whether the copy succeeded or not; save does that.
bool FResourceArchive::copyEntries(FFileArchiveNode* folder, FResourceArchive& target,
                                   ProgressReporter* progress)
{
    for (FFileArchiveNode* child = folder->firstChild(); child; child = child->nextSibling())
    {
        if (child->isDeleted())
            continue;
        if (progress && progress->isAborted())
            return false;
        if (child->isFolder())
        {
            if (!copyEntries(child, target, progress))
                return false;
            continue;
        }
        FPath inner;
        child->buildPath(inner);
        // The content arrives expanded, and target compresses it again with its own engine. The
        // stream is opened before addEntryData changes the node, while its offset still points
        // into this file.
        SharedRef<FStream> content(openStream(&inner, kReadShared, nullptr));
        if (!content)
        {
            // Without a listener, or when the listener leaves the value alone, an entry that
            // cannot be opened ends the copy.
            bool abort = true;
            if (listener)
                listener->entryFailed(this, child, &abort);
            if (abort)
                return false;
            // Left out: its old place in this file means nothing in the new one.
            child->addNodeFlags(FFileArchiveNode::kDeleted);
            continue;
        }
        if (progress)
        {
            String name;
            child->getName(name);
            String text;
            text.printChecked(ConstString(addingFileText.text()), name);
            progress->setText(text.text16());
        }
        // No progress record is passed on, because the one here counts entries and not bytes.
        const bool added = target.addEntryData(content, target.stream, child, nullptr);
        if (progress)
            progress->advance(1);
        if (!added)
            return false;
    }
    return true;
}

bool FResourceArchive::save(std::int32_t flags, FPath* target, ProgressReporter* progress)
{
    if (!path || !stream || !root)
        return false;
    // The flag can only bring in an engine: one that is already set is used for the new archive
    // even without the flag.
    if ((flags & kCompress) && !compressionEngine)
        setCompressionEngine(nullptr);
    if (progress)
    {
        progress->setMin(0);
        progress->setMax(root->countEntries(false, true, nullptr));
        progress->setText(u"");
        progress->setPosition(0);
        progress->begin();
    }

    SharedRef<FPath> destination(target ? static_cast<FPath*>(target->clone())
                                        : static_cast<FPath*>(path->clone()));
    const bool beside = target == nullptr;
    // "songs.vqb" is first written as "songs.vqb~" in the same folder.
    if (beside)
        destination->setName(FFileSystem::concatText(path->name(), u"~"));

    bool result = false;
    {
        SharedRef<FResourceArchive> written(new FResourceArchive(destination));
        FUID engineID;
        if (compressionEngine)
            engineID = compressionEngine->getClassID();
        if (written->createArchive(compressionEngine ? kCompress : 0,
                                   compressionEngine ? &engineID : nullptr))
        {
            // The new archive's engine was made from the ID alone, so the key has to be carried
            // over separately.
            if (compressionEngine && (compressionEngine->getFlags() & FCompressionEngine::kAlwaysCompress) &&
                written->compressionEngine)
            {
                FEncryptionKey key;
                compressionEngine->getKey(key);
                written->compressionEngine->setKey(key);
            }
            written->listener = listener;
            result = copyEntries(root, *written, progress);
            if (result)
            {
                // The new archive writes this tree's directory, then gives it back.
                FFileArchiveNode* ownRoot = written->root;
                // For a moment both archives hold the same root. The swap must be undone before
                // written is closed, or this tree would go with it.
                written->root = root;
                result = written->writeDirectory();
                written->root = ownRoot;
                // Flushed before the stream is asked for its state, so that a write failing this
                // late still makes the result false.
                written->stream->flush();
                result = result && written->stream->isValid();
            }
        }
        written->close();
    }
    // With both archives closed, neither keeps its file open while the new file replaces the old
    // one.
    close();
    if (beside)
    {
        // The old file is replaced only by a complete new one.
        if (result)
            result = global().replaceFile(destination, path);
        if (!result)
            global().removeFile(destination);
    }
    // Runs after success and failure alike, because the old nodes may already describe the new
    // file. The tree is built afresh, so node pointers taken before save must not be used after
    // it.
    if (!open())
        result = false;
    if (progress)
        progress->end();
    return result;
}

// Works through a full rewrite: the entry is tied to the content file, copyEntries then reads it
// through the base class because it is cached, and save without a target replaces the archive's
// file. Folders and deleted entries are refused before anything is written.
bool FResourceArchive::replaceEntry(FPath* archivePath, FPath* entryPath, FPath* contentPath)
{
    if (!archivePath || !entryPath || !contentPath || !global().exists(contentPath))
        return false;
    SharedRef<FResourceArchive> archive(new FResourceArchive(archivePath));
    FFileArchiveNode* node = archive->open() ? archive->findNode(entryPath) : nullptr;
    if (!node || node->isFolder() || node->isDeleted())
        return false;
    // The new content stands for the entry until the rewrite takes it in.
    return archive->setCachedFile(entryPath, contentPath) && archive->save(0, nullptr, nullptr);
}
