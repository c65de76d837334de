#pragma once

// UWindowMenu: the "Window" menu of a menu bar (UMenuBar). Its fixed part
// (the commands of the category "Windows", "Windows...") comes first; the
// entries of the open windows follow, at most UMenuBar::kMostWindowEntries
// at once. Windows that do not fit wait in the overflow list and move up
// when a listed window goes. The bar keeps both lists in order; this class
// only holds them. Its class name stays "UMenu": to everyone else it is a
// menu like any other.
//
// Threads: main thread only.

#include "ui/shell/umenu.h"

#include <cstdint>
#include <vector>

class UWindow;

class UWindowMenu : public UMenu
{
public:
    UWindowMenu(const char16_t* title, std::uint32_t flags);
    // A copy has the items (copies of them) but no overflow windows: those
    // belong to the menu that lists the others.
    UWindowMenu(const UWindowMenu& other);

    CmObject* clone() const override { return new UWindowMenu(*this); }

    // Windows that did not fit, in listing order; not counted.
    std::vector<UWindow*>& getOverflow() { return overflow; }
    const std::vector<UWindow*>& getOverflow() const { return overflow; }
    // The number of items of the fixed part.
    std::int32_t getFirstWindowIndex() const { return firstWindowIndex; }
    void setFirstWindowIndex(std::int32_t index) { firstWindowIndex = index; }

private:
    std::vector<UWindow*> overflow;
    std::int32_t firstWindowIndex = 0;
};
