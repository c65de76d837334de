#pragma once

// ULinkCollection: titled links (web addresses) by ID, read from a link
// collection file in the user's language. The file's root "LinkCollection"
// lists the languages offered ("languages", one empty element per code)
// and the links ("entry" with an "id", holding per language code a "title"
// and a "url"); the user's interface language is taken when offered, else
// the first one listed, else "us". Elements before the root are passed
// over, and its end ends the reading.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <vector>

class FStream;

class ULinkCollectionEntry : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ULinkCollectionEntry, CmObject)

    ULinkCollectionEntry(const char* id, const char16_t* title, const char16_t* url);
    CmObject* clone() const override { return new ULinkCollectionEntry(*this); }

    const FString& getID() const { return id; }
    const FString& getTitle() const { return title; }
    const FString& getUrl() const { return url; }

private:
    FString id;
    FString title;
    FString url;
};

class ULinkCollection : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ULinkCollection, CmObject)

    ULinkCollection() = default;
    ULinkCollection(const ULinkCollection& other);
    ULinkCollection& operator=(const ULinkCollection&) = delete;
    ~ULinkCollection() override;
    CmObject* clone() const override { return new ULinkCollection(*this); }

    // Empties the list and reads a link collection in the language of that
    // two-letter code (null: the user's interface language); false when the
    // stream is no well-formed collection (what was read stays).
    bool load(FStream& stream, const char* languageCode = nullptr);
    // The first entry of that ID (borrowed), or null.
    ULinkCollectionEntry* find(const char* id) const;
    const std::vector<ULinkCollectionEntry*>& getEntries() const { return entries; }

private:
    void clear();

    std::vector<ULinkCollectionEntry*> entries;
};
