#pragma once

// GEditController: the controller of an editor window. It owns the
// window's edit units (GEditUnitController) and keeps one of them active,
// builds the editor window and its frame view from the units' hooks,
// answers the templates through its IController face, and runs the
// editor's commands: "Undo", "Redo" through its action history, the tool
// commands ("Next Tool", "Previous Tool", "Tool 1" to "Tool 10", a tool's
// own name) and the tool choice on a right click. The tools of all units
// are presented as one list; the index of the selected tool is an
// observable value (getToolIndexValue) that tool buttons bind to.
//
// The viewers of the window hand their undoable actions to the
// controller's action processor (its own undo history, else the global
// default one), and "Undo"/"Redo" walk it; while the window is active the
// editing application's current processor is the controller's.
//
// The window keeps the units' state with its own (IWindowStateController):
// each unit's attributes are one entry of the list "Controller".
//
// Main thread only.

#include "base/cmlinkedlist.h"
#include "editing/trees/gviewer.h"
#include "ui/shell/iwindowstatecontroller.h"
#include "ui/values/fcontroller.h"

#include <cstdint>

class FAttributes;
class FDefaults;
class GActionProcessor;
class GActionProcessorBase;
class GApplication;
class GEditUnitController;
class GTool;
class String;
class UIntValue;
class UMenu;
class UWindow;
class UWindowController;

class GEditController : public FController, public IWindowStateController
{
public:
    DECLARE_CLASS_NAMES(GEditController, FController)

    // Flags.
    static constexpr std::uint32_t kNoMenuCommands = 0x1;
    static constexpr std::uint32_t kNoActionHistory = 0x2;
    // The tag of the tool index value.
    static constexpr std::int32_t kToolIndexTag = 500000;

    GEditController();
    GEditController(const GEditController&) = delete;
    GEditController& operator=(const GEditController&) = delete;
    ~GEditController() override;
    CmObject* clone() const override { return nullptr; }

    // ---- The window ----
    // A document window with the frame view (createView) at the position.
    [[nodiscard]] virtual UWindow* createWindow(const Rect& position, std::uint32_t style);
    using FController::createView;
    // The frame view: the toolbar on top, the content below.
    [[nodiscard]] virtual UView* createView(const Rect& frame);
    [[nodiscard]] virtual UView* createToolbar();
    [[nodiscard]] virtual UView* createContent(const Rect& frame);
    // In: the window rectangle; out: minimum width and height (left, top)
    // and maximum width and height (right, bottom).
    virtual bool getSizeLimits(Rect& limits);
    // The window was resized (old and new size rectangles); nothing here.
    virtual void windowSized(const Rect&, const Rect&) {}
    virtual bool getTitle(String& out);
    virtual bool getWindowIdentity(String& name, std::int32_t* number);
    // The identity (settings name and version) onto the window, when the
    // active unit gives one.
    void applyWindowIdentity(UWindow* window);
    virtual void updateTitle();
    virtual bool getHelpTopic(String& out);
    // Replaces the toolbar (titled "__Toolbar__") on top of the frame.
    virtual bool setToolbar(UView* toolbar, UView* frame);
    UWindow* findWindow() const;
    // Adds the commands of a window menu that this window can interpret to
    // the context menu: one item titled "Menu - Item", or a submenu named
    // after the menu; nested menus in turn. pendingSeparator: a separator
    // goes before the first item added.
    void addMenuCommands(UMenu* contextMenu, UMenu* menu, bool& pendingSeparator, UMenu* submenu);
    // Whether this window can do the command of the message's action.
    bool canInterpret(FMessage* message);
    // The tools as "Tool" commands; only with a choice of tools.
    void addToolMenuItems(UMenu* menu);
    // A radio group bound to the tool index with one button per tool
    // (hidden tools get a button of no size); null without tools.
    [[nodiscard]] UView* createToolGroup(const Rect& rect);

