#pragma once

// FPresetPointer: a live reference to a preset for a holder (the client):
// the client hears of the preset's changes and follows it when it is
// replaced. FPresetPointerList is the registry of all pointers that point
// at a preset: a list that does not count them, holding every pointer whose
// preset is set; it depends on each such preset once and passes its changes
// to the clients.
//
// Threads: main thread only.

#include "base/cmlinkedlist.h"

#include <cstdint>
#include <vector>

class FObjectArchive;

class FPresetPointer : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPresetPointer, CmObject)

    // The client is not counted: it outlives the pointer (it usually holds
    // it).
    explicit FPresetPointer(CmObject* preset = nullptr, CmObject* client = nullptr);
    FPresetPointer(const FPresetPointer& other);
    FPresetPointer& operator=(const FPresetPointer&) = delete;
    ~FPresetPointer() override;
    CmObject* clone() const override { return new FPresetPointer(*this); }

    // Borrowed.
    CmObject* getPreset() const { return preset; }
    CmObject* getClient() const { return client; }
    // Takes a reference of its own; null lets go of the preset.
    void setPreset(CmObject* newPreset);
    void setClient(CmObject* newClient) { client = newClient; }
    void setPresetAndClient(CmObject* newPreset, CmObject* newClient);
    // Every pointer at the same preset follows the new one, and its client
    // (other than except) is told. A multi preset replaces its elements.
    void replacePreset(CmObject* newPreset, CmObject* except);

    // "Preset", shared.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // The preset as one object entry of a binary object archive. Reading
    // takes an object of the class (or a subclass), when the entry holds
    // one, as the preset. Both answer whether the archive reports no error.
    [[nodiscard]] bool writeToArchive(FObjectArchive& archive);
    [[nodiscard]] bool readFromArchive(FObjectArchive& archive, const char* className);

private:
    friend class FPresetPointerList;

    CmObject* preset = nullptr;
    CmObject* client = nullptr;
};

class FPresetPointerList : public CmLinkedList
{
public:
    DECLARE_CMOBJECT_CLASS(FPresetPointerList, CmLinkedList)

    FPresetPointerList() = default;
    FPresetPointerList(const FPresetPointerList&) = delete;
    FPresetPointerList& operator=(const FPresetPointerList&) = delete;
    // The registry is one of a kind: it has no copies.
    CmObject* clone() const override { return nullptr; }

    static FPresetPointerList& instance();

    // Depends on the pointer's preset unless another pointer does already.
    void attach(FPresetPointer* pointer);
    // Stops depending on it unless another pointer still points there.
    void detach(FPresetPointer* pointer);
    void addPointer(FPresetPointer* pointer);
    void removePointer(FPresetPointer* pointer);
    // Every pointer at oldPreset takes newPreset; their clients other than
    // except are told of the new one.
    void replace(CmObject* oldPreset, CmObject* newPreset, CmObject* except);

    // Tells the clients of the pointers at the preset, other than except.
    void tellClients(CmObject* preset, std::int32_t message, CmObject* except);
    // Passes a preset's change to the clients of the pointers at it.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    bool isPointedAtByOther(const FPresetPointer* pointer, const CmObject* target) const;
    // The registered pointers as they are now: clients told of a change may
    // register or let go of pointers meanwhile.
    std::vector<FPresetPointer*> snapshot() const;
};
