#pragma once

// PresetFileMembers: the values of one set of the preset pool's own files
// (the pool, a list, a preset) by the names the pool writes there, each of
// the kind it writes: the first value of each name, that is the one read
// first (damage can make a name come again after it), and whether the set
// holds anything the pool never writes there: a name it does not know, a
// name twice, a value of another kind. A set of the pool's files that
// holds such a thing was not read as the pool wrote it, and the file is
// then read in part (PresetSource::PoolFile). The same classes stored as
// objects in other documents pass over names they do not know, as every
// settings file does (PresetSource::OtherDocument).
//
// The values are borrowed from the set, which outlives the walk; reading
// them changes nothing in it (no list cursor moves).
//
// Threads: whoever reads the set.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class CmObject;
class FAttributes;
class FStringIDAttribute;
class FSubList;
class String;

// Where a pool, list or preset is read from.
enum class PresetSource
{
    PoolFile,      // the pool file or a list file: only what the pool writes
    OtherDocument, // an object in another document: unknown names passed over
};

class PresetFileMembers
{
public:
    enum class Kind
    {
        Text,
        Integer,
        Object, // an object or the record of one
        Sets,   // a list of attribute sets
    };
    struct Member
    {
        const char* name;
        Kind kind;
    };
    static constexpr std::size_t kMaxMembers = 4;

    // At most kMaxMembers names. The set may be null: it holds nothing.
    PresetFileMembers(FAttributes* set, std::initializer_list<Member> members);

    // The first value of the name, when it is of the name's kind: false
    // (out unchanged), null or nothing otherwise.
    bool text(const char* name, String& out) const;
    bool integer(const char* name, std::int64_t& out) const;
    // With a reference for the caller; a record makes its object.
    CmObject* object(const char* name) const;
    // Borrowed.
    FSubList* sets(const char* name) const;

    // The set holds nothing but the names given, each once, of their kinds.
    bool holdsOnlyThem() const { return onlyThem; }

private:
    FStringIDAttribute* first(const char* name, Kind kind) const;

    struct Found
    {
        Member member;
        FStringIDAttribute* value;
    };
    Found found[kMaxMembers] = {};
    std::size_t count = 0;
    bool onlyThem = true;
};
