/*
 * Records the open panels and documents with their attributes and stacking order, and later brings
 * that arrangement back. Capturing has each window's factory write it into a state; restoring
 * looks the factories up again by the stored ID, recreates the windows, closes replaced ones and
 * stacks the result. The stacking list holds indices into the state list, front window first, so
 * it means something only beside the states it was made with. A layout travels as attributes or as
 * a versioned binary stream. A single window can be restored ahead of the rest, and the next full
 * restore then adopts it instead of creating another.
 */
#include "ui/shell/uwindowlayout.h"

#include "base/sharedref.h"
#include "base/upoint.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowfactory.h"
#include "ui/shell/uwindowmanager.h"

#include <algorithm>

MetaClass UWindowState::metaClassRecord("UWindowState", createObject<UWindowState>, nullptr,
                                        &CmObject::metaClassRecord);
MetaClass UWindowLayout::metaClassRecord("UWindowLayout", createObject<UWindowLayout>, nullptr,
                                         &CmObject::metaClassRecord);

namespace
{
// A point attribute of the set; false when there is none.
bool readPoint(FAttributes* set, const char* key, Point& out)
{
    // The output stays untouched when the attribute is missing; getRect relies on this for its
    // default size.
    SharedRef<CmObject> object(set->getObjectOfClass(key, "UPoint"));
    if (!object)
        return false;
    out = *static_cast<UPoint*>(object.get());
    return true;
}

// The desktop's panels, then its documents, each front to back.
std::vector<UWindow*> panelsThenDocuments(UDesktop& desktop)
{
    std::vector<UWindow*> windows;
    // One pass per type keeps the desktop's order within each group. Windows of other types, such
    // as modal dialogs, are left out and so are neither captured nor closed by a layout.
    for (std::int32_t type : {UWindow::kPanel, UWindow::kDocument})
        for (UWindow* window : desktop.getWindows())
            if (window->getWindowType() == type)
                windows.push_back(window);
    return windows;
}
// The platform activates the window; the desktop's order follows at once,
// so that the next window brought forward lands above it whatever the
// platform reports back meanwhile.
void bringToFront(UDesktop& desktop, UWindow* window)
{
    window->toFront();
    desktop.moveToFront(window);
}
} // namespace

// ---- UWindowState ----

UWindowState::UWindowState(const char* id) : factoryID(id ? id : "") {}

// The attributes are cloned, because each state releases its own set in the destructor and rewinds
// it when reading.
UWindowState::UWindowState(const UWindowState& other) : CmObject(other), factoryID(other.factoryID)
{
    if (other.state)
        state = static_cast<FAttributes*>(other.state->clone());
}

UWindowState::~UWindowState()
{
    if (state)
        state->release();
}

bool UWindowState::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("Factory ID", factoryID, true);
    // The set receives a clone, so later changes to this state do not reach what was stored.
    if (state)
        attributes->setObject("State", state->clone(), true);
    return true;
}

// Entries missing from the set leave the present ID and attributes as they are.
bool UWindowState::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    String id;
    if (attributes->getString("Factory ID", id))
        factoryID = id;
    if (FAttributes* stored = attributes->getAttributes("State"))
    {
        if (state)
            state->release();
        state = static_cast<FAttributes*>(stored->clone());
    }
    return true;
}

// Reads the older form: an ID, a byte count and that many bytes, which are read only to move the
// stream past them. With a count of 40, 40 bytes are dropped; with 0, reading ends after the
// count. No attributes result, so a fresh state read this way knows its factory ID but
// createWindow returns null for it.
bool UWindowState::readLegacyBinary(FStreamer& streamer)
{
    String id;
    std::int32_t length = 0;
    // The count is checked before it sizes the buffer, so a negative or oversized one fails
    // without an allocation.
    if (!id.read(streamer) || !streamer.readInt32(length) || length < 0 || length > kMaxLegacyBytes)
        return false;
    factoryID = id;
    std::vector<char> skipped(static_cast<std::size_t>(length));
    return length == 0 || streamer.readRaw(skipped.data(), length) == length;
}

bool UWindowState::capture(UWindowFactory* factory, UWindow* window, std::int32_t mode)
{
    if (!factory)
        return false;
    // An existing set is emptied first, so attributes of an earlier capture cannot mix with the
    // new ones.
    if (state)
        state->removeAll();
    else
        state = new FAttributes;
    return factory->storeAttributes(window, state, mode);
}

