/*
 * Holds the tree of pages and preferences that the manager fills and the editor shows. Deleting an
 * entry deletes everything below it, so the tree goes with its root.
 */
#include "editing/commands/gpreferenceentry.h"

#include "editing/commands/gpreference.h"

GPreferenceEntry::GPreferenceEntry(const char16_t* pageTitle) : title(pageTitle) {}

GPreferenceEntry::GPreferenceEntry(GPreference* entryPreference) : preference(entryPreference) {}

GPreferenceEntry::~GPreferenceEntry()
{
    for (GPreferenceEntry* entry : entries)
        delete entry;
    // Gives back one reference, so a preference that others still hold outlives its entry.
    if (preference)
        preference->release();
}

const String& GPreferenceEntry::getTitle() const
{
    return preference ? preference->getName() : title;
}

GPreferenceEntry* GPreferenceEntry::add(GPreferenceEntry* entry)
{
    entries.push_back(entry);
    return entry;
}

GPreferenceEntry* GPreferenceEntry::findEntry(const char16_t* wanted) const
{
    for (GPreferenceEntry* entry : entries)
        if (entry->getTitle().equals16(wanted))
            return entry;
    return nullptr;
}

void GPreferenceEntry::forEachPreference(const std::function<void(GPreference*)>& visit) const
{
    for (GPreferenceEntry* entry : entries)
    {
        // A preference is visited before those below it; pages are just passed through.
        if (entry->preference)
            visit(entry->preference);
        entry->forEachPreference(visit);
    }
}
