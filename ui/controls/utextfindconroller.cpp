/*
 * Connects the find dialog's controls, its stored settings and the editor view that does the
 * searching. The constructor creates the values, fills them from the defaults group and the
 * editor's selection, and then starts listening to them. openFindDialog builds the window and
 * announces it to the controller with "Windowized". After that updateFrom turns changes into
 * actions: a new text or Find Next runs search, Close runs close, which writes history and options
 * back. The window is held uncounted, so the controller stays its dependent to learn when to drop
 * the pointer.
 */
#include "ui/controls/utextfindconroller.h"

#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/description/templatewindowservice.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <string>

// Adjacent literals join without a separator, so a continued attribute list starts with a space.
// The template's name has to equal kDialogTemplate, under which openFindDialog looks it up, and
// the controls use the names that makeValues gives the values.
const char* const UTextFindConroller::kDialogText =
    "<template name=\"FindTextDialog\" title=\"Find\" style=\"panelstyle|rememberpos\" size=\"50,50,320,90\">"
    "<font name=\"label\">"
    "<control class=\"combobox\" name=\"findText\" menu=\"history\" size=\"10,10,200,20\""
    " style=\"border|always-notify|no-navigation\" just=\"left\"/>"
    "</font>"
    "<checkbox name=\"matchCase\" title=\"Match case\" size=\"10,40,10,20\" attach=\"left\"/>"
    "<checkbox name=\"matchWholeWord\" title=\"Match whole word\" size=\"10,60,10,20\" attach=\"left\"/>"
    "<button name=\"findNext\" title=\"Find Next\" size=\"230,10,80,scheme.buttonheight\" attach=\"left\"/>"
    "<button name=\"close\" title=\"Close\" size=\"230,findNext.bottom+5,80,scheme.buttonheight\""
    " attach=\"left\"/>"
    "</template>";

namespace
{
const char* const kHistoryKey = "FindHistory";
const char* const kMatchCaseKey = "Match Case";
const char* const kWholeWordKey = "Match Whole Word";

// A hidden view cuts off its whole subtree. Values are compared by pointer, and a match that does
// not want the focus does not end the search: its sub-views and later siblings are still tried.
UControl* searchControls(UView* view, UValue* value, bool wantingFocus)
{
    if (!view->isVisible())
        return nullptr;
    if (view->isTypeOf("UControl", true))
    {
        auto* control = static_cast<UControl*>(view);
        if (control->getValueObject() == value && (!wantingFocus || control->wantsFocus()))
            return control;
    }
    for (UView* sub : view->getSubViews())
        if (UControl* found = searchControls(sub, value, wantingFocus))
            return found;
    return nullptr;
}
} // namespace

// Null arguments stop here: searchControls dereferences the root, and a null value would match a
// control that has no value.
UControl* findControlOfValue(UView* root, UValue* value, bool wantingFocus)
{
    return root && value ? searchControls(root, value, wantingFocus) : nullptr;
}

UTextFindConroller::UTextFindConroller(UTextEditorBuffer* buffer, const char* name)
    : buffer(buffer), name(name ? name : "")
{
    if (buffer)
        buffer->addRef();
    // Null without a name; historyList then stays null and the history starts empty.
    FDefaults* group = defaults();
    if (group)
    {
        historyList = static_cast<CmLinkedList*>(group->getObjectOfClass(kHistoryKey, "CmLinkedList"));
        if (!historyList)
        {
            historyList = new CmLinkedList;
            historyList->setOwnership(CmContainer::kOwning);
            historyList->addRef(); // the group takes one reference, the controller keeps one
            group->setObject(kHistoryKey, historyList);
        }
        else
            historyList->addRef();
    }
    // Has to come before the lookups by tag, whose results are used without a null check and, for
    // kHistory, cast without a type check.
    makeValues();
    if (group)
    {
        getValueByTag(kMatchCase)->setValue(group->getInt(kMatchCaseKey) ? 1 : 0);
        getValueByTag(kMatchWholeWord)->setValue(group->getInt(kWholeWordKey) ? 1 : 0);
    }
    auto* history = static_cast<UStringListValue*>(getValueByTag(kHistory));
    if (historyList)
    {
        // Counts only the strings taken, so an item of another class does not use up one of the 31
        // places.
        std::int32_t shown = 0;
        for (std::int32_t i = 0; i < historyList->count() && shown < kShownHistory; ++i)
        {
            CmObject* item = historyList->at(i);
            if (!item || !item->isTypeOf("CmString", true))
                continue;
            history->addString(static_cast<CmString*>(item)->text16());
            ++shown;
        }
    }
    // The selection, when short, else the newest entry of the history.
    String selected;
    // A selection of 24 characters is taken, one of 25 falls back to the history.
    UTextEditorView* view = buffer ? buffer->getView() : nullptr;
    if (view && view->getSelectedText(selected) && !selected.isEmpty() &&
        selected.length() <= kLongestSelection)
        getValueByTag(kFindText)->setString(selected.text16());
    else if (history->countStrings() > 0)
        getValueByTag(kFindText)->setString(history->getStringAt(0));
    // Registered last, so that the initial text set above does not reach updateFrom and start a
    // search.
    for (std::int32_t tag : {kFindText, kFindNext, kClose})
        getValueByTag(tag)->addDependent(this);
}