bool UWindowState::restoreInto(UWindow* window)
{
    UWindowFactory* factory = UWindowManager::instance()->findFactoryByID(factoryID.text8());
    if (!factory || !state)
        return false;
    // Lists in a set are read from a moving position. Rewinding lets the same state be restored
    // more than once.
    state->rewindAll();
    return factory->restoreAttributes(window, state);
}

// Returns null when no factory is registered under the stored ID or the state has no attributes;
// restore then passes over this state.
UWindow* UWindowState::createWindow(std::int32_t mode)
{
    UWindowFactory* factory = UWindowManager::instance()->findFactoryByID(factoryID.text8());
    if (!factory || !state)
        return nullptr;
    state->rewindAll();
    return factory->createAndRestore(state, mode);
}

// Gives the stored place of the window without creating it. Minimized windows and those without a
// position have none. A position of (40, 30) without a stored size gives the rectangle from (40,
// 30) to (50, 40).
bool UWindowState::getRect(Rect& rect, FString& name) const
{
    if (!state)
        return false;
    std::int64_t minimized = 0;
    if (state->getInt64("Minimized", minimized) && minimized != 0)
        return false;
    name = factoryID;
    Point position;
    if (!readPoint(state, "Position", position))
        return false;
    Point size(10, 10);
    readPoint(state, "Size", size);
    rect = Rect(position.x, position.y, position.x + size.x, position.y + size.y);
    return true;
}

// ---- UWindowLayout ----

UWindowLayout::UWindowLayout()
{
    zOrder.reserve(10);
}

// The states are cloned one by one. The held window and state are not copied, since the held state
// points into the other layout's own list.
UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : CmObject(other), layoutID(other.layoutID), name(other.name), zOrder(other.zOrder), flags(other.flags),
      screenWidth(other.screenWidth), screenHeight(other.screenHeight)
{
    for (UWindowState* state : other.states)
        states.push_back(static_cast<UWindowState*>(state->clone()));
}

UWindowLayout::~UWindowLayout()
{
    removeStates();
}

void UWindowLayout::removeStates()
{
    // The held state is one of the states released below, so it must be forgotten along with them.
    // The stacking list is not touched here; callers that refill the states clear it themselves.
    forgetHeldWindow();
    for (UWindowState* state : states)
        state->release();
    states.clear();
}

// Both pointers are borrowed, without a reference of their own, and are set and cleared as a pair.
void UWindowLayout::forgetHeldWindow()
{
    heldWindow = nullptr;
    heldState = nullptr;
}

void UWindowLayout::setScreenSize(std::int32_t width, std::int32_t height)
{
    screenWidth = width;
    screenHeight = height;
}

UWindowState* UWindowLayout::getState(std::int32_t index) const
{
    return index >= 0 && index < countStates() ? states[static_cast<std::size_t>(index)] : nullptr;
}

bool UWindowLayout::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("Name", name, true);
    // The entries below are appended, so a list left in the set from an earlier store has to go
    // first. The same holds for the stacking list.
    attributes->removeAttribute("Window States");
    for (UWindowState* state : states)
    {
        auto* set = new FAttributes;
        state->storeAttributes(set);
        // The new set is handed over to the list and not released here.
        attributes->appendSubAttributes("Window States", set);
    }
    attributes->removeAttribute("Z-Order");
    for (std::int32_t index : zOrder)
        attributes->appendInt("Z-Order", index);
    // Sizes are written only when known. Reading gives 0 for a missing size, which switches
    // scaling off in restore.
    if (screenWidth > 0)
        attributes->setInt64("ScreenWidth", screenWidth);
    if (screenHeight > 0)
        attributes->setInt64("ScreenHeight", screenHeight);
    if (isLocked())
        attributes->setInt64("Locked", 1);
    attributes->setInt64("ID", layoutID);
    return true;
}

