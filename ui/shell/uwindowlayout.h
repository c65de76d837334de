#pragma once

// Window layouts: a snapshot of the open panels and document windows, each
// as a UWindowState (the ID of the factory that makes the window again and
// the window's own stored attributes), with their front-to-back order and
// the screen size at the time. Capturing asks each window's factory to
// store the window; restoring closes the windows the layout does not hold,
// makes or reuses those it holds, places them (scaled down when the screen
// became smaller) and restacks them, documents below panels.
//
// Attribute form (the "Window Layouts" file, projects): "Name",
// "Window States" (one set per state: "Factory ID", "State"), "Z-Order",
// "ScreenWidth", "ScreenHeight" (only when known), "Locked" (only when
// locked), "ID".
//
// Binary form (written as version 5): int32 version, the name, int32 state
// count, each state's attribute form in the binary attribute format, int32
// Z-order count and entries, int16 flags, int32 screen width and height.
// Older versions are read too: before 4 a state is its factory ID and a
// block of old window data, which is skipped, so such a state restores no
// window; version 3 puts an int16 byte order before the name, version 1
// has no flags (the layout counts as captured), version 0 ends after the
// states, and screen sizes came with 5.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/urect.h"

#include <cstdint>
#include <vector>

class FAttributes;
class FObjectArchive;
class FStreamer;
class UWindow;
class UWindowFactory;

class UWindowState : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UWindowState, CmObject)

    explicit UWindowState(const char* factoryID = "");
    UWindowState(const UWindowState& other);
    ~UWindowState() override;
    UWindowState& operator=(const UWindowState&) = delete;

    CmObject* clone() const override { return new UWindowState(*this); }
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // The old binary form: the factory ID and a block of at most
    // kMaxLegacyBytes of window data, which nothing reads any more and is
    // skipped. There is no writer.
    bool readLegacyBinary(FStreamer& streamer);
    static constexpr std::int32_t kMaxLegacyBytes = 0xFFFFF;

    // Empties the state attributes and lets the factory store the window.
    bool capture(UWindowFactory* factory, UWindow* window, std::int32_t mode);
    // Gives the stored attributes to the window through its factory.
    bool restoreInto(UWindow* window);
    // Makes the window through its factory; null without factory or
    // attributes.
    UWindow* createWindow(std::int32_t mode);
    // The stored place ("Position", "Size" or 10 x 10) and the factory ID;
    // false without attributes, without "Position" or for a minimized window.
    bool getRect(Rect& rect, FString& name) const;

    const FString& getFactoryID() const { return factoryID; }
    FAttributes* getState() const { return state; }

private:
    FString factoryID;
    // Counted; null until captured or read.
    FAttributes* state = nullptr;
};

class UWindowLayout : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UWindowLayout, CmObject)

    // Flags.
    static constexpr std::int16_t kCaptured = 0x2;
    static constexpr std::int16_t kWorkspace = 0x4;
    static constexpr std::int16_t kLocked = 0x8;

    UWindowLayout();
    UWindowLayout(const UWindowLayout& other);
    ~UWindowLayout() override;
    UWindowLayout& operator=(const UWindowLayout&) = delete;

    CmObject* clone() const override { return new UWindowLayout(*this); }
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // False on a short or damaged stream, more than kMaxBinaryStates states,
    // or more Z-order entries than states.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    static constexpr std::int32_t kBinaryVersion = 5;
    static constexpr std::int32_t kMaxBinaryStates = 1000;

    bool capture(std::int32_t mode);
    bool restore(std::int32_t mode);
    // Restores the state of the window's factory into the given window and
    // keeps both for the next restore, which then leaves that window in place.
    bool restoreWindow(std::int32_t mode, UWindow* window);
    static void placeScaled(UWindow* window, UWindowState* state, double scaleX, double scaleY);
    bool getStateRect(std::int32_t index, Rect& rect, FString& name) const;

    const FString& getName() const { return name; }
    void setName(const char16_t* text) { name = text ? text : u""; }
    std::int32_t getID() const { return layoutID; }
    void setID(std::int32_t id) { layoutID = id; }
    std::int16_t getFlags() const { return flags; }
    bool hasFlag(std::int16_t bit) const { return (flags & bit) != 0; }
    void setFlag(std::int16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool isLocked() const { return hasFlag(kLocked); }
    std::int32_t getScreenWidth() const { return screenWidth; }
    std::int32_t getScreenHeight() const { return screenHeight; }
    void setScreenSize(std::int32_t width, std::int32_t height);
    std::int32_t countStates() const { return static_cast<std::int32_t>(states.size()); }
    UWindowState* getState(std::int32_t index) const;
    const std::vector<std::int32_t>& getZOrder() const { return zOrder; }

private:
    void removeStates();
    void forgetHeldWindow();

    std::int32_t layoutID = -1;
    FString name;
    // Owned, in capture order.
    std::vector<UWindowState*> states;
    // Indexes into the states, front-most first.
    std::vector<std::int32_t> zOrder;
    std::int16_t flags = 0;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    // Set by restoreWindow for the next restore; not counted.
    UWindow* heldWindow = nullptr;
    UWindowState* heldState = nullptr;
};
