/*
 * Implements what editing tools share: a list of tagged options with a current one, the cursor and
 * icon derived from it, and a palette showing the list. A choice runs through setOption(), which
 * stores the tag and then tells dependents, the editor and the palette in that order. Tool and
 * palette point at each other, so closeOptionsPanel() and updateFrom() both cut that link. The
 * free functions at the end work on key assignments in the global modifier pool, independent of a
 * tool.
 */
#include "editing/trees/gtool.h"

#include "base/fmessage.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifiers.h"
#include "editing/trees/gmanipulator.h"
#include "editing/trees/gtoolpanel.h"
#include "editing/trees/gviewer.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ucursor.h"

#include <memory>

namespace
{
constexpr const char* kDragDropSet = "Drag & Drop";
constexpr const char* kSelectToolSet = "Select Tool";
// Indexed by cursor type, so 3 gives size-sw-ne. getCursor() does not read entry 0, and its upper
// bound of 5 has to grow with this table.
constexpr const char* kCursorNames[] = {nullptr,         "size-horizontal", "size-vertical",
                                        "size-sw-ne",    "size-nw-se",      "pencil"};

std::int32_t dragDropKeys(const char* action, std::int32_t fallback)
{
    // The fallback stands in for a missing set, not for an action the set leaves without keys.
    GEditModifiers* set = GEditModifierPool::global().findModifiers(kDragDropSet);
    return set ? set->getModifiers(action) : fallback;
}

// The editor must not be null. The message lives on the stack, so a receiver has to take what it
// needs during the call.
void sendToolConfigure(GViewer* editor, GTool* tool, std::int32_t tag)
{
    FMessage message("ToolConfigure");
    message.setInt("OptionTag", tag);
    message.setObject("Tool", tool, false);
    editor->receiveMessage(&message);
}
} // namespace

// ---- GToolOption ----

GToolOption::GToolOption(const char16_t* name, std::int32_t tag, UBitmap* icon, UCursor* cursor)
    : name(name ? name : u""), tag(tag), icon(icon), cursor(cursor)
{
    if (icon)
        icon->addRef();
    if (cursor)
        cursor->addRef();
}

GToolOption::GToolOption(const GToolOption& other)
    : CmObject(other), name(other.name), tag(other.tag), icon(other.icon), cursor(other.cursor)
{
    // The copy shares icon and cursor with its source and needs references of its own, as both
    // destructors release them.
    if (icon)
        icon->addRef();
    if (cursor)
        cursor->addRef();
}

GToolOption::~GToolOption()
{
    if (icon)
        icon->release();
    if (cursor)
        cursor->release();
}

// ---- GTool ----

GTool::GTool(GViewer* editor) : editor(editor)
{
    options.setOwnership(CmContainer::kOwning);
}

GTool::GTool(const GTool& other)
    : CmObject(other), flags(other.flags), crossHairByDefault(other.crossHairByDefault),
      crossHairByUser(other.crossHairByUser), currentOption(other.currentOption), cursorType(other.cursorType),
      selectionKinds(other.selectionKinds)
{
    // The copy owns its options too, hence new objects instead of shared pointers. The current
    // option carries over by tag and so finds its copy.
    options.setOwnership(CmContainer::kOwning);
    std::unique_ptr<CmIterator> it(other.options.newIterator());
    while (!it->isDone())
        options.add(new GToolOption(*static_cast<GToolOption*>(it->next())));
}

GTool::~GTool()
{
    // The palette stores the tool without taking a reference, so it must not be left pointing at a
    // destroyed one.
    closeOptionsPanel();
}

void GTool::openOptionsPanel(CmObject* listener)
{
    if (optionsPanel || options.isEmpty())
        return;
    optionsPanel = new GToolPanel(this, listener);
    // Lets message 2 reach updateFrom() when the palette goes away on its own.
    optionsPanel->addDependent(this);
    optionsPanel->show();
}

void GTool::refreshOptionsPanel(bool select)
{
    if (optionsPanel)
        optionsPanel->selectCurrentOption(select);
}

void GTool::closeOptionsPanel()
{
    if (!optionsPanel)
        return;
    // The pointer is cleared and the dependency cut before close(), so that whatever close()
    // announces does not come back to this tool.
    GToolPanel* panel = optionsPanel;
    optionsPanel = nullptr;
    panel->removeDependent(this);
    panel->close();
}

void GTool::updateFrom(CmObject* changed, std::int32_t message)
{
    // The palette goes away.
    if (optionsPanel && changed == optionsPanel && message == 2)
    {
        // Forgets the palette without closing it, as it is already going; a pointer left behind
        // would be used by the next setOption().
        optionsPanel->removeDependent(this);
        optionsPanel = nullptr;
        return;
    }
    CmObject::updateFrom(changed, message);
}