bool UWindowLayout::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    String text;
    if (attributes->getString("Name", text))
        name = text;
    removeStates();
    attributes->rewindList("Window States");
    while (FAttributes* set = attributes->nextSubAttributes("Window States"))
    {
        auto* state = new UWindowState;
        state->restoreAttributes(set);
        // Each set from the iteration comes with a reference that the loop has to give back; the
        // state has cloned what it needs by then.
        set->release();
        states.push_back(state);
    }
    zOrder.clear();
    attributes->rewindList("Z-Order");
    std::int64_t index = 0;
    while (attributes->nextInt("Z-Order", index))
        zOrder.push_back(static_cast<std::int32_t>(index));
    std::int64_t value = 0;
    screenWidth = attributes->getInt64("ScreenWidth", value) ? static_cast<std::int32_t>(value) : 0;
    screenHeight = attributes->getInt64("ScreenHeight", value) ? static_cast<std::int32_t>(value) : 0;
    setFlag(kLocked, attributes->getInt64("Locked", value) && value > 0);
    if (attributes->getInt64("ID", value))
        layoutID = static_cast<std::int32_t>(value);
    // restore refuses a layout without this flag, so one read from attributes counts as captured.
    setFlag(kCaptured, true);
    return true;
}

// Reads the stream forms by version. States are attribute sets from version 4 on and the older
// form before that. Version 0 ends after the states, version 1 adds the stacking list, version 2
// the flags and version 5 the screen size. Version 3 alone has an extra 16-bit value after the
// version number, which is read past.
bool UWindowLayout::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t version = 0;
    if (!stream || !stream->readInt32(version))
        return false;
    std::int16_t byteOrder = 0;
    if (version == 3 && !stream->readInt16(byteOrder))
        return false;
    String text;
    std::int32_t count = 0;
    // Everything up to here goes into local variables, so a bad header leaves the layout
    // unchanged. Later failures return false with the old content already gone.
    if (!text.read(*stream) || !stream->readInt32(count) || count < 0 || count > kMaxBinaryStates)
        return false;
    name = text;
    removeStates();
    zOrder.clear();
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* state = new UWindowState;
        // Added to the list before it is read, so that removeStates releases it even if reading
        // fails halfway.
        states.push_back(state);
        if (version >= 4)
        {
            SharedRef<FAttributes> set(new FAttributes);
            if (!set->readBinary(archive))
                return false;
            state->restoreAttributes(set.get());
        }
        else if (!state->readLegacyBinary(*stream))
            return false;
    }
    if (version == 0)
        return true;
    std::int32_t entries = 0;
    // There can be no more stacking entries than states. The range of each index is checked when
    // restore uses it.
    if (!stream->readInt32(entries) || entries < 0 || entries > count)
        return false;
    for (std::int32_t i = 0; i < entries; ++i)
    {
        std::int32_t index = 0;
        if (!stream->readInt32(index))
            return false;
        zOrder.push_back(index);
    }
    // Version 1 carries no flags, so the layout is marked as captured here; later versions bring
    // the flag in the stored value.
    if (version == 1)
        setFlag(kCaptured, true);
    else if (!stream->readInt16(flags))
        return false;
    if (version >= 5)
        return stream->readInt32(screenWidth) && stream->readInt32(screenHeight);
    return true;
}

// Must write the fields in the order readBinary expects for kBinaryVersion. As states go out as
// attribute sets and the screen size comes last, that number has to be at least 5.
bool UWindowLayout::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt32(kBinaryVersion) || !name.write(*stream) ||
        !stream->writeInt32(countStates()))
        return false;
    for (UWindowState* state : states)
    {
        SharedRef<FAttributes> set(new FAttributes);
        if (!state->storeAttributes(set.get()) || !set->writeBinary(archive))
            return false;
    }
    if (!stream->writeInt32(static_cast<std::int32_t>(zOrder.size())))
        return false;
    for (const std::int32_t index : zOrder)
        if (!stream->writeInt32(index))
            return false;
    return stream->writeInt16(flags) && stream->writeInt32(screenWidth) && stream->writeInt32(screenHeight);
}

