#pragma once

// RecursiveFileIterator: walks whole folder trees depth-first, from given
// start folders or from the drive roots of chosen kinds. Every entry of every
// folder is handed out; visible folders that are no shell links are entered
// (this host reports no system attribute). Entries belong to the inner iterator and
// change at the next step. A start folder that does not exist gives nothing.

#include "base/cmlinkedlist.h"

#include <cstdint>

class CmContainer;
class FNFileIterator;
class FNPath;
class FPath;

class RecursiveFileIterator
{
public:
    // The drive kinds walked when no start folder is given.
    static constexpr std::uint32_t kDefaultKinds = 0x7E;

    explicit RecursiveFileIterator(const FNPath* start);
    // Copies of the list's paths; the volumes when it is empty.
    explicit RecursiveFileIterator(const CmContainer& starts);
    explicit RecursiveFileIterator(std::uint32_t kindMask);
    ~RecursiveFileIterator();
    RecursiveFileIterator(const RecursiveFileIterator&) = delete;
    RecursiveFileIterator& operator=(const RecursiveFileIterator&) = delete;

    // Starts again from the start folders.
    void reset();
    // The next entry, or null at the end.
    FPath* next();

private:
    void dropCurrent();

    FNFileIterator* iterator = nullptr;
    FNPath* folder = nullptr;
    CmLinkedList pending;
    CmLinkedList starts;
};
