/*
 * Gives the file operations defaults that do nothing, and builds a recursive item count and a copy
 * with progress on top of the virtual calls. copyFile passes this file system as both ends to
 * copyFileBetween, which opens the streams, has copyBytes move the blocks while CopyProgress
 * reports them, and then closes both. Stream errors must be read before closing, and a replacement
 * or clean-up comes after it.
 */
#include "files/ffilesystem.h"

#include "base/cmbuffer.h"
#include "base/fstream.h"
#include "base/progressreporter.h"
#include "files/ffileiterator.h"
#include "files/ffilestream.h"
#include "files/fpath.h"
#include "files/translatedtext.h"

#include <memory>

MetaClass FFileSystem::metaClassRecord("FFileSystem", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
const TranslatedText copyingFileText("Copying File: ");
} // namespace

FStream* FFileSystem::openFile(FPath*, std::int32_t, std::int32_t*)
{
    return nullptr;
}

FStream* FFileSystem::openStream(FPath*, std::int32_t, std::int32_t*)
{
    return nullptr;
}

bool FFileSystem::closeStream(FStream*)
{
    return false;
}

bool FFileSystem::removeFile(FPath*)
{
    return false;
}

bool FFileSystem::exists(FPath*)
{
    return false;
}

bool FFileSystem::rename(FPath*, const ConstString&)
{
    return false;
}

bool FFileSystem::moveFile(FPath*, FPath*, bool)
{
    return false;
}

bool FFileSystem::replaceFile(FPath*, FPath*)
{
    return false;
}

FPath* FFileSystem::copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                             std::int32_t* systemError)
{
    return copyFileBetween(this, source, this, target, progress, false, systemError);
}

bool FFileSystem::createFolder(FPath*)
{
    return false;
}

bool FFileSystem::setCurrentFolder(FPath*)
{
    return false;
}

bool FFileSystem::getVolumeName(FPath*, String&)
{
    return false;
}

bool FFileSystem::removeFolder(FPath*, bool)
{
    return false;
}

bool FFileSystem::getFileTimes(FPath*, CmTime*, CmTime*)
{
    return true;
}

std::int64_t FFileSystem::getStreamSize(FStream*)
{
    return 0;
}

std::int64_t FFileSystem::getFileSize(FPath*)
{
    return 0;
}

bool FFileSystem::askArchive(FPath*)
{
    return false;
}

bool FFileSystem::makeValidName(String&, char16_t, bool)
{
    return true;
}

FFileIterator* FFileSystem::newIterator(FPath*, std::int32_t)
{
    return nullptr;
}

std::int32_t FFileSystem::countItems(FPath* folder, bool countFolders, bool recursive, std::int64_t* total)
{
    std::unique_ptr<FFileIterator> iterator(newIterator(folder, 1));
    if (!iterator)
        return 0;
    iterator->rewind();
    std::int32_t count = 0;
    while (FPath* entry = iterator->next())
    {
        if (entry->isFolder())
        {
            if (countFolders)
                ++count;
            // A folder is entered even when it is not counted itself. For a folder holding one
            // file and a subfolder with another file, a recursive count gives 2, or 3 with
            // countFolders.
            if (recursive)
            {
                // The entry changes with the next step; the count needs its own copy.
                CmObject* copy = entry->clone();
                count += countItems(static_cast<FPath*>(copy), countFolders, recursive, total);
                copy->release();
            }
        }
        else
        {
            ++count;
            // Added to the caller's value through all levels and not reset here, so the caller
            // sets the starting value.
            if (total)
                *total += getFileSize(entry);
        }
    }
    return count;
}