bool UWindowLayout::capture(std::int32_t mode)
{
    UDesktop* desktop = UDesktop::get();
    UWindowManager* manager = UWindowManager::instance();
    if (!desktop)
        return false;
    // Without this manager flag the screen size already in the layout is kept.
    if (manager->hasFlag(UWindowManager::kCaptureScreenSize))
    {
        const Rect screen = desktop->getScreenRect();
        setScreenSize(screen.width(), screen.height());
    }
    removeStates();
    setFlag(kCaptured, true);

    struct Pair
    {
        UWindow* window;
        UWindowFactory* factory;
    };
    std::vector<Pair> pairs;
    // Keeps the front-to-back order while the pairs are reordered below; the stacking list is
    // built from it at the end.
    std::vector<UWindow*> collected;
    for (UWindow* window : panelsThenDocuments(*desktop))
        if (UWindowFactory* factory = manager->findFactoryForWindow(window))
        {
            pairs.push_back({window, factory});
            collected.push_back(window);
        }

    // Parents before their children: a child whose parent comes later moves
    // to the end until none does. Each move puts a child after a parent that
    // stood after it, so cycles cannot arise from a tree of windows; the
    // bound keeps a broken tree from looping.
    auto indexOf = [&pairs](UWindow* window)
    {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].window == window)
                return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(-1);
    };
    // Take A, B, C where A is a child of C: A stands at 0 and C at 2, so A moves to the end,
    // giving B, C, A. The next round moves nothing and the loop stops, well within the bound of 10
    // rounds for three windows.
    for (std::size_t rounds = 0; rounds < pairs.size() * pairs.size() + 1; ++rounds)
    {
        bool moved = false;
        for (std::size_t i = 0; i < pairs.size() && !moved; ++i)
        {
            UWindow* parent = pairs[i].window->getParentWindow();
            // A parent that is not being captured has index -1, which is never greater than i, so
            // its child stays in place.
            if (parent && parent != desktop && indexOf(parent) > static_cast<std::ptrdiff_t>(i))
            {
                Pair child = pairs[i];
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
                pairs.push_back(child);
                moved = true;
            }
        }
        if (!moved)
            break;
    }

    std::vector<UWindow*> captured;
    for (const Pair& pair : pairs)
    {
        const char* id = pair.factory->getWindowClassName();
        // The ID is the only way back to the factory on restoring, so a window whose factory has
        // none is left out.
        if (!id || !*id)
            continue;
        auto* state = new UWindowState(id);
        if (state->capture(pair.factory, pair.window, mode))
        {
            // Both lists grow together, so a window's place in the captured list is also the index
            // of its state. A failed capture leaves no gap.
            states.push_back(state);
            captured.push_back(pair.window);
        }
        else
            state->release();
    }
    zOrder.clear();
    // With A, B, C front to back and states stored as B, C, A, the stacking list becomes 2, 0, 1.
    // Windows that were not captured get no entry.
    for (UWindow* window : collected)
    {
        auto found = std::find(captured.begin(), captured.end(), window);
        if (found != captured.end())
            zOrder.push_back(static_cast<std::int32_t>(found - captured.begin()));
    }
    return true;
}

bool UWindowLayout::restore(std::int32_t mode)
{
    UDesktop* desktop = UDesktop::get();
    // The restoring flag also stops a nested restore, which could otherwise start while windows
    // are being created or closed. The held window is dropped on refusal, so it does not linger
    // for a later call.
    if (!desktop || !hasFlag(kCaptured) || (desktop->getWindowFlags() & UDesktop::kRestoringLayout))
    {
        forgetHeldWindow();
        return false;
    }
    UWindowManager* manager = UWindowManager::instance();
    const bool frameExists = (desktop->getWindowFlags() & UDesktop::kFrameWindowExists) != 0;

    const Rect screen = desktop->getScreenRect();
    bool scaled = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // Scaling starts as soon as the present screen is smaller in one direction, and both factors
    // are then computed. On a screen at least as large in both directions the stored places are
    // used unchanged.
    if (screenWidth > 0 && screenHeight > 0 && (screen.width() < screenWidth || screen.height() < screenHeight))
    {
        scaled = true;
        scaleX = static_cast<double>(screen.width()) / screenWidth;
        scaleY = static_cast<double>(screen.height()) / screenHeight;
    }

    // Collected before anything is created, so the new windows are not among them. Windows without
    // a factory, or whose factory does not accept them for this mode, stay open, as does the held
    // window.
    std::vector<UWindow*> toClose;
    for (UWindow* window : panelsThenDocuments(*desktop))
    {
        if (window == heldWindow)
            continue;
        if (frameExists && window->isMaximized())
            window->setMaximizedState(false);
        UWindowFactory* factory = manager->findFactoryForWindow(window);
        if (factory && factory->acceptsWindow(window, mode))
            toClose.push_back(window);
    }

    desktop->setDesktopFlag(UDesktop::kRestoringLayout, true);
    std::vector<UWindow*> restored;
    for (UWindowState* state : states)
    {
        UWindow* window = nullptr;
        // The window that restoreWindow has already filled stands in for its state, so no second
        // one is created. It is used once and then forgotten.
        if (heldState && state == heldState)
        {
            window = heldWindow;
            forgetHeldWindow();
        }
        else
            window = state->createWindow(mode);
        if (!window)
            continue;
        if (scaled)
            placeScaled(window, state, scaleX, scaleY);
        restored.push_back(window);
        // If createWindow hands back a window that was open before, it must come off this list or
        // it would be closed below.
        toClose.erase(std::remove(toClose.begin(), toClose.end(), window), toClose.end());
    }
    forgetHeldWindow();

    for (UWindow* window : toClose)
        if (desktop->containsWindow(window))
            window->close();

    std::vector<UWindow*> ordered;
    // Without a stacking list, as in version 0 streams, the order of the states serves as front to
    // back.
    if (zOrder.empty())
        ordered = restored;
    else
        for (std::int32_t index : zOrder)
            if (index >= 0 && static_cast<std::size_t>(index) < restored.size())
                ordered.push_back(restored[static_cast<std::size_t>(index)]);
    std::vector<UWindow*> panels;
    std::vector<UWindow*> documents;
    for (UWindow* window : ordered)
    {
        // Minimized windows keep their state and are not raised.
        if (!desktop->containsWindow(window) || window->isMinimized())
            continue;
        (window->isTypeOf("UPanel", true) ? panels : documents).push_back(window);
    }
    UWindow* toMaximize = nullptr;
    // Raised from back to front: of documents D1 and D2, with D1 in front, D2 is raised first and
    // D1 lands above it. The panels follow afterwards and so end up above all documents.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
    {
        if (!desktop->containsWindow(*it))
            continue;
        // The pending mark is taken from each document. The last one assigned is the frontmost,
        // and only that one is maximized at the end.
        if ((*it)->takeMaximizePending())
            toMaximize = *it;
        bringToFront(*desktop, *it);
    }
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (desktop->containsWindow(*it))
            bringToFront(*desktop, *it);

    desktop->setDesktopFlag(UDesktop::kRestoringLayout, false);
    // Maximizing waits until stacking is finished and the restoring flag is cleared.
    if (frameExists && toMaximize && desktop->containsWindow(toMaximize))
        toMaximize->setMaximizedState(true);
    return true;
}

