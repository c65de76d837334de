#pragma once

// UStringListWithTranslation: a string list that shows translated texts
// while it keeps a key text for each row. Every row added with
// addItemWithKey carries the position of its key as its id, so the key is
// found after rows were removed too; rows are ordered by the text they
// show. Rows added with addItem have no key.
//
// Threads: main thread only.

#include "ui/values/ustringlist.h"

class UStringListWithTranslation : public UStringList
{
public:
    DECLARE_CLASS_NAMES(UStringListWithTranslation, UStringList)

    UStringListWithTranslation(const Rect& frame, const char16_t* headerTitle);
    // The same rows and keys.
    UStringListWithTranslation(const UStringListWithTranslation& other);
    CmObject* clone() const override { return new UStringListWithTranslation(*this); }

    // With translate the row shows the translation of text and its key is
    // text; without, the row shows text and its key is key.
    void addItemWithKey(const char16_t* text, bool translate, const char16_t* key);
    // displayText: the row's text; otherwise the row's key. False when the
    // row (or its key) does not exist.
    [[nodiscard]] bool getItemKey(std::int32_t index, bool displayText, String& out) const;
    void removeAllItems() override;

private:
    CmLinkedList keys;
};
