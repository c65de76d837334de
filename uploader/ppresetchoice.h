#pragma once

// PPresetChoice: the value box that chooses a device node's preset. Its
// value is the node's preset choice value (PPresetChoiceValue: the running
// number of the chosen preset across the node's bank tree), or an empty
// string value when the node offers none. A click inside the box opens a
// plain menu of the presets when the bank has no sub-banks and at most 30
// presets (sub-banks as sub-menus, the current preset checked), otherwise
// the preset browser: a popup window under the box with a filter field and
// a tree of banks and presets (PPresetChoiceInformer), which applies the
// preset the user selects. Choosing from the menu edits the value, which
// applies the preset through the node. Each choice and each new filter text
// is counted in the application's usage profile ("DevicePresetChoice").
//
// With kRenameOnDoubleClick a double click on the box types a new name for
// the chosen preset in place, when its bank lets presets be renamed. With
// kRedrawAtOnce the box paints a change of its value at once instead of at
// the next idle time. A double click or Return on a browser entry activates
// it (PPresetChoiceInformer::activateEntry) and the browser closes.
//
// The browser's view is built from the template "PopupPresetBrowser" (the
// skin's, else a built-in one) with the box's controller face: its "tree"
// element gives the tree viewer (which takes the keyboard focus), and its
// "filter" element, a text edit, gets the filter text and the informer as
// its target.
//
// Threads: main thread, like every view.

#include "ui/values/icontroller.h"
#include "ui/values/uvaluebox.h"

#include <cstdint>

class PDeviceNode;
class PPresetBank;
class PPresetChoiceInformer;
class UMenu;
class UWindow;

class PPresetChoice : public UValueBox
{
public:
    DECLARE_CLASS_NAMES(PPresetChoice, UValueBox)

    // Style bits, beside the value box's.
    static constexpr std::uint32_t kRenameOnDoubleClick = 0x800;
    // The value box's 0x1000000 draws the value bar.
    static constexpr std::uint32_t kRedrawAtOnce = 0x8000000;

    // Banks with no sub-banks and at most this many presets get the menu.
    static constexpr std::int32_t kMaxMenuPresets = 30;
    // The browser's width and the room kept below it when it opens upwards.
    static constexpr std::int32_t kBrowserWidth = 230;
    static constexpr std::int32_t kBrowserGap = 18;

    // The node is not counted: it outlives its views.
    PPresetChoice(const Rect& frame, std::uint32_t style, PDeviceNode* node);
    PPresetChoice(const PPresetChoice& other);
    PPresetChoice& operator=(const PPresetChoice&) = delete;
    ~PPresetChoice() override;
    CmObject* clone() const override { return new PPresetChoice(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // The node's preset choice value becomes the box's value (the informer
    // is made again for it); without one, an empty string value.
    void bindValue();
    // Inside the box an enabled choice runs doPresetChoice, or, with
    // kRenameOnDoubleClick and a bank that renames presets, a double click
    // starts typing the preset's new name; the press is consumed. Not while
    // the box has the keyboard focus.
    bool onMouseDown(Point& local) override;
    // With kRedrawAtOnce a change of the value is painted at once.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The menu or the browser at the box's bottom-left corner. False
    // without a bank or when the menu was cancelled.
    bool doPresetChoice();
    // The browser at the screen point (its top-left corner when it opens
    // downwards); the window is borrowed, as it holds itself. Its view is
    // the template "PopupPresetBrowser" of the skin's description, else the
    // built-in one, built with the box as controller; null when neither
    // builds.
    UWindow* popupPresetBrowser(const Point& screen);

    // Made on first use. Borrowed.
    PPresetChoiceInformer* getInformer();
    PDeviceNode* getNode() const { return node; }

    // Fills the menu with the bank's presets, sub-banks first as sub-menus
    // (an empty one is dropped), tags counting from counter; the item whose
    // running number is current is checked and its tag goes to checkedTag.
    static void fillMenu(UMenu& menu, PPresetBank* bank, std::int32_t& counter, std::int32_t current,
                         std::int32_t& checkedTag);
    // The running number of the preset that fillMenu tagged with tag (the
    // same walk), or -1.
    static std::int32_t runningNumberOfTag(PPresetBank* bank, std::int32_t tag);

    // The browser's parts by name: "tree" a tree viewer on the informer in
    // a scroll view filling the rectangle, "filter" a text edit on the filter; null for others.
    UView* makeBrowserPart(const char* name, const Rect& frame);

private:
    class ControllerFace : public IController
    {
    public:
        explicit ControllerFace(PPresetChoice& box) : box(box) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override { return box.queryInterface(iid, obj); }
        std::uint32_t addRef() override { return box.addRef(); }
        std::uint32_t release() override { return box.release(); }
        std::int32_t handleMessage(FMessage* message) override { return box.receiveMessage(message); }
        UValue* findValue(const char*) override { return nullptr; }
        bool supports(const char*) override { return false; }
        IController* getSubController(const char*) override { return nullptr; }
        UView* createView(UIElement* element, UIWizard* builder) override;
        UView* viewCreated(UView* view, UIElement* element) override;
        void templateViewCreated(UView*, UIElement*) override {}
        void notify(CmObject*, std::int32_t) override {}

    private:
        PPresetChoice& box;
    };

    // The browser's view from its template, the box as its controller.
    UView* buildBrowserView();
    // The current choice of the node for the bank.
    std::int32_t currentChoice(PPresetBank* bank) const;
    void releaseInformer();
    // Gives a filter field its text and target.
    void attachFilter(UView* view);

    PDeviceNode* node = nullptr;               // not counted
    PPresetChoiceInformer* informer = nullptr; // counted
    UView* focusView = nullptr;                // not counted: the browser's tree view
    ControllerFace controllerFace{*this};
};