GManipulator* GTool::createManipulator(GViewer*, const Point&)
{
    return nullptr;
}

bool GTool::finishManipulation(GManipulator* manipulator)
{
    return manipulator && manipulator->perform();
}

void GTool::setEditor(GViewer* newEditor)
{
    editor = newEditor;
    // setOption() told just the editor of that moment, so a new one has to hear the standing
    // choice. -1 stands for no option.
    if (editor && currentOption != -1)
        sendToolConfigure(editor, this, currentOption);
}

UCursor* GTool::getCursor(const Point&)
{
    // A fixed type wins over the option's cursor; values outside 1 to 5 fall through to the
    // current option.
    if (cursorType > 0 && cursorType <= 5)
        return UCursor::getCursor(kCursorNames[cursorType]);
    if (currentOption < 0)
        return nullptr;
    std::unique_ptr<CmIterator> it(options.newIterator());
    while (!it->isDone())
        if (auto* option = static_cast<GToolOption*>(it->next()); option->getTag() == currentOption)
            return option->getCursor();
    return nullptr;
}

UBitmap* GTool::getIcon()
{
    const std::int32_t index = getOptionIndex();
    GToolOption* option = index >= 0 ? getOptionAt(index) : nullptr;
    return option ? option->getIcon() : nullptr;
}

void GTool::setOption(std::int32_t tag)
{
    // Stored before changed(1), because dependents such as GToolButton read the option back in
    // updateFrom(). The tag is not checked; one that no option has makes getOptionIndex() return
    // -1.
    currentOption = tag;
    changed(1);
    if (editor)
        sendToolConfigure(editor, this, tag);
    if (optionsPanel)
        optionsPanel->selectCurrentOption(true);
}

void GTool::addOption(const char16_t* name, std::int32_t tag, UBitmap* icon, UCursor* cursor)
{
    // The first option becomes current silently: neither dependents nor the editor are told.
    if (options.isEmpty())
        currentOption = tag;
    options.add(new GToolOption(name, tag, icon, cursor));
}

void GTool::setOptionAt(std::int32_t index)
{
    if (GToolOption* option = getOptionAt(index))
        setOption(option->getTag());
}

std::int32_t GTool::getOptionIndex() const
{
    // With duplicate tags the first option in the list wins.
    for (std::int32_t i = 0; i < options.count(); ++i)
        if (static_cast<GToolOption*>(options.at(i))->getTag() == currentOption)
            return i;
    return -1;
}

GToolOption* GTool::getOptionAt(std::int32_t index) const
{
    return static_cast<GToolOption*>(options.at(index));
}

bool GTool::findOption(const char16_t* name, std::int32_t tag) const
{
    for (std::int32_t i = 0; i < options.count(); ++i)
    {
        auto* option = static_cast<GToolOption*>(options.at(i));
        // A null name is compared as an empty string, the form in which the option's constructor
        // stores it.
        if (option->getTag() == tag && option->getName().equals16(name ? name : u""))
            return true;
    }
    return false;
}

bool GTool::setCursorType(std::int32_t type)
{
    if (type == cursorType)
        return false;
    cursorType = type;
    return true;
}

// ---- Edit modifiers ----

void registerDragDropModifiers(std::int32_t copy, std::int32_t sharedCopy, std::int32_t constraint)
{
    // Builds a new set at each call, unlike registerSelectToolModifier(), which extends an
    // existing one.
    auto* set = new GEditModifiers(kDragDropSet);
    set->setModifiers("Copy", copy);
    set->setModifiers("Shared Copy", sharedCopy);
    set->setModifiers("Constraint Direction", constraint);
    GEditModifierPool::global().addModifiers(set);
}

void registerSelectToolModifier(const char* action, std::int32_t keys)
{
    GEditModifierPool& pool = GEditModifierPool::global();
    GEditModifiers* set = pool.findModifiers(kSelectToolSet);
    if (!set)
    {
        set = new GEditModifiers(kSelectToolSet);
        pool.addModifiers(set);
    }
    set->setModifiers(action, keys);
}

bool isSelectToolModifierDown(const char* action, std::int32_t keysDown)
{
    GEditModifiers* set = GEditModifierPool::global().findModifiers(kSelectToolSet);
    const std::int32_t keys = set ? set->getModifiers(action) : 0;
    // With keys 4 assigned and 6 down the answer is false. Without the test for 0, an action
    // without keys would match when no key is down.
    return keys != 0 && keys == keysDown;
}

std::int32_t getCopyModifiers()
{
    return dragDropKeys("Copy", 2);
}

std::int32_t getSharedCopyModifiers()
{
    return dragDropKeys("Shared Copy", 3);
}

std::int32_t getConstraintModifiers()
{
    return dragDropKeys("Constraint Direction", 4);
}
