/*
 * Runs the key command editor, in which the user picks a command, changes its keys, stores whole
 * key sets and builds macros. Views and buttons report to updateFrom, which passes the work to a
 * method; that method changes the command manager, and the lists shown are filled again. Two
 * selections steer the work: focused is the command whose keys are edited, focusedMacro with
 * focusedStep is the place in the macro list. Changes reach the manager at once, while the menus
 * are brought up to date when the controller goes, if modified was set.
 */
#include "editing/commands/gcommandeditcontroller.h"

#include "base/cmregularexpression.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gkeycommand.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/gmacrocommand.h"
#include "editing/commands/upresetcontroller.h"
#include "editing/commands/keycommandimport.h"
#include "files/fattributes.h"
#include "files/fnfileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/safesave.h"
#include "files/fxmlattrarchive.h"
#include "files/translator.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/ucommondialog.h"
#include "editing/commands/ukeycodeedit.h"
#include "ui/description/uielement.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <string>
#include <string_view>

// Built-in layout, used by runEditor when the program brings none of its own. Names tie it to the
// code: createView makes commandTree, keyList, keyInput, altKeySetList and macroView, the
// constructor registers values under the names of the buttons and text fields, and viewCreated
// keeps macroControls and showMacros. The condition of the variant is the name that supports
// answers. Renaming an element here needs the same change there.
const char* const GCommandEditController::kTemplateText =
    R"(<template name="KeyCommands" title="Key Commands">
  <col margin="8" spacing="8">
    <row margin="0" spacing="16">
      <col margin="0" spacing="6">
        <view name="commandTree" size="0,0,340,300"/>
        <row margin="0" spacing="6">
          <button name="expandAll" title="Expand All" size="0,0,110,22"/>
          <button name="collapseAll" title="Collapse All" size="0,0,110,22"/>
        </row>
        <row margin="0" spacing="6">
          <edit name="searchText" size="0,0,240,22" style="border"/>
          <button name="search" title="Search" size="0,0,94,22"/>
        </row>
      </col>
      <col margin="0" spacing="6">
        <view name="keyList" size="0,0,180,120"/>
        <button name="removeKeyCommand" title="Remove" size="0,0,180,22"/>
        <label title="New key:" size="0,0,180,18" just="left"/>
        <view name="keyInput" size="0,0,180,22"/>
        <text name="assignedCommand" size="0,0,180,20" just="left"/>
        <row margin="0" spacing="6">
          <button name="assignKeyCommand" title="Assign" size="0,0,87,22"/>
          <button name="findCommandFromKey" title="Find" size="0,0,87,22"/>
        </row>
        <button name="resetCurrent" title="Reset" size="0,0,180,22"/>
        <button name="resetAll" title="Reset All" size="0,0,180,22"/>
        <button name="importKeyFile" title="Import..." size="0,0,180,22"/>
      </col>
      <col margin="0" spacing="6">
        <view name="altKeySetList" size="0,0,160,160"/>
        <button name="storeAlternateSet" title="Store..." size="0,0,160,22"/>
        <button name="loadAlternateSet" title="Load" size="0,0,160,22"/>
        <button name="deleteAlternateSet" title="Delete" size="0,0,160,22"/>
      </col>
    </row>
    <variant condition="macroCommands">
      <button name="showMacros" title="Show Macros" size="0,0,110,22"/>
      <view name="macroControls">
        <row margin="0" spacing="6">
          <view name="macroView" size="0,0,340,120"/>
          <col margin="0" spacing="6">
            <button name="newMacro" title="New Macro" size="0,0,110,22"/>
            <button name="addToMacro" title="Add Command" size="0,0,110,22"/>
            <button name="deleteMacro" title="Delete" size="0,0,110,22"/>
          </col>
        </row>
      </view>
    </variant>
  </col>
</template>
)";

namespace
{
constexpr const char16_t* kAlternateFolder = u"Alt_Keycommands";

// Puts the parts in place of the "%s" marks in order: "%s->%s" with File and Open gives
// "File->Open". Parts left over when the marks run out are dropped.
std::u16string replaceMarks(std::u16string text, const std::vector<std::u16string>& parts)
{
    for (const std::u16string& part : parts)
    {
        const std::size_t mark = text.find(u"%s");
        if (mark == std::u16string::npos)
            break;
        text.replace(mark, 2, part);
    }
    return text;
}

FNPath alternateFolder()
{
    return FNPath(String(kAlternateFolder), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false);
}

// The set's file in the folder; the folder must be resolved.
FNPath alternateFile(const FNPath& folder, const char16_t* name)
{
    // A set called "Live" lies in "Live.xml"; listAlternateSets cuts the extension off again.
    std::u16string file = std::u16string(name) + u".xml";
    return FNPath(String(file.c_str()), folder, FPath::kFile);
}

// Tested before a name becomes part of a path, in storing, loading and deleting alike. Null and
// empty are ruled out before a String is made of the name.
bool validSetName(const char16_t* name)
{
    return name && *name && FNPath::isPlainName(String(name));
}
} // namespace

