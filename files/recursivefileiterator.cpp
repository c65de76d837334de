/*
 * Walks folders with a list of pending paths and one open inner iterator at a time. next opens the
 * first pending folder that exists, hands out its entries and puts subfolders at the front, ahead
 * of the remaining start folders. reset refills pending with copies, so starts stays intact for
 * another walk.
 */
#include "files/recursivefileiterator.h"

#include "files/fnfileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

namespace
{
void addVolumes(CmLinkedList& list, std::uint32_t kinds)
{
    FNFileSystem::instance()->listVolumes(list, kinds);
}
} // namespace

RecursiveFileIterator::RecursiveFileIterator(const FNPath* start)
{
    starts.setOwnership(CmContainer::kOwning);
    pending.setOwnership(CmContainer::kOwning);
    if (start)
        starts.add(new FNPath(*start));
    else
        addVolumes(starts, kDefaultKinds);
    reset();
}

RecursiveFileIterator::RecursiveFileIterator(const CmContainer& startFolders)
{
    starts.setOwnership(CmContainer::kOwning);
    pending.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < startFolders.count(); ++i)
    {
        CmObject* item = startFolders.at(i);
        if (item && item->isTypeOf("FNPath", true))
            starts.add(new FNPath(*static_cast<FNPath*>(item)));
    }
    // Tests what was accepted, not what was given: a list without a single FNPath also falls back
    // to the volumes.
    if (starts.isEmpty())
        addVolumes(starts, kDefaultKinds);
    reset();
}

RecursiveFileIterator::RecursiveFileIterator(std::uint32_t kindMask)
{
    starts.setOwnership(CmContainer::kOwning);
    pending.setOwnership(CmContainer::kOwning);
    addVolumes(starts, kindMask);
    reset();
}

RecursiveFileIterator::~RecursiveFileIterator()
{
    dropCurrent();
}

void RecursiveFileIterator::dropCurrent()
{
    // The iterator was made on folder's pointer, so it is released first. Clearing both afterwards
    // makes next open another pending folder and keeps a second call from releasing them again.
    if (iterator)
        iterator->release();
    if (folder)
        folder->release();
    iterator = nullptr;
    folder = nullptr;
}

void RecursiveFileIterator::reset()
{
    pending.removeAll();
    for (std::int32_t i = 0; i < starts.count(); ++i)
        pending.add(new FNPath(*static_cast<FNPath*>(starts.at(i))));
    dropCurrent();
}

FPath* RecursiveFileIterator::next()
{
    for (;;)
    {
        while (!iterator)
        {
            // The removed path is now this method's to release: at once when the folder does not
            // exist, otherwise through dropCurrent once its entries run out.
            CmObject* first = pending.removeFirst();
            if (!first)
                return nullptr;
            auto* start = static_cast<FNPath*>(first);
            if (!FNFileSystem::instance()->folderExists(start))
            {
                start->release();
                continue;
            }
            folder = start;
            iterator = new FNFileIterator(folder, 0);
        }
        FPath* entry = iterator->next();
        if (!entry)
        {
            dropCurrent();
            continue;
        }
        // The subfolder is queued as a copy because the entry changes at the next step. It is
        // entered only after the current folder is finished, the last one found first: after
        // subfolders A and B, the contents of B come before those of A.
        if (entry->isFolder() && entry->isVisible() && !entry->isPathType2())
            pending.prepend(new FNPath(*static_cast<FNPath*>(entry)));
        return entry;
    }
}
