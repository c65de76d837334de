#pragma once

// PPortValue: the value behind a port chooser. Its number is the registry
// index (PPortRegistry) of the port that one of the program's own ports is,
// or should be, connected to; 0 means "Not Connected". It is a menu value in
// tag mode: the items of its menu carry port indexes as tags, so the number
// is a key and is not kept within a range, and its texts are the ports'
// display names.
//
// An option menu shows it through its own popup (IMenuPopupSelector): a
// matrix view (PPortSelectionDef) of the registered ports that pass the
// value's filter, sorted by type, sub-type, device and port, in one or two
// columns (the port, and the names of its current partners), the chosen one
// with a check mark and a port held exclusively by another connection in
// red, run modally by a popup selector (PPortPopupSelector). Choosing a row
// edits the value; whoever is the value's target connects the ports.
//
// The menu exists only between prepareMenu and releaseMenu (IOptionMenu);
// otherwise the value keeps just its number. Every value made by a
// constructor is in a process-wide list that the port registry tells of its
// changes (portsChanged) before its own clients.
//
// Threads: main thread only, like the registry and the views.

#include "ui/shell/umenuvalue.h"
#include "uploader/pportfilter.h"

#include <cstdint>
#include <vector>

class PPort;
class PPortPopupSelector;
class UMenuItem;
class UScheme;

class PPortValue : public UMenuValue
{
public:
    DECLARE_CLASS_NAMES(PPortValue, UMenuValue)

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

    // Notifications from other objects change nothing.
    void updateFrom(CmObject*, std::int32_t) override {}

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
    void prepareMenu() override;
    // Empties the menu.
    void releaseMenu() override;
    // Rows of the menu, counted through sub-menus; 0 outside prepareMenu
    // and releaseMenu.
    std::int32_t countMenuItems() const;
    // Null outside the menu.
    UMenuItem* getMenuItem(std::int32_t row) const;
    // A row that a choice may take: it exists and is not a separator.
    bool isChoosable(std::int32_t row) const;
    // The registered port a row names; null for "Not Connected",
    // separators, rows outside the menu and ports that went.
    PPort* portAtRow(std::int32_t row) const;
    // The row the popup starts on: the port the value names, else the
    // first port without connections, else 0.
    std::int32_t startingRow() const;

    // The popup's column widths for the menu: the ports (at least 100)
    // and, when some port has partners, their names.
    std::vector<std::int32_t> portColumns(UScheme* scheme) const;

    // Builds the menu and runs the popup (the modal window of a port popup
    // selector) below the point (window coordinates of the owner's window)
    // for the owner control, then empties the menu; true when a port or "Not
    // Connected" was chosen, which is set as an edit.
    bool runPopup(const Point& where, UView* owner) override;
    // Ends a running popup without a choice.
    void closePopup() override;
    // Borrowed; null when no popup runs.
    PPortPopupSelector* getRunningSelector() const { return selector; }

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
    // While runPopup runs; not counted.
    PPortPopupSelector* selector = nullptr;
    bool live = false;
};