// Registers the values, makes the row lists, fills them and then sets the focus, in this order
// because the fill methods and focusCommand use the row lists without testing them. The trees and
// the key field do not exist yet; createView makes them later, which is why other methods test
// them for null.
GCommandEditController::GCommandEditController(GCommandManager* manager, UIWizard* wizard)
    : UDialogController("KeyCommands", 0, wizard), manager(manager)
{
    for (const auto& [tag, name] : {std::pair{kOk, "ok"},
                                    {kResetAll, "resetAll"},
                                    {kExpandAll, "expandAll"},
                                    {kCollapseAll, "collapseAll"},
                                    {kStorageFilter, "storageFilter"},
                                    {kFindCommandFromKey, "findCommandFromKey"},
                                    {kRemoveKeyCommand, "removeKeyCommand"},
                                    {kAssignKeyCommand, "assignKeyCommand"},
                                    {kResetCurrent, "resetCurrent"},
                                    {kSearch, "search"},
                                    {kImportKeyFile, "importKeyFile"},
                                    {kStoreAlternateSet, "storeAlternateSet"},
                                    {kLoadAlternateSet, "loadAlternateSet"},
                                    {kDeleteAlternateSet, "deleteAlternateSet"},
                                    {kShowMacros, "showMacros"},
                                    {kNewMacro, "newMacro"},
                                    {kDeleteMacro, "deleteMacro"},
                                    {kAddToMacro, "addToMacro"}})
        addValue(this, tag, name);
    addStringValue(this, kAssignedCommand, "assignedCommand");
    addStringValue(this, kSearchText, "searchText");
    commandRows = new UStringListValue;
    commandRows->setTarget(this, kCommandList, false);
    keyRows = new UStringListValue;
    keyRows->setTarget(this, kKeyList, false);
    alternateRows = new UStringListValue;
    alternateRows->setTarget(this, kAlternateSetList, false);
    macroRows = new UStringListValue;
    macroRows->setTarget(this, kMacroList, false);
    fillCommandList();
    fillAlternateSetList();
    fillMacroList();
    // The editor opens on the command fired last.
    focusCommand(manager->findCommand(GCommand::lastFired().getCategory().text8(),
                                      GCommand::lastFired().getName().text8()));
}

GCommandEditController::~GCommandEditController()
{
    if (presets)
        presets->release();
    // A hidden macroPart has no parent, so the reference dropped here is the one that kept it
    // alive.
    for (UView* view : {macroPart, showMacrosButton, macroHolder})
        if (view)
            view->release();
    for (CommandEditorTree* tree : {commandTree, macroTree})
    {
        if (!tree)
            continue;
        // The dialog may still hold the tree's view, so the tree must stop calling this controller
        // first.
        tree->forgetClient();
        tree->getView()->release();
    }
    if (keyField)
    {
        keyField->removeDependent(this);
        keyField->release();
    }
    // List boxes may hold these rows longer than the controller lives; clearing the target first
    // keeps a late change from reaching a dead controller. The same goes for the three lists
    // below.
    commandRows->setTarget(nullptr, kCommandList, false);
    commandRows->release();
    keyRows->setTarget(nullptr, kKeyList, false);
    keyRows->release();
    alternateRows->setTarget(nullptr, kAlternateSetList, false);
    alternateRows->release();
    macroRows->setTarget(nullptr, kMacroList, false);
    macroRows->release();
    // One refresh covers all changes of the session. It uses the manager, which must therefore
    // outlive the controller.
    if (modified)
    {
        manager->updateMenuKeys();
        manager->refreshMacroMenus();
    }
}

// The position in this list is the row number in commandRows. With three commands in the first
// category and two in the second, the second category starts at row 3. fillCommandList,
// focusCommand and updateFrom depend on this one order.
std::vector<GCommand*> GCommandEditController::allCommands() const
{
    std::vector<GCommand*> commands;
    for (GCommandCategory* category : manager->getCategories())
        commands.insert(commands.end(), category->getCommands().begin(), category->getCommands().end());
    return commands;
}

void GCommandEditController::focusCommand(GCommand* command)
{
    // Set before the tree and the rows are moved: their notifications come back through
    // treeFocusChanged and updateFrom, which do nothing when the command is already focused.
    focused = command;
    fillKeyList();
    if (commandTree && command)
        commandTree->focusObject(command, nullptr);
    const std::vector<GCommand*> commands = allCommands();
    const auto at = std::find(commands.begin(), commands.end(), command);
    const std::int32_t row = at == commands.end() ? -1 : static_cast<std::int32_t>(at - commands.begin());
    if (commandRows->getValue() != row)
        commandRows->setValue(row);
}