namespace
{
// Drives the progress reporter of a copy, when there is one.
class CopyProgress
{
public:
    CopyProgress(ProgressReporter* reporter, std::int64_t size, const FPath& source) : reporter(reporter)
    {
        if (!reporter || size <= 0)
        {
            // A null member turns advanceTo and the destructor into no-ops. The parameter hides
            // the member of the same name, hence this->.
            this->reporter = nullptr;
            return;
        }
        divisor = reporter->getStepCount();
        // Reporter positions are 32-bit, so without a step count above 1 a large size is scaled
        // down. For 0x100000000 bytes the divisor is 2 + 1 = 3 and the maximum 1431655765; up to
        // 0x7FFFFFFF bytes the divisor stays 1.
        if (divisor <= 1)
            divisor = size > 0x7FFFFFFF ? size / 0x7FFFFFFF + 1 : 1;
        if (!reporter->getAbortFlag())
        {
            reporter->setAbortFlag(&localCancel);
            usesLocalFlag = true;
        }
        reporter->begin();
        reporter->setMin(0);
        reporter->setMax(static_cast<std::int32_t>(size / divisor));
        reporter->setPosition(0);
        String text(copyingFileText.text());
        text.append(source.name());
        reporter->setText(text.text16());
    }
    ~CopyProgress()
    {
        if (!reporter)
            return;
        // The borrowed flag is a member of this object, so the reporter must not keep its address
        // once the object is gone. A flag the reporter brought along is left in place.
        if (usesLocalFlag)
            reporter->setAbortFlag(nullptr);
        reporter->end();
    }
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    // False when the user cancelled.
    bool advanceTo(std::int64_t done)
    {
        if (!reporter)
            return true;
        reporter->setPosition(static_cast<std::int32_t>(done / divisor));
        return !reporter->isAborted();
    }

private:
    ProgressReporter* reporter;
    std::int64_t divisor = 1;
    std::uint8_t localCancel = 0;
    bool usesLocalFlag = false;
};

// Moves the bytes; false when a write fell short, a read failed or the user
// cancelled.
bool copyBytes(FStream& from, FStream& to, CopyProgress& progress)
{
    CmBuffer buffer;
    if (!buffer.setSize(FFileSystem::kCopyBlock))
        return false;
    std::int64_t done = 0;
    for (;;)
    {
        const std::int64_t read = from.readRaw(buffer.getData(), FFileSystem::kCopyBlock);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (to.writeRaw(buffer.getData(), read) != read)
            return false;
        done += read;
        // The user's cancel is looked at once per block, after the block has been written.
        if (!progress.advanceTo(done))
            return false;
    }
    // A file stream that met an error on the way has not copied everything.
    auto* fileFrom = dynamic_cast<FFileStream*>(&from);
    // FFileStream::readRaw answers a system read error with a short count or 0, which the loop
    // takes for data or the end of the file. Only the recorded error tells such a copy from a
    // complete one.
    return !fileFrom || !fileFrom->hasError();
}
} // namespace

FPath* FFileSystem::copyFileBetween(FFileSystem* sourceSystem, FPath* source, FFileSystem* targetSystem,
                                    FPath* target, ProgressReporter* progress, bool overwrite,
                                    std::int32_t* systemError)
{
    if (!sourceSystem || !targetSystem || !source || !target || !sourceSystem->exists(source))
        return nullptr;
    const bool replacing = targetSystem->exists(target);
    if (replacing && !overwrite)
        return nullptr;

    // An overwriting copy writes beside the target and replaces it at the end.
    CmObject* written = target;
    if (replacing)
    {
        auto* sibling = static_cast<FPath*>(target->clone());
        if (!sibling)
            return nullptr;
        // For a target named data the sibling starts out as data.copy, before makeUniqueName is
        // applied.
        sibling->setName(concatText(target->name(), u".copy"));
        sibling->makeUniqueName();
        written = sibling;
    }
    auto* writtenPath = static_cast<FPath*>(written);
    auto releaseWritten = [&]()
    {
        // Only the cloned sibling is owned here; target is the caller's and must keep its
        // reference.
        if (written != target)
            written->release();
    };

    // The size serves the reporter alone, so it is not asked for without one.
    const std::int64_t size = progress ? sourceSystem->getFileSize(source) : 0;
    // In the mode bits of FFileStream, 0x5 is kRead with kShareRead, and the 0x2 used for the
    // target is kWrite.
    FStream* from = sourceSystem->openStream(source, 0x5, systemError);
    if (!from)
    {
        releaseWritten();
        return nullptr;
    }
    FStream* to = targetSystem->openFile(writtenPath, 0x2, systemError);
    if (!to)
    {
        sourceSystem->closeStream(from);
        releaseWritten();
        return nullptr;
    }
    bool complete;
    {
        // The inner scope makes the destructor end the reporter before the streams are flushed and
        // closed.
        CopyProgress copyProgress(progress, size, *source);
        complete = copyBytes(*from, *to, copyProgress);
    }
    if (auto* file = dynamic_cast<FFileStream*>(to))
    {
        // Flushing lets a late write failure show up as a recorded error while the stream still
        // exists, since closeStream releases it. Other kinds of stream are judged by the result of
        // copyBytes alone.
        file->flush();
        complete = complete && !file->hasError();
    }
    sourceSystem->closeStream(from);
    targetSystem->closeStream(to);

    // Runs only after both streams are closed, because until then the sibling is still open for
    // writing. A failed replacement counts as a failed copy and is cleaned up below.
    if (complete && written != target)
        complete = targetSystem->replaceFile(writtenPath, target);
    if (!complete)
    {
        // When replacing, writtenPath is the sibling, so the old target is not what gets removed.
        // Otherwise it is the target, which did not exist before this copy.
        targetSystem->removeFile(writtenPath);
        releaseWritten();
        return nullptr;
    }
    releaseWritten();
    return target;
}

String FFileSystem::concatText(const ConstString& text, const ConstString& suffix)
{
    String joined(text);
    joined.append(suffix);
    return joined;
}
