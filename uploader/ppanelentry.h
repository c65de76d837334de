#pragma once

// PPanelEntry: one device panel that the studio can open (PStudio's panel
// side): a name, the function that makes the panel's contents with the
// data it was given, an identifier the panel listeners are told, and, once
// made, the contents themselves, a window or a view that the studio puts
// into a window.
//
// The entry does not count what it made: the window holds itself once
// shown. It follows it as a dependent instead and forgets it when it goes,
// so the next opening makes the panel anew.
//
// Threads: main thread, like the studio and the windows.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class UView;

class PPanelEntry : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PPanelEntry, CmObject)

    // Makes the panel's contents: a window or a view with one reference for
    // the caller, or null when nothing could be made.
    using CreateFunction = UView* (*)(void* data);

    PPanelEntry(const char* name, CreateFunction create, void* data, std::int32_t id);
    PPanelEntry(const PPanelEntry&) = delete;
    PPanelEntry& operator=(const PPanelEntry&) = delete;
    ~PPanelEntry() override;

    // An entry of the same name, function, data and identifier that has made
    // nothing yet.
    CmObject* clone() const override { return new PPanelEntry(name.text8(), create, data, id); }

    const FString& getName() const { return name; }
    std::int32_t getID() const { return id; }
    // What make made while it lives; null before and after. Borrowed.
    UView* getContents() const { return contents; }

    // Runs the create function and follows what it made; the caller receives
    // its reference. Null when nothing was made.
    [[nodiscard]] UView* make();

    // Forgets the contents when they go (message 2).
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    FString name;
    CreateFunction create = nullptr;
    void* data = nullptr;
    std::int32_t id = 0;
    UView* contents = nullptr; // not counted; this entry is its dependent
};