// Flattens the macros into rows, each macro followed by its steps, indented. focusMacroRow counts
// the same way, so both loops have to skip and visit the same entries.
void GCommandEditController::fillMacroList()
{
    std::vector<std::u16string> texts;
    if (GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory))
    {
        for (GCommand* command : macros->getCommands())
        {
            auto* macro = dynamic_cast<GMacroCommand*>(command);
            if (!macro)
                continue;
            texts.emplace_back(String(macro->getTitle()).text16());
            for (GCommand* step : macro->getSteps())
            {
                GCommandCategory* category = manager->findCategory(step->getCategory().text8());
                texts.push_back(u"    " + (category ? std::u16string(category->getTitle().text16()) : u"") + u" - " +
                                String(step->getTitle()).text16());
            }
        }
    }
    std::vector<const char16_t*> pointers;
    // Collected once texts is complete: a growing vector moves its strings, and short ones keep
    // their characters inside the object, so pointers taken earlier would dangle.
    for (const std::u16string& text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    macroRows->removeAll();
    macroRows->addStrings(pointers.data());
    if (macroTree)
        macroTree->rebuild();
}

// Counts entries until the row is reached. If the first macro has two steps, row 0 is that macro,
// rows 1 and 2 are its steps and row 3 is the next macro. A negative row or one past the end
// leaves the focus alone.
void GCommandEditController::focusMacroRow(std::int32_t row)
{
    GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory);
    if (!macros || row < 0)
        return;
    std::int32_t at = 0;
    for (GCommand* command : macros->getCommands())
    {
        auto* macro = dynamic_cast<GMacroCommand*>(command);
        if (!macro)
            continue;
        if (at++ == row)
        {
            focusMacro(macro);
            return;
        }
        for (GCommand* step : macro->getSteps())
        {
            if (at++ == row)
            {
                focusMacro(macro, step);
                return;
            }
        }
    }
}

// Answers the condition of the template's variant, so the macro controls depend on the manager
// having macros enabled. Other conditions get false.
bool GCommandEditController::supports(const char* name)
{
    return name && std::string_view(name) == "macroCommands" && manager->areMacrosEnabled();
}

void GCommandEditController::fillAlternateSetList()
{
    const std::vector<String> names = listAlternateSets();
    std::vector<const char16_t*> pointers;
    for (const String& name : names)
        pointers.push_back(name.text16());
    pointers.push_back(nullptr);
    alternateRows->removeAll();
    alternateRows->addStrings(pointers.data());
}

// Lists the folder again and takes the name at the selected row. A row out of range gives an empty
// String, which updateFrom tests for before it loads or deletes.
String GCommandEditController::selectedAlternateSet() const
{
    const std::vector<String> names = listAlternateSets();
    const std::int32_t row = alternateRows->getValue();
    return row >= 0 && row < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(row)]
                                                                       : String();
}