// The copy takes its own references to the buffer and the shared history list and listens to its
// own values. window stays null, so a copy has no dialog until setWindow gives it one.
UTextFindConroller::UTextFindConroller(const UTextFindConroller& other)
    : UValueContainer(other), buffer(other.buffer), name(other.name), historyList(other.historyList)
{
    if (buffer)
        buffer->addRef();
    if (historyList)
        historyList->addRef();
    for (std::int32_t tag : {kFindText, kFindNext, kClose})
        if (UValue* value = getValueByTag(tag))
            value->addDependent(this);
}

// The registrations are undone first, while the values still exist: the base class is torn down
// only after this body. Releasing historyList gives up the controller's reference alone.
UTextFindConroller::~UTextFindConroller()
{
    for (std::int32_t tag : {kFindText, kFindNext, kClose})
        if (UValue* value = getValueByTag(tag))
            value->removeDependent(this);
    setWindow(nullptr);
    if (historyList)
        historyList->release();
    if (buffer)
        buffer->release();
}

void UTextFindConroller::makeValues()
{
    addStringValue(nullptr, kFindText, "findText");
    addIntValue(0, 1, nullptr, kMatchCase, "matchCase");
    addIntValue(0, 1, nullptr, kMatchWholeWord, "matchWholeWord");
    addIntValue(0, 1, nullptr, kFindNext, "findNext");
    addIntValue(0, 1, nullptr, kClose, "close");
    addStringListValue(nullptr, kHistory, "history");
}

FDefaults* UTextFindConroller::defaults() const
{
    return name.isEmpty() ? nullptr : FDefaultPool::instance().getDefaults(name.text8(), 0, true);
}

void UTextFindConroller::setWindow(UView* newWindow)
{
    // Keeps a repeated call from registering twice; openFindDialog makes one, since its
    // "Windowized" message passes the window it has just set.
    if (newWindow == window)
        return;
    if (window)
        window->removeDependent(this);
    window = newWindow;
    if (window)
        window->addDependent(this);
}

bool UTextFindConroller::openFindDialog(UTextFindConroller* controller, const char* templateName)
{
    if (!controller)
        return false;
    UIWizard* wizard = UIWizard::instance();
    if (!wizard)
        return false;
    // The built-in text is merged only when the caller names no template and the description lacks
    // this one, so a description's own "FindTextDialog" wins.
    if (!templateName)
    {
        templateName = kDialogTemplate;
        UIDescription* description = wizard->findDescription();
        if (!description || !description->findTemplate(templateName))
            if (!wizard->mergeDescriptionText(kDialogText))
                return false;
    }
    TemplateWindowService* windows = TemplateWindowService::get();
    if (!windows)
        return false;
    UView* view = nullptr;
    {
        UIViewBuilder builder(*wizard);
        view = builder.buildTemplate(templateName, controller);
    }
    if (!view)
        return false;
    // The temporary String lives until the end of this full expression, so its text is valid
    // during the createWindow call and no longer.
    UView* dialogWindow =
        windows->createWindow(TemplateWindowService::kDocumentWindow, Rect(0, 0, 100, 100), 0,
                              view->getTitle().isEmpty() ? nullptr : String(view->getTitle()).text16());
    if (!dialogWindow)
    {
        view->release();
        return false;
    }
    UIWizard::embedInWindow(view, dialogWindow, 0);
    controller->setWindow(dialogWindow);
    windows->open(dialogWindow, controller, controller->getName().text8(), false);
    // Comes after embedInWindow, because the controller answers by looking up the search field in
    // the window's view tree.
    FMessage windowized("Windowized");
    windowized.setObject("Window", dialogWindow, false);
    controller->receiveMessage(&windowized);
    return true;
}

