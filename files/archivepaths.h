#pragma once

// Archive paths: the texts through which the contents of mounted archives
// (FArchiveManager) are reached as ordinary paths. The form is a scheme, ":\",
// the archive ID as 32 hexadecimal digits, then optionally "\" and the path
// inside the archive:
//     vqb:\0123456789ABCDEF0123456789ABCDEF\Folder\File.ext
// The archive schemes are "qpxsound:", "tunemantle:" and "vqb:". A drive
// path (C:\Data\x) has the same shape, "C" and "DATA" for name and ID: it is
// an archive path only when an archive with that ID is mounted, which the
// native file system never asks for texts without an archive scheme.
//
// A URL names the same place as the archive path text made of its scheme,
// ":\", its host as the archive ID and its file unescaped with "\" for "/":
// vqb://0123456789ABCDEF0123456789ABCDEF/Folder/File.ext is the path above.
// The functions below that take a path take URLs in that sense.

#include "base/fstring.h"

#include <cstdint>

class FPath;

// The path itself with a reference added; for a URL a new plain file path of
// its archive path text. Null for null.
FPath* toArchivePathObject(const FPath* path);

// The text begins with an archive scheme (case-sensitive).
bool isArchiveSchemeText(const ConstString& text);
bool isArchiveSchemePath(const FPath* path);
// The index of the ":" of the first ":\" with no "\" before it; -1 when
// there is none.
std::int32_t findArchiveSeparator(const ConstString& text);
// The component after ":\" up to the next "\" or the end, upper-cased; an
// empty component counts only when a "\" follows it. False when the text
// has no archive separator after at least one character.
bool archiveIDTextOf(const ConstString& text, String& out);
// "name:\ID" or "name:\ID\" (the ID may be empty in the second form).
bool isArchiveRootText(const ConstString& text);
// The text before ":\" of the path's directory (of its name when the
// directory is empty).
bool archiveNameOf(const FPath* path, String& out);
// archiveIDTextOf the path's directory (its name when the directory is
// empty).
bool archiveIDTextOfPath(const FPath* path, String& out);
// The archive's root text: name, ":\" and the ID text ("file:\" alone for
// the name "file").
bool archiveRootOf(const FPath* path, String& out);
// The path inside the archive, beginning with "\" ("\" alone for the root),
// as a new path of the path's type; null when the path has no archive root.
FPath* innerPathOf(const FPath* path);