void GCommandEditController::fillCommandList()
{
    std::vector<std::u16string> texts;
    for (GCommand* command : allCommands())
    {
        GCommandCategory* category = manager->findCategory(command->getCategory().text8());
        texts.push_back((category ? std::u16string(category->getTitle().text16()) : u"") + u" - " +
                        String(command->getTitle()).text16());
    }
    std::vector<const char16_t*> pointers;
    for (const std::u16string& text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    commandRows->removeAll();
    commandRows->addStrings(pointers.data());
    if (commandTree)
    {
        commandTree->rebuild();
        if (focused)
            commandTree->focusObject(focused, nullptr);
    }
}

// Keeps keyTexts in step with the rows, because removeKey turns a row back into a key through it
// and assignKey looks there for keys already bound. Without a focused command both end up empty.
void GCommandEditController::fillKeyList()
{
    keyTexts.clear();
    std::vector<GKeyCommand*> keys;
    if (focused)
        manager->collectKeys(focused->getCategory().text8(), focused->getName().text8(), keys);
    std::vector<const char16_t*> pointers;
    for (GKeyCommand* entry : keys)
    {
        String text;
        // The first flag is true here and in the parse call of removeKey, so that the text reads
        // back as the same key.
        entry->getKey().toString(text, true, false);
        keyTexts.push_back(text);
    }
    for (const String& text : keyTexts)
        pointers.push_back(text.text16());
    pointers.push_back(nullptr);
    keyRows->removeAll();
    keyRows->addStrings(pointers.data());
    // The tree shows every command's keys.
    if (commandTree)
        commandTree->redraw();
}

// Takes a key from the field or from the code and shows which command holds it, or nothing when it
// is free. Callers also pass inputKey itself, to renew that text after bindings have changed.
void GCommandEditController::setInputKey(const UKeyCode& key)
{
    inputKey = key;
    // A key typed in the field arrives here through updateFrom and already matches; setting it
    // again could start another round of notifications.
    if (keyField && keyField->getKey().toInt() != key.toInt())
        keyField->setKey(key);
    String shown;
    if (GKeyCommand* entry = manager->findKeyEntry(key))
        if (GCommand* command = manager->findCommand(entry->getCategory().text8(), entry->getName().text8()))
        {
            GCommandCategory* category = manager->findCategory(command->getCategory().text8());
            std::u16string text = category ? std::u16string(category->getTitle().text16()) : u"";
            text += u" - " + std::u16string(command->getTitle().text16());
            shown.assign16(text.c_str());
        }
    getValueByTag(kAssignedCommand)->setString(shown.text16());
}

// True when the first button was chosen. Without dialogs the answer is false, so callers change
// nothing. The button text is translated here, but the question has to come translated.
bool GCommandEditController::ask(const char16_t* question, const char16_t* firstButton) const
{
    ShellDialogs* dialogs = ShellDialogs::get();
    return dialogs && dialogs->runAlert(question, 1, Translator::translate(firstButton),
                                        Translator::translate(u"Cancel"), nullptr, nullptr) == 1;
}

// Binds inputKey to the focused command. A key held by another command is taken from it after a
// question, and Cancel leaves both commands as they were. A key already listed for the focused
// command ends the call without a question.
void GCommandEditController::assignKey()
{
    String keyText;
    inputKey.toString(keyText, true, false);
    if (!focused || keyText.isEmpty())
        return;
    for (const String& listed : keyTexts)
        if (listed.equals16(keyText.text16()))
            return;
    if (GKeyCommand* holder = manager->findKeyEntry(inputKey))
    {
        // An entry whose command the manager does not find is replaced without asking.
        if (GCommand* other = manager->findCommand(holder->getCategory().text8(), holder->getName().text8()))
        {
            GCommandCategory* category = manager->findCategory(other->getCategory().text8());
            // The three marks take the key, the category title and the command title, in the order
            // of the parts below.
            const std::u16string question = replaceMarks(
                Translator::translate(u"\"%s\" is already used as key command by \"%s->%s\".\nDo you want to "
                                      u"reassign this existing key command?"),
                {keyText.text16(), category ? category->getTitle().text16() : u"", other->getTitle().text16()});
            if (!ask(question.c_str(), u"Assign"))
                return;
        }
    }
    manager->removeKeyEntry(inputKey);
    manager->addKeyCommand(focused->getCategory().text8(), focused->getName().text8(), inputKey);
    fillKeyList();
    setInputKey(inputKey);
    modified = true;
}

void GCommandEditController::removeKey(std::int32_t row)
{
    if (row < 0 || row >= static_cast<std::int32_t>(keyTexts.size()))
        return;
    // A copy, because fillKeyList clears keyTexts and the text is needed again afterwards.
    const String text = keyTexts[static_cast<std::size_t>(row)];
    const std::u16string question =
        replaceMarks(Translator::translate(u"Do you want to remove this key command\n\"%s\" ?"), {text.text16()});
    if (!ask(question.c_str(), u"Remove"))
        return;
    UKeyCode key;
    key.parse(text.text16(), true);
    manager->removeKeyEntry(key);
    fillKeyList();
    modified = true;
    String input;
    inputKey.toString(input, true, false);
    if (input.equals16(text.text16()))
        setInputKey(UKeyCode());
}

// Drops the command's present keys and binds its defaults, without asking. A default that another
// command uses by now is taken from that command. The last setInputKey renews the text that names
// the holder of the input key.
void GCommandEditController::resetCurrent()
{
    if (!focused)
        return;
    manager->removeKeysOfCommand(focused->getCategory().text8(), focused->getName().text8());
    for (const UKeyCode& key : focused->getDefaultKeys())
    {
        manager->removeKeyEntry(key);
        manager->addKeyCommand(focused->getCategory().text8(), focused->getName().text8(), key);
    }
    fillKeyList();
    setInputKey(inputKey);
    modified = true;
}

void GCommandEditController::findCommandFromKey()
{
    String text;
    inputKey.toString(text, true, false);
    if (text.isEmpty())
        return;
    if (GKeyCommand* entry = manager->findKeyEntry(inputKey))
        if (GCommand* command = manager->findCommand(entry->getCategory().text8(), entry->getName().text8()))
            focusCommand(command);
}

// Finds the next command after the focused one whose title or category title fits the text, going
// round from the end of the list to its start. Repeating the search steps through the hits;
// without a hit the focus stays.
void GCommandEditController::search(const char16_t* text)
{
    if (!text || !*text)
        return;
    // "cut" becomes "*cut*", so the text may stand anywhere in a title. Stars typed at either end
    // are not doubled, and a lone "*" stays as it is.
    std::u16string pattern(text);
    if (pattern.front() != u'*')
        pattern.insert(pattern.begin(), u'*');
    if (pattern.back() != u'*')
        pattern.push_back(u'*');
    const CmRegularExpression expression(pattern.c_str(), 0);
    const std::vector<GCommand*> commands = allCommands();
    const auto start = std::find(commands.begin(), commands.end(), focused);
    // With five commands and the focus on index 3, first is 4 and the order is 4, 0, 1, 2, 3, so
    // the focused command is tried last. Without a focused command the search starts at 0.
    const std::size_t first = start == commands.end() ? 0 : static_cast<std::size_t>(start - commands.begin()) + 1;
    for (std::size_t step = 0; step < commands.size(); ++step)
    {
        GCommand* candidate = commands[(first + step) % commands.size()];
        // A category title counts for the first command of its category alone; otherwise one
        // fitting category would stop the search at each of its commands. Index 0 is tested first,
        // so the subtraction is not reached when first and step are both 0.
        const bool newCategory = (first + step) % commands.size() == 0 ||
                                 !commands[(first + step - 1) % commands.size()]->getCategory().equals(
                                     candidate->getCategory());
        GCommandCategory* category = manager->findCategory(candidate->getCategory().text8());
        if (expression.matches(String(candidate->getTitle()).text16()) ||
            (newCategory && category && expression.matches(category->getTitle().text16())))
        {
            focusCommand(candidate);
            return;
        }
    }
}

void GCommandEditController::resetAll()
{
    if (!ask(Translator::translate(u"Do you want to reset all key commands?"), u"Reset All"))
        return;
    manager->resetKeyCommands();
    fillKeyList();
    setInputKey(inputKey);
    modified = true;
}

// A null step means the macro itself, and deleteMacro tells its two cases apart by it. Neither
// pointer is counted.
void GCommandEditController::focusMacro(GMacroCommand* macro, GCommand* step)
{
    focusedMacro = macro;
    focusedStep = step;
}

// While a macro without steps exists no other is made, so pressing the button again does not pile
// up empty ones. The focus then stays where it was.
void GCommandEditController::newMacro()
{
    if (GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory))
        for (GCommand* command : macros->getCommands())
            if (auto* macro = dynamic_cast<GMacroCommand*>(command); macro && macro->getSteps().empty())
                return;
    if (GMacroCommand* made = manager->createMacro("New Command", nullptr))
    {
        focusMacro(made);
        modified = true;
    }
}

