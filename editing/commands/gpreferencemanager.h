#pragma once

// GPreferenceManager: the tree of preferences. Pages are entries without a
// preference; the preferences are their leaves. The program installs one
// global manager (none at first: components that would add preferences
// then add none); switches and choices can also be stepped by commands of
// the category "Preferences" while the manager is a command handler.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <memory>
#include <vector>

class GAction;
class GPreference;
class GPreferenceEntry;
class UView;
struct Rect;
class GPreferenceValue;
class UValue;

class GPreferenceManager : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GPreferenceManager, CmObject)

    // A path is a null-terminated array of page titles below the root.
    using Path = const char16_t* const*;

    GPreferenceManager();
    // Shares the tree.
    GPreferenceManager(const GPreferenceManager& other);
    GPreferenceManager& operator=(const GPreferenceManager&) = delete;
    ~GPreferenceManager() override;
    CmObject* clone() const override { return new GPreferenceManager(*this); }

    // The program's manager, or null; setting takes a reference of its own
    // and releases the previous one (null releases it for good).
    static GPreferenceManager* getGlobal();
    static void setGlobal(GPreferenceManager* manager);

    GPreferenceEntry* getRoot() const { return root.get(); }
    // Puts the preference at the end of the page (made when missing); takes
    // over the caller's reference, and releases it when the path cannot be
    // resolved. Switches and choices get a command while commands are
    // enabled.
    bool addPreference(GPreference* preference, Path path, const char* sortKey = nullptr);
    // Titles compare exactly; the empty path is the root.
    GPreferenceEntry* findPage(Path path, bool create);
    // The preferences directly on the page (borrowed); true when any.
    bool collectPreferences(Path path, std::vector<GPreference*>& out);
    // The preference of the entry at the path; borrowed, null when none.
    GPreference* getPreference(Path path);
    // The view of a page as the editor shows it: for a page of value
    // preferences their controls stacked by sort key (each preference
    // touched); else the page's own preference's view. Null when none.
    static UView* buildPageView(GPreferenceEntry* page, const Rect& area);
    // The modal preference editor, on the page whose path after its first
    // part equals the title (null: the page shown last). False without a
    // window layer to run it.
    bool openEditor(const char16_t* pageTitle);
    void loadAll();
    void storeAll();

    void setCommandsEnabled(bool enabled);
    bool areCommandsEnabled() const { return commandsEnabled; }
    void setPresetsEnabled(bool enabled) { presetsEnabled = enabled; }
    bool arePresetsEnabled() const { return presetsEnabled; }
    // While set, storeAttributes writes only the marked pages.
    void setStoreMarkedOnly(bool on) { storeMarkedOnly = on; }

    // Each preference with a persistent name as a nested set of that name.
    bool storeAttributes(FAttributes* attributes) override;
    // The preferences found there, which become touched.
    bool restoreAttributes(FAttributes* attributes) override;
    // Steps the preference that a "Preferences" command names.
    std::int32_t receiveMessage(FMessage* message) override;

    // The text shown after a command stepped a preference (or found none:
    // preference null).
    static String stepText(GAction& action, GPreferenceValue* preference);

    // The live value named by "pref:" + page titles and a name, separated
    // by ":" (source texts, translated before the search); null when
    // there is no global manager or no such value preference. At most
    // kMaxReferenceParts parts follow the prefix.
    static UValue* findValueByReference(const char16_t* reference);
    static constexpr std::int32_t kMaxReferenceParts = 19;

private:
    GPreferenceValue* findByCommandName(const String& name) const;

    std::shared_ptr<GPreferenceEntry> root;
    bool presetsEnabled = false;
    bool storeMarkedOnly = false;
    bool commandsEnabled = false;
};