    // ---- Units ----
    virtual bool addUnit(GEditUnitController* unit);
    virtual bool removeUnit(GEditUnitController* unit);
    virtual bool setActiveUnit(GEditUnitController* unit);
    GEditUnitController* getUnit(std::int32_t index) const;
    GEditUnitController* getActiveUnit() const { return activeUnit; }
    std::int32_t countUnits() const { return units.count(); }

    // ---- Undo ----
    // Null with kNoActionHistory; else the own processor, else the global
    // default one. Borrowed.
    virtual GActionProcessorBase* getActionProcessor();
    // Takes over the caller's reference; the old one is released.
    virtual void setActionProcessor(GActionProcessorBase* processor);
    virtual void setManipulating(bool) {}
    virtual bool setWindowActive(bool active);

    // ---- Tools ----
    // Every unit's tool, then the cursor.
    virtual void setTool(GTool* tool);
    // Whether (checkOnly) or how the tool command changes the tool.
    virtual bool interpretToolCommand(GAction* action, bool checkOnly);
    // The tools of all units, one per class, in unit and tool order.
    bool collectTools(CmLinkedList& out, bool includeHidden) const;
    // Some unit offers more than one tool.
    bool hasToolChoice() const;
    void resetToolIndex();
    void selectToolIndex(std::int32_t index);
    void selectToolOfClass(const char* className);
    std::int32_t getToolOption();
    void setToolOption(std::int32_t optionIndex);
    bool storeToolState(FAttributes* attributes);
    bool restoreToolState(FAttributes* attributes);
    UIntValue* getToolIndexValue() const { return toolIndex; }
    void updateCursor();
    // "Left" 11, "Right" 13, "Up" 12, "Down" 14, "Top" 10, "Bottom" 9; the
    // "Add" forms extend.
    static bool parseNavigationCommand(const char* name, std::uint8_t& key, bool& extend);
    // Whether a right click without modifiers opens the tool popup (with
    // modifiers when off); on at start.
    static bool isPopupToolbox();
    static void setPopupToolbox(bool on);
    // The preference "Popup Toolbox on right Click" under "Editing" and
    // "Tools" of the global preference manager; false without one.
    static bool registerPopupToolboxPreference();
    static GEditController* editControllerOf(CmObject* object);
    // The object when it is an editing application (an action processor
    // with an undo history); else null.
    static GApplication* asApplication(CmObject* object);
    static GActionProcessor* asActionProcessor(CmObject* object);
    // The settings of this editor: the defaults group named by the window
    // identity, its number the version (made when missing); else the
    // active unit's; null without either.
    FDefaults* getDefaults();

    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }

    // ---- CmObject ----
    std::int32_t receiveMessage(FMessage* message) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // ---- FUnknown: also IWindowStateController ----
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // ---- IWindowStateController: storeAttributes, restoreAttributes ----
    void storeWindowState(UWindow* window, FAttributes* attributes) override;
    void restoreWindowState(UWindow* window, FAttributes* attributes) override;

    // ---- IController ----
    void notify(CmObject* sender, std::int32_t message) override;
    UValue* findValue(const char* name) override;
    bool supports(const char* name) override;
    IController* getSubController(const char* name) override;
    // "toolGroup" is built here; other elements by the units.
    UView* createView(UIElement* element, UIWizard* builder) override;
    UView* viewCreated(UView* view, UIElement* element) override;
    // Passed to every unit.
    void templateViewCreated(UView* view, UIElement* templateElement) override;

private:
    // The units in turn; 2 lets the others hear it too.
    std::int32_t askUnits(FMessage* message);
    // The "ContextMenu" message: the menu's commands, then the active unit.
    std::int32_t fillContextMenu(FMessage* message);
    // The commands of the categories (but "File") this window can do.
    void addCategoryCommands(UMenu* contextMenu, bool& pendingSeparator);

    GActionProcessorBase* processor = nullptr; // counted
    UIntValue* toolIndex;              // counted
    UWindowController* windowController;
    std::uint32_t flags = 0;
    CmLinkedList units;                        // owning
    GEditUnitController* activeUnit = nullptr; // not counted
};