// Inserts the focused command behind the focused step. A macro is refused as its own step, and so
// is a command that isCommandAllowed turns down, the latter with a message.
void GCommandEditController::addToMacro()
{
    if (!focusedMacro || !focused || focused == focusedMacro)
        return;
    if (!GMacroCommand::isCommandAllowed(focused->getCategory().text8(), focused->getName().text8()))
    {
        if (ShellDialogs* dialogs = ShellDialogs::get())
            dialogs->runAlert(Translator::translate(u"This command is not allowed to be used in a macro!"), 0,
                              nullptr, nullptr, nullptr, nullptr);
        return;
    }
    const auto& steps = focusedMacro->getSteps();
    const auto at = std::find(steps.begin(), steps.end(), focusedStep);
    const std::size_t before = steps.size();
    // With steps A, B, C and B focused, the position is 1 + 1 = 2, between B and C. When no step
    // of this macro is focused, -1 is passed.
    focusedMacro->insertStep(focused, at == steps.end() ? -1 : static_cast<std::int32_t>(at - steps.begin()) + 1);
    if (focusedMacro->getSteps().size() != before)
    {
        focusedStep = focused;
        modified = true;
    }
}

// Removes the focused step, or the whole macro when no step is focused. The pointers to what goes
// are cleared here, since the controller holds no references on macros or steps.
void GCommandEditController::deleteMacro()
{
    if (!focusedMacro)
        return;
    if (focusedStep)
    {
        focusedMacro->removeStep(focusedStep);
        focusedStep = nullptr;
    }
    else
    {
        // The name is copied and the focus taken off first, because removeCommand may delete the
        // macro together with its name.
        const String name(focusedMacro->getName());
        if (focused == focusedMacro)
            focusCommand(nullptr);
        focusedMacro = nullptr;
        manager->removeCommand(GMacroCommand::kCategory, name.text8());
    }
    modified = true;
}

// The set names are the base names of the .xml files in the folder; subfolders and other files are
// passed over. An unresolved folder gives an empty list.
std::vector<String> GCommandEditController::listAlternateSets() const
{
    std::vector<String> names;
    FNPath folder = alternateFolder();
    if (!folder.isResolved())
        return names;
    FNFileIterator iterator(&folder, 0);
    for (FPath* entry = iterator.next(); entry; entry = iterator.next())
    {
        String extension;
        String base;
        if (!entry->isFolder() && entry->getExtension(extension) && extension.equals16(u"xml") &&
            entry->getBaseName(base, false))
            names.push_back(base);
    }
    return names;
}

void GCommandEditController::refresh()
{
    fillCommandList();
    fillMacroList();
    fillKeyList();
    setInputKey(inputKey);
    modified = true;
}

// The caller receives the new set with its first reference. When storing fails, the set is
// released here and null is answered.
CmObject* GCommandEditController::createPresetObject(CmObject*)
{
    auto* set = new FAttributes;
    if (storeAttributes(set))
        return set;
    set->release();
    return nullptr;
}

void GCommandEditController::applyPresetObject(CmObject*, CmObject* object)
{
    auto* set = dynamic_cast<FAttributes*>(object);
    if (!set || !manager->restoreAttributes(set))
        return;
    refresh();
}

