#pragma once

// GEditUnitController: the controller of one group of editing viewers
// (GViewer) that show and edit the same part of a document, inside an
// editor window run by a GEditController. It knows its viewers (the first
// is the main viewer), owns the tools offered in them and hands each viewer
// that takes tools (viewer option kTakesTool) its own clone of the current
// tool, relays messages to its viewers, mirrors a cross-hair shown in one
// viewer in the others, and supplies the hooks from which the edit
// controller builds the window (title, help topic, size limits, main view,
// toolbar).
//
// GEditFrame is the plain view that frames a unit's viewers in the window:
// viewers attached below it join its unit, and a click into it makes its
// unit the active one.
//
// Concrete editors derive from GEditUnitController and override the hooks.
// Main thread only.

#include "base/cmlinkedlist.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uview.h"

#include <cstdint>

class FDefaults;
class GEditController;
class GManipulator;
class GTool;
class GViewer;
class String;

class GEditUnitController : public FController
{
public:
    DECLARE_CLASS_NAMES(GEditUnitController, FController)

    GEditUnitController();
    // The same pointers, lists and current tool.
    GEditUnitController(const GEditUnitController& other);
    GEditUnitController& operator=(const GEditUnitController&) = delete;
    // The viewers still listed forget the unit; the tools are released.
    ~GEditUnitController() override;
    CmObject* clone() const override { return new GEditUnitController(*this); }

    // ---- Hooks of the window (defaults in brackets) ----
    using FController::createView;
    // The unit's main view in the frame rectangle [null].
    [[nodiscard]] virtual UView* createView(const Rect& frame);
    virtual std::int32_t getIntegerHook() { return 300; }
    // [false]
    virtual bool getMinimumSize(std::int32_t* minHeight, std::int32_t* minWidth);
    [[nodiscard]] virtual UView* createToolbar() { return nullptr; }
    virtual bool getTitle(String&) { return false; }
    virtual bool getHelpTopic(String&) { return false; }
    // [the class name and 0; true]
    virtual bool getWindowIdentity(String& name, std::int32_t* number);
    // The window's title follows the unit that became active.
    virtual void activated(bool active);
    // Asks the edit controller to make this unit active.
    virtual bool activate();
    virtual bool isActive();
    virtual void windowActivated(bool) {}
    // Moves the viewer to the head of the list.
    virtual bool makeMainViewer(GViewer* viewer);
    virtual bool canClose() { return true; }

    // ---- Viewers and tools ----
    // Every tool-taking viewer gets a clone of the tool (null: none).
    virtual bool setTool(GTool* tool);
    virtual void addViewer(GViewer* viewer);
    virtual void removeViewer(GViewer* viewer);
    virtual GViewer* getViewer(std::int32_t index) const;
    std::int32_t countViewers() const { return viewers.count(); }
    // The first viewer that can take the focus; null.
    virtual GViewer* getMainViewer() const;
    virtual bool invalidateViewers();
    // The list owns the tool.
    void addTool(GTool* tool);
    std::int32_t countTools() const { return tools.count(); }
    GTool* getToolAt(std::int32_t index) const;
    GTool* getTool() const { return currentTool; }

    // ---- Frame and controller ----
    virtual UView* getFrame() const { return frame; }
    virtual void setFrame(UView* view) { frame = view; }
    virtual GEditController* getEditController() const { return editController; }
    virtual void setEditController(GEditController* controller) { editController = controller; }
    // The frame's window, else the main viewer's; null.
    virtual UView* getWindow() const;
    // The defaults group of the window identity; null without one.
    FDefaults* getDefaults();

    // ---- Cross-hair mirroring ----
    // Shows (moves) the cross-hair of every other viewer at the same
    // window position, without telling the unit again.
    virtual void crossHairStarted(const Point& point, GManipulator* manipulator, GViewer* viewer);
    virtual void crossHairMoved(const Point& point, GManipulator* manipulator, GViewer* viewer);
    virtual void crossHairEnded(GViewer* viewer);
    virtual void manipulatorStarted(GManipulator*) {}

    // ---- CmObject ----
    // Forwarded to every viewer.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "ContextMenu" 0 and "Idle" 1; else the main viewer first, then the
    // others (2 lets the rest hear it too).
    std::int32_t receiveMessage(FMessage* message) override;
    bool storeAttributes(FAttributes*) override { return true; }
    bool restoreAttributes(FAttributes*) override { return true; }

private:
    // Hands the viewer a clone of the current tool when it takes tools.
    void giveTool(GViewer* viewer);

    GEditController* editController = nullptr; // not counted
    UView* frame = nullptr;                     // not counted
    CmLinkedList viewers;                       // sharing
    CmLinkedList tools;                         // owning
    GTool* currentTool = nullptr;               // counted
};

class GEditFrame : public UView
{
public:
    DECLARE_CLASS_NAMES(GEditFrame, UView)

    GEditFrame() = default;
    // Becomes the unit's frame.
    GEditFrame(const Rect& frame, GEditUnitController* unit);
    GEditFrame(const GEditFrame& other) = default;
    CmObject* clone() const override { return new GEditFrame(*this); }

    GEditUnitController* getUnit() const { return unit; }
    GEditController* getEditController() const;
    // The unit's viewer under the mouse; null.
    GViewer* findViewerAtMouse();

    // "ContextMenu" activates the unit; 0.
    std::int32_t receiveMessage(FMessage* message) override;
    // Activates the unit first.
    bool onMouseDown(Point& local) override;

private:
    GEditUnitController* unit = nullptr; // not counted
};
