#pragma once

// PPortValue: the value behind a port chooser. Its number is the registry
// index (PPortRegistry) of the port that one of the program's own ports is,
// or should be, connected to; 0 means "Not Connected". It does not keep
// its number within a range: the number is a key, and its texts are the
// ports' display names.
//
// An option menu shows it through its own popup (IMenuPopupSelector): the
// registered ports that pass the value's filter, sorted by type, sub-type,
// device and port, in one or two columns (the port, and the names of its
// current partners), the chosen one with a check mark and a port held
// exclusively by another connection in red. Choosing a row edits the value;
// whoever is the value's target connects the ports.
//
// The menu (the popup's rows) exists only between prepareMenu and
// releaseMenu; otherwise the value keeps just its number. Every value made
// by a constructor is in a process-wide list that the port registry tells
// of its changes (portsChanged) before its own clients.
//
// Threads: main thread only, like the registry and the views.

#include "ui/values/imenupopupselector.h"
#include "ui/values/uintvalue.h"
#include "uploader/pportfilter.h"

#include <cstdint>
#include <vector>

class PPort;
class PPortSelectionPopup;
class UFont;
class UScheme;

class PPortValue : public UIntValue, public IMenuPopupSelector
{
public:
    DECLARE_CLASS_NAMES(PPortValue, UIntValue)

    // One row of the menu: a port (its index as the tag), "Not Connected"
    // (tag 0) or a separator ("~-~", tag 0).
    struct MenuItem
    {
        String text;
        std::int32_t tag = 0;
        bool separator = false;
    };

    // Rows at most shown before the popup scrolls.
    static constexpr std::int32_t kMaxVisibleRows = 12;
    // Partners named in the second column before the rest are counted.
    static constexpr std::int32_t kNamedConnections = 3;

    // Holds the own port (null: none); copies the filter and adds "alias"
    // to its excluded sub-types; enters the list of live port values.
    PPortValue(PPort* ownPort, const PPortFilter& filter);
    // The same own port (with its own reference) and a copy of the filter;
    // not in the list of live values, so the registry does not tell it.
    PPortValue(const PPortValue& other);
    ~PPortValue() override;
    CmObject* clone() const override { return new PPortValue(*this); }

    // IMenuPopupSelector, then what a value answers.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
    // Notifications from other objects change nothing.
    void updateFrom(CmObject*, std::int32_t) override {}
    // The number is a key and is taken as it is.
    std::int32_t constrain(std::int32_t value) override { return value; }

    // Holds the port (null: none) and turns the filter to the opposite
    // direction; when the port is connected to a registered port, the value
    // becomes that port's index.
    void setOwnPort(PPort* port);
    PPort* getOwnPort() const { return ownPort; }
    const PPortFilter& getFilter() const { return filter; }

    // The port's display name; "Not Connected" for none.
    virtual void getPortText(PPort* port, String& out);
    virtual const char16_t* getNotConnectedText();
    // The text of the registered port with that index.
    void toStringAt(std::int32_t value, String& out) override;
    // With an own port, the text of the registered port it is connected
    // to; without, the text of the port the value names.
    void toString(String& out) override;

    // Builds the menu from the registered ports that pass the filter (and
    // the own port's current partner) and takes the range from its tags.
    virtual void prepareMenu();
    // Empties the menu.
    virtual void releaseMenu();
    bool hasMenu() const { return menuPrepared; }
    std::int32_t countMenuItems() const { return static_cast<std::int32_t>(menu.size()); }
    // Null outside the menu.
    const MenuItem* getMenuItem(std::int32_t row) const;
    // The registered port a row names; null for "Not Connected",
    // separators, rows outside the menu and ports that went.
    PPort* portAtRow(std::int32_t row) const;
    // The row the popup starts on: the port the value names, else the
    // first port without connections, else 0.
    std::int32_t startingRow() const;

    // The popup's column widths for the menu: the ports (at least 100)
    // and, when some port has partners, their names.
    std::vector<std::int32_t> portColumns(UScheme* scheme) const;

    // Opens the popup in the owner's window; with the popup already open,
    // closes it instead (a second click on the menu) and answers false.
    bool runPopup(const Point& where, UView* owner) override;
    void closePopup() override;
    // Borrowed; null when no popup is open.
    PPortSelectionPopup* getOpenPopup() const { return popup; }
    // Called by the popup when it closes (keep: the value holds the closed
    // popup until the next opening, since it closes from inside its own
    // key and mouse handling, whose callers still hold it) or goes.
    void popupClosed(PPortSelectionPopup* closed, bool keep);

    // Called by the port registry for every notification it gives.
    static void portsChanged(PPort* changed, std::int32_t code);

    // "[ name ] " for each of the first three partners, then "(+n)..." for
    // the others; false (text untouched) without partners.
    static bool connectionsText(String& out, const PPort* port);
    // The menu's order: type, sub-type, device order, port index; the first
    // that tells the ports apart decides.
    static std::int32_t compareForMenu(const PPort* a, const PPort* b);
    // Direction, type, sub-type only: where the menu puts a separator.
    static bool startsNewGroup(const PPort* previous, const PPort* port);

private:
    // The registered port the own port is connected to, or null.
    PPort* connectedPort() const;
    // Follows the own port's connection after a registry change.
    void followConnection(PPort* changed, std::int32_t code);

    PPort* ownPort = nullptr;
    PPortFilter filter;
    std::vector<MenuItem> menu;
    bool menuPrepared = false;
    PPortSelectionPopup* popup = nullptr;
    // Counted; see popupClosed.
    PPortSelectionPopup* closedPopup = nullptr;
    bool live = false;
};