// Serves the names of the preset controls and leaves other names to the base class. The preset
// controller is made at the first such request and shared by the later ones, so a layout without
// these controls does without it.
UValue* GCommandEditController::findValue(const char* name)
{
    if (!name)
        return nullptr;
    const std::string_view wanted(name);
    const bool presetName = wanted == "Preset" || wanted == "store preset" || wanted == "remove preset" ||
                            wanted == "rename preset" || wanted == "storeremovemenu";
    if (!presetName)
        return UDialogController::findValue(name);
    if (!presets)
    {
        FPresetList* list = FPresetPool::instance().getPresetList(u"KeyCommands", 0, nullptr);
        presets = new UPresetController(new UPresetListValue(this, list, this));
    }
    return wanted == "Preset" ? presets->getPresetValue() : presets->findValue(name);
}

// Stores the complete set unless the storage filter is on. The marks of the picked commands live
// in the tree, so without a tree the filter has no effect.
bool GCommandEditController::storeAttributes(FAttributes* attributes)
{
    UValue* filter = getValueByTag(kStorageFilter);
    if (!commandTree || !filter || filter->getValue() <= 0)
        return manager->storeAttributes(attributes);
    return manager->storePickedAttributes(attributes, [this](const GCommand& command)
                                          { return commandTree->isMarked(&command); });
}

// Collects the set before touching the folder, so a set that cannot be stored does not leave a new
// folder behind. A missing folder is created. A bad name, a folder that cannot be made or a failed
// write gives false.
bool GCommandEditController::storeAlternateSet(const char16_t* name)
{
    if (!validSetName(name))
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    if (!storeAttributes(set))
        return false;
    FNPath folder = alternateFolder();
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (!folder.isResolved() || (!fileSystem.folderExists(&folder) && !fileSystem.createFolder(&folder)))
        return false;
    FNPath file = alternateFile(folder, name);
    return saveFileSafely(file, [&set](FStream* stream) {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        return archive.writeDocument("KeyCommands", set);
    });
}

bool GCommandEditController::loadAlternateSet(const char16_t* name)
{
    if (!validSetName(name))
        return false;
    const FNPath folder = alternateFolder();
    if (!folder.isResolved())
        return false;
    FNPath file = alternateFile(folder, name);
    // The set takes the same way into the manager as an imported key file; a failed import leaves
    // the list and modified alone.
    const bool loaded = KeyCommandImport::importFile(*manager, file, false);
    if (loaded)
    {
        fillKeyList();
        modified = true;
    }
    return loaded;
}

bool GCommandEditController::deleteAlternateSet(const char16_t* name)
{
    // The name is tested before the question, so the user is not asked about a name that would be
    // refused anyway.
    if (!validSetName(name) || !ask(Translator::translate(u"Do you want to remove this key command set?"), u"Remove"))
        return false;
    const FNPath folder = alternateFolder();
    if (!folder.isResolved())
        return false;
    FNPath file = alternateFile(folder, name);
    return FNFileSystem::instance()->removeFile(&file);
}

// Makes the views that the layout merely names, and answers null for names it does not know. A
// tree from the registered maker is preferred; without a maker, or when it answers null, a list
// box over the rows takes its place, so the editor also works without trees.
UView* GCommandEditController::createView(UIElement* element, UIWizard*)
{
    if (!element)
        return nullptr;
    const Rect frame = element->getRect();
    const bool commands = element->getName().equals8("commandTree");
    const bool macros = element->getName().equals8("macroView");
    CommandEditorTree::Maker maker = CommandEditorTree::getMaker();
    CommandEditorTree*& tree = commands ? commandTree : macroTree;
    if ((commands || macros) && maker && !tree)
    {
        tree = maker(commands ? CommandEditorTree::kCommands : CommandEditorTree::kMacros, frame, manager, this);
        if (tree)
        {
            // The dialog gets the new reference; the controller keeps one
            // so that it can reach the tree whenever it goes.
            tree->getView()->addRef();
            // The constructor set the focus before this tree existed, so it is handed over now.
            if (commands && focused)
                tree->focusObject(focused, nullptr);
            return tree->getView();
        }
    }
    if (commands)
        return new UListBox(frame, commandRows, Translator::translate(u"Commands"));
    if (element->getName().equals8("keyList"))
        return new UListBox(frame, keyRows, Translator::translate(u"Keys"));
    if (element->getName().equals8("macroView"))
        return new UListBox(frame, macroRows, Translator::translate(u"Macros"));
    if (element->getName().equals8("altKeySetList"))
        return new UListBox(frame, alternateRows, Translator::translate(u"Alternative Key Sets"));
    if (element->getName().equals8("keyInput") && !keyField)
    {
        keyField = new UKeyCodeEdit(frame, 0);
        keyField->setKey(inputKey);
        keyField->addDependent(this);
        // The dialog gets the new reference; the controller keeps one so
        // that it can stop listening whenever it goes.
        keyField->addRef();
        return keyField;
    }
    return nullptr;
}

