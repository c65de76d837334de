#pragma once

// StringListWindow: the object behind IStringListWindow. open makes a
// document window (500 by 500, titled, with a close button) holding one
// UStringList that fills it inside the scheme's margin and follows its size;
// the window is fitted onto the screen but not shown until show. Lines go
// into the list.
//
// The object keeps a reference of its own to the window and the list, so
// that a window the user closed leaves nothing dangling: the lines can still
// be written and counted, show answers as before open, and the next open
// makes a new window. Releasing
// the object closes the window when it is not visible; a visible window
// stays open and goes when the user closes it.
//
// Threads: main thread only.

#include "base/fobject.h"
#include "ui/shell/istringlistwindow.h"

class UDocWindow;
class UStringList;

class StringListWindow : public FObject, public IStringListWindow
{
public:
    static constexpr std::int32_t kWindowSize = 500;

    StringListWindow() = default;
    StringListWindow(const StringListWindow&) = delete;
    StringListWindow& operator=(const StringListWindow&) = delete;
    ~StringListWindow() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t open(const char16_t* title) override;
    std::int32_t show(bool visible) override;
    std::int32_t addLine(const char16_t* text) override;
    std::int32_t clear() override;
    std::int32_t getLineCount() override;

    // Borrowed; null before open.
    UDocWindow* getWindow() const { return window; }
    UStringList* getList() const { return list; }

private:
    // A window closes for good: one the user closed is shown no more.
    bool hasOpenWindow() const;
    // Lets go of the window and the list; closes the window unless it is
    // visible.
    void dropWindow();

    UDocWindow* window = nullptr; // counted
    UStringList* list = nullptr;  // counted
};
