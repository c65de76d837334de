#pragma once

// RecordRingFinder: tells whether the records of a stored document would
// hold themselves once its mentions are resolved. The readers of object
// documents (XML and binary) keep records in a table by id and resolve every
// mention (FXmlReference) against it after the document; a mention holds
// the record it names. A record whose state holds that record itself,
// through the records read inside it and the ids it mentions (a record
// naming its own id inside itself, two records naming each other), would
// make a ring of references that is never freed: such a document is
// refused before anything is resolved.
//
// The reader tells it, as it reads, where each record's state begins and
// ends, which records are kept inside the one around them, the id of each
// record of the table and each id mentioned. The walk is linear in the
// records and mentions seen.
//
// Not thread-safe: one reading at a time.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class RecordRingFinder
{
public:
    // Forgets the document read before.
    void clear();

    // A record's state begins (inside the record open now, if any); the
    // number it is known by.
    [[nodiscard]] std::size_t begin();
    // The state of the innermost open record has been read.
    void end();
    // The record, whose state has been read, is kept in the state of the
    // record open now (if any).
    void held(std::size_t record);
    // The record carries the id in the table (the first record of an id
    // does; later ones are not found by mentions).
    void named(std::int64_t id, std::size_t record);
    // The state of the record open now (if any) mentions the id.
    void mentioned(std::int64_t id);

    // True when some record's state holds that record itself.
    [[nodiscard]] bool holdsItself() const;

private:
    // What the state of a record holds: the records kept inside it (by
    // their numbers) and the ids it mentions.
    struct Record
    {
        std::vector<std::size_t> parts;
        std::vector<std::int64_t> mentions;
    };

    std::vector<Record> records;
    std::vector<std::size_t> open; // innermost last
    std::unordered_map<std::int64_t, std::size_t> recordOfID;
};