// fromText marks a search started by the text value; only such a search, when it finds something,
// moves the focus to the Find Next button. An empty text or a buffer without a view answers false
// and leaves the history alone.
bool UTextFindConroller::search(bool fromText)
{
    String text;
    getValueByTag(kFindText)->toString(text);
    UTextEditorView* view = buffer ? buffer->getView() : nullptr;
    if (text.isEmpty() || !view)
        return false;
    auto* history = static_cast<UStringListValue*>(getValueByTag(kHistory));
    // Runs backwards, so that a removal does not shift entries still to be visited. With "a", "b",
    // "c" listed, a search for "b" ends with "b", "a", "c".
    for (std::int32_t i = history->countStrings() - 1; i >= 0; --i)
    {
        const char16_t* entry = history->getStringAt(i);
        if (entry && text.equals16(entry))
            history->removeAt(i);
    }
    history->prependString(text.text16());
    // kMatchCase is the tag of a value, kMatchCaseFlag the bit for the editor. Both options on
    // give 0x1 | 0x2 = 3.
    const std::int32_t flags = (getValueByTag(kMatchCase)->getValue() != 0 ? kMatchCaseFlag : 0) |
                               (getValueByTag(kMatchWholeWord)->getValue() != 0 ? kWholeWordFlag : 0);
    const bool found = view->find(text.text16(), flags);
    if (found && fromText && window)
        if (UControl* button = findControlOfValue(window, getValueByTag(kFindNext), true))
            button->takeFocus();
    return found;
}

// Runs inside the update of the Close value, whose button belongs to the window, so the window is
// closed by a posted message. The stored list is rebuilt from the dialog's: 31 entries shown plus
// one new text store 32, and older entries that were not shown drop out. Without a window nothing
// is stored.
void UTextFindConroller::close()
{
    if (!window)
        return;
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(window, new FMessage("closeWindow"));
    auto* history = static_cast<UStringListValue*>(getValueByTag(kHistory));
    if (historyList)
    {
        historyList->removeAll();
        for (std::int32_t i = 0; i < history->countStrings(); ++i)
            historyList->add(new CmString(history->getStringAt(i)));
    }
    if (FDefaults* group = defaults())
    {
        group->setInt(kMatchCaseKey, getValueByTag(kMatchCase)->getValue());
        group->setInt(kWholeWordKey, getValueByTag(kMatchWholeWord)->getValue());
    }
}

void UTextFindConroller::updateFrom(CmObject* changed, std::int32_t message)
{
    // Only the pointer is cleared; setWindow would still call removeDependent on the window.
    if (changed && changed == window && message == 2)
    {
        window = nullptr;
        return;
    }
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != UValue::kChanged || indexOfValue(value) < 0)
    {
        UValueContainer::updateFrom(changed, message);
        return;
    }
    switch (value->getTag())
    {
    case kFindText:
        search(true);
        break;
    case kFindNext:
        // The buttons spring back, so that the next press is a change too.
        if (value->getValue() != 0)
        {
            // If this comes back as another change, the test for non-zero ends that round.
            value->setValue(0);
            search(false);
        }
        break;
    case kClose:
        if (value->getValue() != 0)
        {
            value->setValue(0);
            close();
        }
        break;
    default:
        break;
    }
}

std::int32_t UTextFindConroller::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    // Compared by identity; a controller without a buffer answers 0 even when the message has no
    // model either.
    if (message->isNamed("ModelCompare"))
        return buffer && message->getObject("Model") == buffer ? 1 : 0;
    if (message->isNamed("Windowized"))
    {
        UView* newWindow = asView(message->getObject("Window"));
        if (!newWindow)
            return 0;
        setWindow(newWindow);
        // The field is chosen by its value alone, whatever its wantsFocus says. When no visible
        // field is found the answer is still 1.
        if (UControl* field = findControlOfValue(newWindow, getValueByTag(kFindText), false))
            ViewDesktop::get().takeFocusView(field);
        return 1;
    }
    return 0;
}