// Keeps the first view made for each of the two names with a reference of its own, so that
// showMacros can take macroPart out and put it back. The view is handed on unchanged.
UView* GCommandEditController::viewCreated(UView* view, UIElement* element)
{
    if (!view || !element)
        return view;
    UView** kept = element->getName().equals8("macroControls") ? &macroPart
                   : element->getName().equals8("showMacros")  ? &showMacrosButton
                                                                : nullptr;
    if (kept && !*kept)
    {
        *kept = view;
        view->addRef();
    }
    return view;
}

// Remembers where the macro part sits in its parent and then hides it, so the editor starts
// without macros. Calls before the part has a parent do nothing, nor do those after macroHolder is
// set.
void GCommandEditController::templateViewCreated(UView*, UIElement*)
{
    if (!macroPart || macroHolder || !macroPart->getParent())
        return;
    macroHolder = macroPart->getParent();
    macroHolder->addRef();
    macroIndex = macroHolder->getSubViewIndex(macroPart);
    showMacros(false);
}

// Takes the macro part out of its parent or puts it back. Nothing happens before
// templateViewCreated has found the parent or when the wanted state is already there.
void GCommandEditController::showMacros(bool show)
{
    if (!macroPart || !macroHolder || show == areMacrosShown())
        return;
    if (show)
    {
        // This reference is for the parent; if it refuses the view, the reference is dropped
        // again.
        macroPart->addRef();
        // The parent may have fewer views by now: with a remembered index of 2 and one view left,
        // the part goes in at 1.
        if (!macroHolder->insertView(std::min(macroIndex, macroHolder->countSubViews()), macroPart))
            macroPart->release();
    }
    else if (macroHolder->removeView(macroPart))
        // The parent hands its reference back; the controller keeps its own.
        macroPart->release();
    // The title follows the state reached, not the one asked for, so it stays right when the
    // parent refuses.
    if (showMacrosButton)
        showMacrosButton->setTitle(Translator::translate(areMacrosShown() ? u"Hide Macros" : u"Show Macros"));
}

// While hidden, the macro part has no parent to resize it, so its frame is adjusted here;
// otherwise it would come back placed for the old window size.
void GCommandEditController::windowSized(const Rect& oldSize, const Rect& newSize)
{
    if (!macroPart || areMacrosShown())
        return;
    const std::int32_t dx = newSize.width() - oldSize.width();
    const std::int32_t dy = newSize.height() - oldSize.height();
    const std::uint32_t attach = macroPart->getAttachment();
    Rect frame = macroPart->getFrame();
    // A window growing from 700 to 760 gives dx 60. Attached right alone, both edges move by 60
    // and the width stays; attached left and right, the right edge alone moves and the part
    // becomes 60 wider. Bottom and top work alike with dy.
    if (attach & UView::kAttachRight)
    {
        frame.right += dx;
        if (!(attach & UView::kAttachLeft))
            frame.left += dx;
    }
    if (attach & UView::kAttachBottom)
    {
        frame.bottom += dy;
        if (!(attach & UView::kAttachTop))
            frame.top += dy;
    }
    if (frame != macroPart->getFrame())
        macroPart->setFrame(frame, false);
}

// Answers whether the dialog ran. Without a manager, or when the built-in layout cannot be loaded,
// no dialog is opened and the answer is false.
bool GCommandEditController::runEditor(GCommandManager* manager)
{
    if (!manager)
        return false;
    // The program's description may bring its own layout of the editor.
    UIWizard* application = UIWizard::instance();
    const bool ownTemplate =
        application && application->getDescription() && application->getDescription()->findTemplate("KeyCommands");
    // Null when the program has its own template. The controller is given the bare pointer, so the
    // wizard has to stay until the controller has been released below.
    SharedRef<UIWizard> wizard(ownTemplate ? nullptr : new UIWizard);
    if (wizard && !wizard->loadDescriptionText(kTemplateText))
        return false;
    auto* controller = new GCommandEditController(manager, wizard.get());
    const bool ran = controller->openDialog(kEditorStyle, Translator::translate(u"Key Commands"), nullptr);
    if (ran)
        static_cast<void>(manager->saveKeyCommands());
    controller->release();
    return ran;
}

