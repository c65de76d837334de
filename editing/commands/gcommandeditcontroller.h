#pragma once

// GCommandEditController: what the key command editor does, on the global
// command manager. It keeps the focused command and its keys (the key
// list), the key in the key field, and answers the editor's buttons:
// assign (asking before it takes a key from another command), remove,
// reset, find the command of a key, search, reset all, import, macros
// (new, add a step, delete) and the alternate key sets of
// "Alt_Keycommands" (store, load, delete). Bindings change at once in the
// manager; "ok" saves "Key Commands". The macro part of the dialog (the
// view "macroControls") opens hidden: "showMacros" puts it back in its
// place and takes it out again, and while it is out the controller keeps
// it sized with the window, as its attachment asks.
//
// Threads: main thread only.

#include "editing/commands/commandeditortree.h"
#include "editing/commands/udialogcontroller.h"
#include "editing/commands/upresetlistvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class FAttributes;
class GCommand;
class UPresetController;
class GCommandManager;
class GMacroCommand;
class UKeyCodeEdit;
class UListBox;
class UStringListValue;

class GCommandEditController : public UDialogController,
                               public CommandEditorTree::Client,
                               public IPresetStorage
{
public:
    DECLARE_CLASS_NAMES(GCommandEditController, UDialogController)

    // Value tags.
    enum Tag : std::int32_t
    {
        kOk = 1,
        kResetAll = 10000,
        kExpandAll = 10001,
        kCollapseAll = 10002,
        kAssignedCommand = 10003,
        kFindCommandFromKey = 10004,
        kRemoveKeyCommand = 10005,
        kAssignKeyCommand = 10006,
        kResetCurrent = 10007,
        kSearchText = 10008,
        kSearch = 10009,
        kStorageFilter = 10010,
        kImportKeyFile = 10011,
        kStoreAlternateSet = 10012,
        kDeleteAlternateSet = 10013,
        kLoadAlternateSet = 10014,
        kShowMacros = 10016,
        kNewMacro = 10017,
        kDeleteMacro = 10018,
        kAddToMacro = 10019,
    };

    // The list values of the dialog.
    static constexpr std::int32_t kCommandList = 10020;
    static constexpr std::int32_t kKeyList = 10015;
    static constexpr std::int32_t kAlternateSetList = 10021;
    static constexpr std::int32_t kMacroList = 10022;

    // The editor's window: sizable, remembering its size and place.
    static constexpr std::uint32_t kEditorStyle = 0x3001;

    // The dialog's built-in template "KeyCommands", used when the program's
    // description has none.
    static const char* const kTemplateText;

    // The dialog comes from the template "KeyCommands" of the wizard (null:
    // the application's).
    explicit GCommandEditController(GCommandManager* manager, UIWizard* wizard = nullptr);
    ~GCommandEditController() override;
    GCommandEditController(const GCommandEditController&) = delete;
    GCommandEditController& operator=(const GCommandEditController&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The focused command (borrowed; null when none) and its keys, in key
    // table order, as their texts.
    GCommand* getFocusedCommand() const { return focused; }
    void focusCommand(GCommand* command);
    const std::vector<String>& getKeyTexts() const { return keyTexts; }
    // The key field; "assignedCommand" follows it.
    const UKeyCode& getInputKey() const { return inputKey; }
    void setInputKey(const UKeyCode& key);
    // The macro (or macro step's macro) that macro edits act on.
    void focusMacro(GMacroCommand* macro, GCommand* step = nullptr);
    GMacroCommand* getFocusedMacro() const { return focusedMacro; }
    bool isModified() const { return modified; }

    void assignKey();
    // The key list's row.
    void removeKey(std::int32_t row);
    void resetCurrent();
    void findCommandFromKey();
    // The next command after the focused one whose title, or whose
    // category's title, matches "*text*" (any letter case); from the top
    // again after the last.
    void search(const char16_t* text);
    void resetAll();
    void newMacro();
    void addToMacro();
    void deleteMacro();

    // What a stored set holds: every binding (and macro), or, with the
    // storage filter on, only the commands and macros marked in the tree;
    // false when nothing was stored.
    bool storeAttributes(FAttributes* attributes) override;

    // IPresetStorage: the key command presets of the pool's list
    // "KeyCommands". A preset is a set as storeAttributes makes it; only
    // such a set is applied, and the dialog shows it at once.
    CmObject* createPresetObject(CmObject* owner) override;
    void applyPresetObject(CmObject* owner, CmObject* object) override;
    // "Preset" (the presets of "KeyCommands", made on first request) and
    // the preset buttons of its UPresetController; else the editor's values.
    UValue* findValue(const char* name) override;

    // The alternate key sets (names without extension), in listing order.
    std::vector<String> listAlternateSets() const;
    bool storeAlternateSet(const char16_t* name);
    bool loadAlternateSet(const char16_t* name);
    bool deleteAlternateSet(const char16_t* name);

    // "commandTree" (the commands by category with their keys), "keyList"
    // (the focused command's keys), "keyInput" (the key field),
    // "altKeySetList" (the alternate key sets) and "macroView" (the macros
    // and their steps). The two trees come through CommandEditorTree; where
    // no tree can be made, flat lists stand in ("category - title", and the
    // macros each followed by its steps).
    UView* createView(UIElement* element, UIWizard* builder) override;
    // The trees, while the dialog shows them; null otherwise.
    CommandEditorTree* getCommandTree() const { return commandTree; }
    CommandEditorTree* getMacroTree() const { return macroTree; }
    // CommandEditorTree::Client: the user focused an entry of a tree.
    void treeFocusChanged(CommandEditorTree* tree, CmObject* object, CmObject* parent) override;
    using UDialogController::createView;
    // Runs the editor dialog, from the application's template "KeyCommands"
    // when its description has one, else from the built-in one; the key
    // command file is saved on OK.
    static bool runEditor(GCommandManager* manager);
    // "macroCommands": macros are enabled.
    bool supports(const char* name) override;
    // Keeps the views named "showMacros" and "macroControls". A program's
    // own template names its macro part with a "view" element: the builder
    // hands the controller the views of view elements, never its rows and
    // columns.
    UView* viewCreated(UView* view, UIElement* element) override;
    // The template is complete: the macro part is taken out.
    void templateViewCreated(UView* view, UIElement* templateElement) override;
    // Puts the macro part back where it was, or takes it out of its
    // parent; the button's title follows ("Hide Macros", "Show Macros").
    void showMacros(bool show);
    // False also when the dialog has no macro part.
    bool areMacrosShown() const { return macroPart && macroPart->getParent(); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Interpret" of "File" / "Key Commands" while open: 1, and the dialog
    // closes; other actions 0. "Before Open" closes the command tree but
    // for the focused command; "Before Close" leaves the focused command as
    // the last fired one, where the next editor opens.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    // After the bindings or macros changed as a whole: the lists and trees
    // are made again, the key field shows what its key is bound to now.
    void refresh();
    // The window's size changed from oldSize to newSize: a hidden macro
    // part gets no layout from its parent, so it follows here.
    void windowSized(const Rect& oldSize, const Rect& newSize);
    // Every command, categories and commands in order.
    std::vector<GCommand*> allCommands() const;
    void fillKeyList();
    void fillCommandList();
    void fillAlternateSetList();
    // The macros, each followed by its steps (indented).
    void fillMacroList();
    // The macro and step of a row of the macro list.
    void focusMacroRow(std::int32_t row);
    // The name of the set selected in the list; empty when none.
    String selectedAlternateSet() const;
    // The button's alert; true for the first button.
    bool ask(const char16_t* question, const char16_t* firstButton) const;

    GCommandManager* manager;
    GCommand* focused = nullptr;
    GMacroCommand* focusedMacro = nullptr;
    GCommand* focusedStep = nullptr;
    std::vector<String> keyTexts;
    UKeyCode inputKey;
    bool modified = false;
    UStringListValue* commandRows;
    UStringListValue* keyRows;
    UStringListValue* alternateRows;
    UStringListValue* macroRows;
    UKeyCodeEdit* keyField = nullptr; // counted
    // Made on first request; holds the preset value.
    UPresetController* presets = nullptr;
    // Their views are counted.
    CommandEditorTree* commandTree = nullptr;
    CommandEditorTree* macroTree = nullptr;
    // The macro part and its button (both counted); the parent that holds
    // the part while it is shown (counted) and the part's place in it.
    UView* macroPart = nullptr;
    UView* showMacrosButton = nullptr;
    UView* macroHolder = nullptr;
    std::int32_t macroIndex = -1;
};
