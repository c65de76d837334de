#pragma once

// The request of a remote call in its bytes: the tag 0x726F7420, then one set
// in the binary attribute form (files/fbinaryattrarchive.h) holding, in the
// order of their names, "Arguments" (the attributes of a list of the
// arguments' wire values), "Message" ("dispatchID", "flags", "iid"),
// "Reference" ("name" when not empty, "nodeID", "objectID") and "Sender"
// (an ID); IDs are sets with one text "GUID". Numbers are little-endian.
//
// The reply is the tag and a set with the one object "returnValue".
//
// A call is made and answered many times a second, so both are written here
// field by field, without building attribute trees: the fixed parts hold only
// IDs, numbers and a name, and the objects of the remote value classes
// (remotevalues.h, with CmVariant, CmString, CmUID and the lists) are written
// as their storeAttributes would fill a set; an object of any other class
// takes the attribute form's own writer, and the arguments are always read by
// the attribute form's reader. The bytes are those the attribute form gives
// for the same objects, which the peers rely on; only the ids of records that
// the call makes up itself (an Object's Reference and what it holds) differ,
// and ids only pair a record with its further mentions.
//
// Reading takes the fixed parts' entries in any order and passes over
// entries it does not know; their numbers must be integers, and a fixed part
// that is not a set of entries makes the request unreadable. The arguments
// are passed over first and made once the call's sender and target are
// known. Everything read is bounded: a set has at most kMaxEntries entries
// and the fixed parts nest at most kMaxDepth deep (values four times that),
// lists hold at most a collection's elements, texts obey the string binary
// form's limit.
//
// Threads: any; the functions keep no state.

#include "base/fuid.h"
#include "files/fattributes.h"

#include <cstdint>
#include <string>

class CmLinkedList;
class CmObject;
class CmVariant;
class DispatchMessage;
class FStreamer;
class FStream;
class Reference;

// Writes the remote call of the message to the target, from the sender, to
// the stream; false when it could not be written.
[[nodiscard]] bool writeRemoteCall(FStream& stream, const FUID& sender, const Reference& target,
                                   DispatchMessage& message);

// Writes the reply of a call that returned the value: the tag and a set with
// the one object "returnValue" (a remote Object as its Reference); false
// when it could not be written.
[[nodiscard]] bool writeRemoteReply(FStream& stream, CmVariant* returnValue);

// Reads a reply: 0 with the object "returnValue" (a reference for the
// caller; null when the reply holds none), 1 for a wrong tag, 2 for an
// unreadable set. A reply in a memory stream, as this system writes it, is
// read without an attribute tree; any other reply the attribute form's way.
[[nodiscard]] std::int32_t readRemoteReply(FStream& stream, CmObject*& returned);

// Whether the object is of exactly one of the remote value classes that a
// call writes itself (none of them is a remote Object), told by its type at
// once.
[[nodiscard]] bool isCallValue(const CmObject* object);

// The object of an entry of type object (after its name and type) in the form
// this system writes, made as its class's restoreAttributes makes it (a
// reference for the caller); null when the bytes hold anything else: another
// class, another layout, a mention of a record not read before.
[[nodiscard]] CmObject* readRemoteValue(FStreamer& in);

// A request as read, its parts not yet checked against each other.
struct RemoteCallRequest
{
    static constexpr std::int32_t kMaxEntries = 64;
    static constexpr std::int32_t kMaxDepth = 8;

    enum class Read : std::uint8_t
    {
        Ok,
        WrongTag,
        Unreadable,
    };

    // Each part tells whether it was there and complete.
    bool hasSender = false;
    FUID sender;
    bool hasReference = false;
    FUID nodeID;
    FUID objectID;
    std::string name;
    bool hasMessage = false;
    FUID iid;
    std::int64_t dispatchID = 0;
    std::int64_t flags = 0;
    // The arguments are made once the call's sender and target are known:
    // read passes over them and restoreArguments reads them from the same
    // stream. Bytes that cannot be passed over are read at once by the
    // attribute form's reader (the class filter applied) into arguments.
    bool hasArguments = false;
    std::int64_t argumentsAt = -1;
    FAttributes arguments;

    enum class Restore : std::uint8_t
    {
        Ok,
        // The bytes do not read (a class outside the remote values, say).
        Unreadable,
        // The list does not restore.
        Invalid,
    };

    [[nodiscard]] Read read(FStream& stream);
    // The arguments into list (its restoreAttributes' way); the stream is
    // the one read read, which must still hold the request.
    [[nodiscard]] Restore restoreArguments(FStream& stream, CmLinkedList& list);

private:
    // Reads from stream, which holds the bytes of source from offset on.
    template <class In> [[nodiscard]] Read readParts(In& stream, FStream& source, std::int64_t offset);
};
