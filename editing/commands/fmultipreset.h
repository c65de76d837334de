#pragma once

// FMultiPreset: several presets that belong together. Normally each
// element is a preset pointer whose client is the multi preset, so that it
// hears of its presets' changes (collected until the next delivery) and
// follows their replacements; a copy (clone) holds copies of the presets
// themselves, a frozen snapshot.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class FMultiPreset : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FMultiPreset, CmObject)

    FMultiPreset() = default;
    FMultiPreset(const FMultiPreset&) = delete;
    FMultiPreset& operator=(const FMultiPreset&) = delete;
    ~FMultiPreset() override;
    // A copy: clones of the presets.
    CmObject* clone() const override;

    bool isCopy() const { return copy; }
    std::int32_t countPresets() const { return static_cast<std::int32_t>(objects.size()); }
    // Takes over the caller's reference.
    void addPreset(CmObject* preset);
    // The legacy binary form: the copy flag, the count, the presets.
    // Reading refuses more than 10000 presets and a preset that is the
    // multi preset itself (or holds it).
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // Borrowed; null outside the list.
    CmObject* getPreset(std::int32_t index) const;
    // Element by element, the presets of other (a multi preset of as many
    // elements) take the place of this one's; nothing for a copy.
    void replaceWith(CmObject* other, CmObject* except);
    // The element follows the new preset (the caller's reference is taken
    // over).
    void replaceElement(std::int32_t index, CmObject* preset);
    // The presets that changed since the last delivery; false when none.
    bool getChangedObjects(std::vector<CmObject*>& out) const;

    // Same class, as many elements, and equal presets pairwise.
    bool isEqual(const CmObject* other) const override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    void afterUpdate() override { changedObjects.clear(); }
    // "IsCopy" and "Objects".
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

private:
    void removeAll();

    std::vector<CmObject*> objects; // counted: pointers, or presets in a copy
    std::vector<CmObject*> changedObjects;
    bool copy = false;
};
