#pragma once

// GRecentDocumentPaths: the documents used last, newest first, kept with
// the "Defaults" file (paths that no longer exist are dropped when read
// back) and listed in the recent-documents menus, whose items open them
// through the owning application.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class FNPath;
class GApplication;

class GRecentDocumentPaths : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GRecentDocumentPaths, CmObject)

    static constexpr std::int32_t kDefaultMaximum = 10;

    explicit GRecentDocumentPaths(std::int32_t maximum = kDefaultMaximum) : maximum(maximum) {}
    GRecentDocumentPaths(const GRecentDocumentPaths& other);
    GRecentDocumentPaths& operator=(const GRecentDocumentPaths&) = delete;
    ~GRecentDocumentPaths() override;
    CmObject* clone() const override { return new GRecentDocumentPaths(*this); }

    // The program's list (maximum 10).
    static GRecentDocumentPaths& shared();

    // At most maximum - 1 paths remain.
    void setMaxCount(std::int32_t count);
    std::int32_t getMaxCount() const { return maximum; }
    // Makes room for one (at most maximum - 1 paths in all), then puts the
    // path (a copy) first, or moves it there when it is listed. True when
    // the list changed.
    bool addPath(const FNPath& path);
    // Borrowed.
    const std::vector<FNPath*>& getPaths() const { return paths; }

    void setOwner(GApplication* application) { owner = application; }
    GApplication* getOwner() const { return owner; }

    // "Paths": one entry per path. Restoring keeps the paths that exist.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // "MenuSelect" with the "Tag" of a menu item opens that path through
    // the owner; "MenuCanSelect" answers 1.
    std::int32_t receiveMessage(FMessage* message) override;

    void clear();

private:
    void removeOldest();

    std::vector<FNPath*> paths; // counted
    std::int32_t maximum;
    GApplication* owner = nullptr;
};
