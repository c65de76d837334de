#pragma once

// GTool: what a mouse press in an editing viewer (GViewer) means. The
// viewer asks its current tool for a manipulator (GManipulator) at every
// press, tells it the modifier keys and the mouse moves, and asks it for
// the cursor. An edit unit owns the tools offered in its viewers and hands
// each viewer its own clone of the current tool.
//
// A tool may carry options (GToolOption: a name, a tag, an icon and a
// cursor); the current option is chosen by tag. Every change of the option
// is announced (changed 1) and sent to the viewer as "ToolConfigure".
//
// The edit-modifier sets a tool reads ("Drag & Drop", "Select Tool") are
// kept by the global GEditModifierPool; the functions at the end look them
// up.
//
// Main thread only.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/point.h"

#include <cstdint>

class GManipulator;
class GToolPanel;
class GViewer;
class UBitmap;
class UCursor;

class GToolOption : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GToolOption, CmObject)

    // Icon and cursor are counted (null allowed).
    GToolOption(const char16_t* name, std::int32_t tag, UBitmap* icon, UCursor* cursor);
    GToolOption(const GToolOption& other);
    GToolOption& operator=(const GToolOption&) = delete;
    ~GToolOption() override;
    CmObject* clone() const override { return new GToolOption(*this); }

    const String& getName() const { return name; }
    std::int32_t getTag() const { return tag; }
    UBitmap* getIcon() const { return icon; }
    UCursor* getCursor() const { return cursor; }

private:
    String name;
    std::int32_t tag;
    UBitmap* icon;   // counted
    UCursor* cursor; // counted
};

class GTool : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GTool, CmObject)

    // Flags.
    static constexpr std::int32_t kSelects = 0x1;  // the select and size tools
    static constexpr std::int32_t kHidden = 0x2;   // left out of the collected tool lists
    static constexpr std::int32_t kPalette = 0x20; // its options open as a palette
    // Cursor types: 1 size-horizontal, 2 size-vertical, 3 size-sw-ne, 4
    // size-nw-se, 5 pencil; 0 the current option's cursor.
    static constexpr std::int32_t kOptionCursor = 0;

    explicit GTool(GViewer* editor = nullptr);
    // All but the modifiers, the editor and the options panel; the options
    // are copied.
    GTool(const GTool& other);
    GTool& operator=(const GTool&) = delete;
    ~GTool() override;

    // ---- Gestures ----
    // The manipulator for a press at the point of the view [null].
    [[nodiscard]] virtual GManipulator* createManipulator(GViewer* view, const Point& point);
    // [the manipulator's perform]
    virtual bool finishManipulation(GManipulator* manipulator);
    // The viewer that holds the tool (not counted); a new editor hears the
    // current option ("ToolConfigure") unless there is none.
    virtual void setEditor(GViewer* editor);
    virtual GViewer* getEditor() const { return editor; }
    // The mouse moved inside (true) or left (false) [nothing].
    virtual void mouseMoved(const Point&, bool) {}
    virtual UCursor* getCursor(const Point& point);
    // The icon of the current option; null.
    virtual UBitmap* getIcon();
    [[nodiscard]] virtual const char16_t* getTitle() const = 0;
    [[nodiscard]] virtual const char* getName() const = 0;
    virtual bool setSelectionKinds(std::int32_t mask)
    {
        selectionKinds = mask;
        return true;
    }
    std::int32_t getSelectionKinds() const { return selectionKinds; }
    virtual bool showsCrossHair() const { return crossHairByDefault || crossHairByUser; }
    virtual void setCrossHairByDefault(bool on) { crossHairByDefault = on; }
    virtual bool getCrossHairByUser() const { return crossHairByUser; }
    virtual void setCrossHairByUser(bool on) { crossHairByUser = on; }
    // Chooses the option by tag; announced and sent to the editor.
    virtual void setOption(std::int32_t tag);
    // Opens the options as a palette (GToolPanel) that tells the listener
    // of a choice; nothing when one is open or there are no options.
    virtual void openOptionsPanel(CmObject* listener);
    // The open palette shows the current option (select) or none.
    virtual void refreshOptionsPanel(bool select);
    // Closes the open palette.
    void closeOptionsPanel();
    GToolPanel* getOptionsPanel() const { return optionsPanel; }
    // The palette told of its end.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // ---- Options ----
    // The first option added becomes the current one.
    void addOption(const char16_t* name, std::int32_t tag, UBitmap* icon, UCursor* cursor);
    void setOptionAt(std::int32_t index);
    // -1 when no option has the current tag.
    std::int32_t getOptionIndex() const;
    std::int32_t countOptions() const { return options.count(); }
    GToolOption* getOptionAt(std::int32_t index) const;
    bool findOption(const char16_t* name, std::int32_t tag) const;
    std::int32_t getCurrentOption() const { return currentOption; }
    // False when unchanged.
    bool setCursorType(std::int32_t type);
    std::int32_t getCursorType() const { return cursorType; }

    // ---- State the viewer keeps ----
    std::int32_t getModifiers() const { return modifiers; }
    void setModifiers(std::int32_t value) { modifiers = value; }
    std::int32_t getFlags() const { return flags; }
    void setFlags(std::int32_t value) { flags = value; }

protected:
    std::int32_t modifiers = 0;
    std::int32_t flags = 0;
    bool crossHairByDefault = false;
    bool crossHairByUser = false;
    GViewer* editor = nullptr; // not counted
    CmLinkedList options;      // owning
    std::int32_t currentOption = 0;
    std::int32_t cursorType = kOptionCursor;
    std::int32_t selectionKinds = 0;
    GToolPanel* optionsPanel = nullptr; // the open palette; this tool depends on it
};

// ---- Edit modifiers of the tools ----

// The set "Drag & Drop" ("Copy", "Shared Copy", "Constraint Direction").
void registerDragDropModifiers(std::int32_t copy, std::int32_t sharedCopy, std::int32_t constraint);
// An action of the set "Select Tool", made when missing.
void registerSelectToolModifier(const char* action, std::int32_t keys);
// The set assigns keys to the action and exactly those are down.
bool isSelectToolModifierDown(const char* action, std::int32_t keysDown);
// The "Drag & Drop" keys; without the set 2, 3 and 4.
std::int32_t getCopyModifiers();
std::int32_t getSharedCopyModifiers();
std::int32_t getConstraintModifiers();
