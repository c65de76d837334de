#pragma once

// FFileType: the kind of a file, by several names at once: a four-character
// Mac type code, an extension (the "DosType"), a second extension (the
// "UnixType"), two MIME types and a display name. Every path holds one by
// value and every stream whose type was set one of its own, which is why it
// lives here beside FStream and not with the paths.
//
// The four type texts are lower-cased whenever they are set; the display name
// is kept as given. Two types match when any of their extensions or MIME
// types agree (see isEqual); Mac types and display names are never compared.
//
// The formats a program knows are global FFileType values defined by the code
// that owns each format and registered at start-up with registerType; paths
// find a file's type from its extension (findByExtension) or, failing that,
// from its first bytes through the registered content detectors (detect).
// The registry is filled on the main thread during start-up and only read
// afterwards, so it takes no lock.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FStream;

// The plain form in which components pass a file type to each other: texts in
// the system code page, zero-terminated and cut to fit.
struct FileTypeRecord
{
    std::int32_t macType;
    char extension[8];
    char name[64];
};

class FFileType : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FFileType, CmObject)

    // Finds the registered type of a file from up to 1024 of its first bytes,
    // or answers null.
    using Detector = const FFileType* (*)(const void* bytes, std::int32_t length);

    FFileType() = default;
    // Any text may be null. The Mac type text gives its first four
    // characters, the first in the most significant byte; a shorter text
    // leaves the low bytes 0 ("TXT" gives 0x54585400).
    FFileType(const char16_t* name, const char16_t* macType, const char16_t* dosType,
              const char16_t* unixType = nullptr, const char16_t* mimeType = nullptr,
              const char16_t* mimeType2 = nullptr);
    explicit FFileType(std::int32_t macType);
    FFileType(const FFileType& other) = default;
    FFileType& operator=(const FFileType& other) = default;

    // The four-character code of a Mac type text, as the constructor reads it.
    static std::int32_t macTypeFromText(const char16_t* text);

    std::int32_t getMacType() const { return macType; }
    const String& getExtension() const { return dosType; }
    const String& getUnixType() const { return unixType; }
    const String& getMimeType() const { return mimeType; }
    const String& getMimeType2() const { return mimeType2; }
    const String& getName() const { return name; }

    void setMacType(std::int32_t type) { macType = type; }
    void setDosType(const ConstString& type);
    void setUnixType(const ConstString& type);
    void setMimeType(const ConstString& type, const ConstString& type2);
    void setName(const ConstString& text) { name.assign(text); }

    // True when an extension, the UnixType or the first MIME type is given or
    // the Mac type is not 0; the second MIME type and the name do not count.
    bool isSet() const;
    // Mac type 0 and every text empty.
    void clear();

    // True as soon as, between texts that are both non-empty, the DosTypes,
    // the UnixTypes, the MIME types or the second MIME types are equal, or
    // one type's MIME type is the other's second MIME type.
    bool isEqual(const FFileType& other) const;
    // The same for another FFileType; false for objects of other classes.
    bool isEqual(const CmObject* other) const override;

    // Binary form: int32 Mac type, then the DosType, the UnixType and the
    // name in the string binary form. The MIME types are not stored. Read
    // texts are lower-cased as set texts are.
    bool writeBinary(FObjectArchive& archive) override;
    bool readBinary(FObjectArchive& archive) override;
    // Attribute form: "MacType" (an integer, when not 0), "DosType",
    // "UnixType" and "Name" (texts, when not empty). Restoring reads the
    // four into the fields; a missing one leaves its field empty.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new FFileType(*this); }

    // The record form: Mac type, DosType (at most 7 characters) and name (at
    // most 63). A record gives the Mac type, DosType and name; the UnixType
    // and the MIME types are left empty.
    void toRecord(FileTypeRecord& record) const;
    void fromRecord(const FileTypeRecord& record);

    // Appends a type to the registry; the definer keeps it alive for the run.
    static void registerType(const FFileType* type);
    // Appends a content detector.
    static void addDetector(Detector detector);
    // The first registered type whose DosType, UnixType or either MIME type
    // equals the extension, lower-cased; null when none does.
    static const FFileType* findByExtension(const ConstString& extension);
    // Reads up to 1024 bytes from the stream's position and asks each
    // detector in turn; the first answer wins. Null when the stream yields no
    // bytes or no detector knows them. The stream is left after the bytes
    // read.
    static const FFileType* detect(FStream* stream);

private:
    std::int32_t macType = 0;
    String dosType;
    String unixType;
    String mimeType;
    String mimeType2;
    String name;
};