// Sorts the reports of the editor's controls, and the order matters. The key field is told apart
// by its address, then come the lists and the values that also mean something at 0, and last the
// buttons, behind the test for 0.
void GCommandEditController::updateFrom(CmObject* changed, std::int32_t message)
{
    if (keyField && changed == keyField)
    {
        setInputKey(keyField->getKey());
        return;
    }
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != 1)
        return;
    if (value == commandRows)
    {
        const std::vector<GCommand*> commands = allCommands();
        const std::int32_t row = value->getValue();
        if (row >= 0 && row < static_cast<std::int32_t>(commands.size()) &&
            commands[static_cast<std::size_t>(row)] != focused)
            focusCommand(commands[static_cast<std::size_t>(row)]);
        return;
    }
    if (value == macroRows)
    {
        focusMacroRow(value->getValue());
        return;
    }
    // Selecting a row does nothing yet; the buttons read these rows when they are pressed.
    if (value == keyRows || value == alternateRows)
        return;
    if (value->getTag() == kSearchText)
    {
        String text;
        value->toString(text);
        search(text.text16());
        return;
    }
    if (value->getTag() == kShowMacros)
    {
        showMacros(!areMacrosShown());
        return;
    }
    // Handled before the test for 0, since switching the filter off has to reach the tree too.
    if (value->getTag() == kStorageFilter)
    {
        if (commandTree)
            commandTree->setStorageFilter(value->getValue() > 0);
        return;
    }
    // From here on a value other than 0 is a press; the change back to 0 must not run the command
    // again.
    if (value->getValue() == 0)
        return;
    switch (value->getTag())
    {
    case kOk:
        static_cast<void>(manager->saveKeyCommands());
        break;
    case kResetAll:
        resetAll();
        fillCommandList();
        break;
    case kExpandAll:
    case kCollapseAll:
        if (commandTree)
            commandTree->openAll(value->getTag() == kExpandAll);
        break;
    case kFindCommandFromKey:
        findCommandFromKey();
        break;
    case kAssignKeyCommand:
        assignKey();
        break;
    case kRemoveKeyCommand:
        removeKey(keyRows->getValue());
        break;
    case kResetCurrent:
        resetCurrent();
        break;
    case kSearch:
    {
        String text;
        getValueByTag(kSearchText)->toString(text);
        search(text.text16());
        break;
    }
    case kImportKeyFile:
        if (KeyCommandImport::importKeyCommands(*manager))
        {
            fillKeyList();
            modified = true;
        }
        break;
    case kStoreAlternateSet:
    {
        String name;
        if (askText(Translator::translate(u"Name"), Translator::translate(u"Name"), u"", name) &&
            storeAlternateSet(name.text16()))
            fillAlternateSetList();
        break;
    }
    case kLoadAlternateSet:
        if (const String name = selectedAlternateSet(); !name.isEmpty())
            loadAlternateSet(name.text16());
        break;
    case kDeleteAlternateSet:
        if (const String name = selectedAlternateSet(); !name.isEmpty() && deleteAlternateSet(name.text16()))
            fillAlternateSetList();
        break;
    case kNewMacro:
        newMacro();
        // Lists and trees are filled again before the new macro is looked up in the tree, which is
        // not sure to know it earlier.
        fillMacroList();
        fillCommandList();
        // The new macro is named at once.
        if (macroTree && focusedMacro && macroTree->focusObject(focusedMacro, nullptr))
            static_cast<void>(macroTree->startRename());
        break;
    case kDeleteMacro:
        deleteMacro();
        fillMacroList();
        fillCommandList();
        break;
    case kAddToMacro:
        addToMacro();
        fillMacroList();
        break;
    default:
        break;
    }
}

// Carries a tree's selection over to the controller. In the command tree an object that is no
// command leaves the focus alone. In the macro tree a macro as parent means that the object is one
// of its steps; otherwise the object itself has to be a macro to take the focus.
void GCommandEditController::treeFocusChanged(CommandEditorTree* tree, CmObject* object, CmObject* parent)
{
    if (tree == commandTree)
    {
        if (auto* command = dynamic_cast<GCommand*>(object); command && command != focused)
            focusCommand(command);
        return;
    }
    if (tree != macroTree)
        return;
    if (auto* macro = dynamic_cast<GMacroCommand*>(parent))
        focusMacro(macro, dynamic_cast<GCommand*>(object));
    else if (auto* macro = dynamic_cast<GMacroCommand*>(object))
        focusMacro(macro);
}

// Opening, closing and sizing are handled here and still go on to the base class. "Interpret" is
// answered here and not passed on: 1 for the command that opens the editor, 0 for other actions.
std::int32_t GCommandEditController::receiveMessage(FMessage* message)
{
    if (message->isNamed("Before Open"))
    {
        // The dialog opens on the command fired last, the rest closed.
        fillAlternateSetList();
        if (commandTree)
            commandTree->openAll(false);
        if (focused && commandTree)
            commandTree->focusObject(focused, nullptr);
    }
    else if (message->isNamed("Before Close") && focused)
        // The next editor opens where this one was left.
        GCommand::lastFired().assign(*focused);
    if (message->isNamed("MsgWindowSized"))
    {
        // The window as a view: only its size is wanted.
        auto* window = dynamic_cast<UView*>(message->getObject("Window"));
        auto* oldSize = dynamic_cast<URect*>(message->getObject("OldSize"));
        if (window && oldSize)
        {
            Rect now;
            window->getSizeRect(now);
            windowSized(*oldSize, now);
        }
    }
    if (message->isNamed("Interpret"))
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (!action || !action->getCategory().equals8("File") || !action->getName().equals8("Key Commands"))
            return 0;
        // The command that opens the editor closes it again.
        cancel();
        return 1;
    }
    return UDialogController::receiveMessage(message);
}
