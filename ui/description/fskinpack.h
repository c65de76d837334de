#pragma once

// FSkinPack: one skin the user may choose: the path of its description
// file (a "skin.xml" in a skin folder, a description file or a resource
// archive) and what its description's header says of it: "Skin-Name",
// "Author", "Contact", "Comment" and the bitmap "Preview-Bitmap". The texts
// are empty and the bitmap null until readInfo has run.
//
// Two packs are equal when their paths are (native paths compare without
// regard to case), so one skin is listed once however its name is spelt.
//
// Threads: main thread only, like the descriptions it reads from.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "files/fnpath.h"

class UBitmap;
class UIDescription;

class FSkinPack : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FSkinPack, CmObject)

    // Keeps a copy of the path.
    explicit FSkinPack(const FNPath& path);
    // A copy holds its own path and its own reference on the bitmap.
    FSkinPack(const FSkinPack& other);
    FSkinPack& operator=(const FSkinPack&) = delete;
    ~FSkinPack() override;

    CmObject* clone() const override { return new FSkinPack(*this); }
    // Another pack of an equal path; any other object only when it is this.
    bool isEqual(const CmObject* other) const override;

    // Takes the four header values (a missing one leaves its text as it
    // was), then the header's preview bitmap with a reference of its own.
    void readInfo(UIDescription* description);
    // The skin name, " - ", then the name of the path ("skin.xml" for a
    // skin folder).
    void getTitle(String& out) const;

    [[nodiscard]] const FNPath& getPath() const { return path; }
    [[nodiscard]] const String& getSkinName() const { return skinName; }
    [[nodiscard]] const String& getAuthor() const { return author; }
    [[nodiscard]] const String& getContact() const { return contact; }
    [[nodiscard]] const String& getComment() const { return comment; }
    // Borrowed; null when the header names none.
    [[nodiscard]] UBitmap* getPreviewBitmap() const { return previewBitmap; }

private:
    FNPath path;
    String skinName;
    String author;
    String contact;
    String comment;
    UBitmap* previewBitmap = nullptr; // counted
};