// Restores one open window from the first state with its factory's ID. On success the pair stays
// held, so that the next restore uses this window for that state and neither closes nor duplicates
// it.
bool UWindowLayout::restoreWindow(std::int32_t /*mode*/, UWindow* window)
{
    UDesktop* desktop = UDesktop::get();
    UWindowFactory* factory = UWindowManager::instance()->findFactoryForWindow(window);
    forgetHeldWindow();
    if (!desktop || !factory)
        return false;
    const char* id = factory->getWindowClassName();
    for (UWindowState* state : states)
        if (id && state->getFactoryID().equals8(id))
        {
            heldState = state;
            heldWindow = window;
            break;
        }
    if (!heldState)
        return false;
    desktop->setDesktopFlag(UDesktop::kRestoringLayout, true);
    const bool restored = heldState->restoreInto(window);
    if (restored && !window->isMinimized())
        window->toFront();
    desktop->setDesktopFlag(UDesktop::kRestoringLayout, false);
    // A window that could not be restored must not be adopted later, so restore will treat it like
    // the others.
    if (!restored)
        forgetHeldWindow();
    return restored;
}

// Moves the window to its stored position times the factors, cutting off fractions: at 0.5, (301,
// 90) becomes (150, 45). A state without a usable rectangle leaves the window where it is.
void UWindowLayout::placeScaled(UWindow* window, UWindowState* state, double scaleX, double scaleY)
{
    Rect rect;
    FString name;
    if (!window || !state || !state->getRect(rect, name))
        return;
    window->setPosition(Point(static_cast<std::int32_t>(rect.left * scaleX),
                              static_cast<std::int32_t>(rect.top * scaleY)));
    // The size is scaled from the window's present size, not the stored rectangle, whose size may
    // only be the default. At 0.5, 400 by 300 becomes 200 by 150. Windows of fixed size are only
    // moved.
    if (window->hasStyle(UWindow::kSizable))
    {
        Point size;
        window->getSize(size);
        window->setSize(Point(static_cast<std::int32_t>(size.x * scaleX), static_cast<std::int32_t>(size.y * scaleY)));
    }
}

// False for an index out of range as well as for a state without a rectangle.
bool UWindowLayout::getStateRect(std::int32_t index, Rect& rect, FString& name) const
{
    UWindowState* state = getState(index);
    return state && state->getRect(rect, name);
}
