/*
 * Builds a graph of records while a document is read, then searches it for a cycle. begin and end
 * keep a stack of open records, and held and mentioned add edges to the innermost one. Ids are
 * resolved only in holdsItself, so a mention may come before the record it names.
 */
#include "files/recordringfinder.h"

#include <utility>

void RecordRingFinder::clear()
{
    records.clear();
    open.clear();
    recordOfID.clear();
}

std::size_t RecordRingFinder::begin()
{
    const std::size_t record = records.size();
    records.emplace_back();
    open.push_back(record);
    return record;
}

void RecordRingFinder::end()
{
    if (!open.empty())
        open.pop_back();
}

// Call this after end for the same record: while still open, it would become its own part and
// count as a ring.
void RecordRingFinder::held(std::size_t record)
{
    if (!open.empty() && record < records.size())
        records[open.back()].parts.push_back(record);
}

void RecordRingFinder::named(std::int64_t id, std::size_t record)
{
    if (record < records.size())
        recordOfID.emplace(id, record);
}

void RecordRingFinder::mentioned(std::int64_t id)
{
    if (!open.empty())
        records[open.back()].mentions.push_back(id);
}

bool RecordRingFinder::holdsItself() const
{
    // A walk along parts and resolved mentions that comes back to a record
    // still on its path has found a ring. Each record is walked once.
    enum : std::uint8_t
    {
        kUnseen,
        kOnPath,
        kDone,
    };
    std::vector<std::uint8_t> state(records.size(), kUnseen);
    // The records on the path, each with the next of its parts and
    // mentions to follow.
    std::vector<std::pair<std::size_t, std::size_t>> path;
    // Each record serves as a start, since some may not be reachable from the first.
    for (std::size_t start = 0; start < records.size(); ++start)
    {
        if (state[start] != kUnseen)
            continue;
        state[start] = kOnPath;
        path.emplace_back(start, 0);
        while (!path.empty())
        {
            const std::size_t record = path.back().first;
            // The index runs through parts, then mentions: with 2 parts and 3 mentions, 0 and 1
            // are parts, 2 to 4 mentions, and 5 finishes the record. It moves on before a target
            // is entered, so the walk later resumes at the following edge.
            const std::size_t next = path.back().second++;
            const Record& held = records[record];
            std::size_t target = 0;
            if (next < held.parts.size())
                target = held.parts[next];
            else if (next < held.parts.size() + held.mentions.size())
            {
                const auto found = recordOfID.find(held.mentions[next - held.parts.size()]);
                if (found == recordOfID.end())
                    continue; // stays unresolved
                target = found->second;
            }
            else
            {
                state[record] = kDone;
                path.pop_back();
                continue;
            }
            // If record 0 is named 7 and mentions 7, target is 0 while 0 is on the path: a ring. A
            // kDone target is passed over, as everything it leads to was followed without finding
            // one.
            if (state[target] == kOnPath)
                return true;
            if (state[target] == kUnseen)
            {
                state[target] = kOnPath;
                path.emplace_back(target, 0);
            }
        }
    }
    return false;
}
