/*
 * Turns a press on a value box into a choice of a device node's preset. A small flat bank gets a
 * popup menu: its presets are tagged by one walk over the bank, a second walk in the same order
 * turns the chosen tag back into a running number, and that number is edited into the bound value.
 * Other banks get a popup window whose view is built from a template, with the box's controller
 * face called back for the tree and the filter field. Both parts work on one shared informer,
 * which applies the preset itself. Building the view also sets the focus view, so it has to come
 * before the window is set up.
 */
#include "uploader/ppresetchoice.h"

#include "base/sharedref.h"
#include "editing/commands/gapplication.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeview.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/controls/utextedit.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewdesktop.h"
#include "uploader/pdevicenode.h"
#include "uploader/ppresetbank.h"
#include "uploader/ppresetchoicevalue.h"
#include "uploader/ppresetinformer.h"

#include <algorithm>
#include <cstring>

namespace
{
// The browser's tree viewer: root hidden, typing selects by name, and a
// double click or Return tells the window (PresetBrowserWindow).
constexpr std::uint32_t kTreeStyle =
    GTreeViewerBase::kHideRoot | GTreeViewerBase::kTypeAhead | GTreeViewerBase::kSendsActivation;
// Style of the browser's popup window.
constexpr std::uint32_t kBrowserWindowStyle = 0x400;

// The browser's layout when the skin's description has none: the filter
// field above the tree, both as wide as the window, the tree taking the
// height the window gets.
constexpr char kBrowserTemplate[] = "PopupPresetBrowser";
// The template name must equal kBrowserTemplate, by which it is looked up, and the element names
// must equal the strings that the controller face compares. A renamed element would leave the
// browser without its tree or its filter connection.
constexpr const char* kBuiltInBrowserTemplate = R"xml(<template name="PopupPresetBrowser" size="0,0,230,300">
  <edit name="filter" size="0,0,230,20" style="border" attach="left|top|right"/>
  <view name="tree" size="0,20,230,280" attach="left|top|right|bottom"/>
</template>)xml";

// The usage profile's counts of the preset choice.
void recordUsage(const char* name)
{
    // Without an application object nothing is counted, and the choice goes on as usual.
    if (GApplication* application = GApplication::get())
        application->recordUsage("DevicePresetChoice", name, 1);
}

// The browser's popup window: the activation its tree viewer sends (a
// value of tag 1) activates the tree's focus entry, and the browser closes.
class PresetBrowserWindow final : public UPopupWindow
{
public:
    PresetBrowserWindow(const Rect& frame, PPresetChoiceInformer* informer)
        : UPopupWindow(frame, kBrowserWindowStyle, nullptr), informer(informer)
    {
        // The window needs its own reference, because the box drops its informer in bindValue and
        // in its destructor, which can happen while the browser is still open.
        informer->addRef();
    }
    PresetBrowserWindow(const PresetBrowserWindow&) = delete;
    PresetBrowserWindow& operator=(const PresetBrowserWindow&) = delete;
    ~PresetBrowserWindow() override { informer->release(); }
    // A copy would be a plain popup without the browser.
    CmObject* clone() const override { return nullptr; }

    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        auto* activation = dynamic_cast<UValue*>(changed);
        if (message == 1 && activation && activation->getTag() == kActivationTag)
        {
            // The flag closes the browser only when the focus entry is a preset. On a bank the
            // informer just opens or closes the entry, and the window stays. With no focus entry
            // nothing happens.
            static_cast<void>(informer->activateFocusEntry(PPresetChoiceInformer::kCloseAfterApply));
            return;
        }
        UPopupWindow::updateFrom(changed, message);
    }

private:
    static constexpr std::int32_t kActivationTag = 1;
    PPresetChoiceInformer* informer; // counted
};

// Depth-first search that must keep exactly the order of fillMenu: sub-banks first, then the
// bank's own presets, with one counter shared by all levels. Counting from 1, a bank with one
// sub-bank of 3 presets and 2 presets of its own gives the sub-bank tags 1 to 3 and its own
// presets 4 and 5. Tag 5 therefore stops at i = 1 of the outer bank. When nothing matches, number
// is left as it was.
bool walkToTag(PPresetBank* bank, std::int32_t& counter, std::int32_t tag, std::int32_t& number)
{
    for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
        if (PPresetBank* sub = bank->getSubBank(i); sub && walkToTag(sub, counter, tag, number))
            return true;
    for (std::int32_t i = 0; i < bank->countPresets(); ++i, ++counter)
        if (counter == tag)
        {
            // The tag only reflects the menu's order; the running number comes from the bank's own
            // first index, so the two must not be mixed up.
            number = bank->getFirstIndex() + i;
            return true;
        }
    return false;
}
} // namespace

PPresetChoice::PPresetChoice(const Rect& frame, std::uint32_t style, PDeviceNode* node)
    : UValueBox(frame, style, nullptr, nullptr), node(node)
{
    bindValue();
}

// The informer and the focus view are not copied: the copy makes its own informer on first use.
// Its controller face refers to the copy, since the member initializer runs again with the new
// object.
PPresetChoice::PPresetChoice(const PPresetChoice& other) : UValueBox(other), node(other.node) {}

PPresetChoice::~PPresetChoice()
{
    releaseInformer();
}

std::int32_t PPresetChoice::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IController::iid)
    {
        // The face is a member and not a base class, so its address is handed out explicitly. The
        // reference is taken on the box, which is also where the face's release ends up.
        addRef();
        *obj = static_cast<IController*>(&controllerFace);
        return S_OK;
    }
    return UValueBox::queryInterface(iid, obj);
}

void PPresetChoice::releaseInformer()
{
    if (informer)
        informer->release();
    // Cleared so that a second call does nothing and getInformer knows to make a new one.
    informer = nullptr;
}

void PPresetChoice::bindValue()
{
    if (UValue* choice = node ? node->getPresetChoiceValue() : nullptr)
    {
        if (getValue() != choice)
            setValue(choice);
        // The informer's tree was built on the bank the node had at that time. Dropping it, even
        // when the value stayed the same, makes the next getInformer start from the node's present
        // bank.
        releaseInformer();
        return;
    }
    // A string value that is already there is kept, so repeated calls without a choice value do
    // not replace it.
    if (!getValue() || !getValue()->isTypeOf("UStringValue", true))
    {
        auto* empty = new UStringValue;
        setValue(empty);
        empty->release();
    }
}

// An informer made earlier is returned even if the node has no bank now; null comes back only when
// there is neither. The reference from new belongs to the box until releaseInformer.
PPresetChoiceInformer* PPresetChoice::getInformer()
{
    PPresetBank* bank = node ? node->getPresetBank(0) : nullptr;
    if (!informer && bank)
        informer = new PPresetChoiceInformer(bank, node);
    return informer;
}

// Needs a node: it is used unchecked. The node's choice value takes precedence, and the bank is
// asked only when the node has none.
std::int32_t PPresetChoice::currentChoice(PPresetBank* bank) const
{
    if (UValue* value = node->getPresetChoiceValue())
        return value->getValue();
    return bank->getCurrentChoice(node);
}

bool PPresetChoice::onMouseDown(Point& local)
{
    UDesktop* desktop = UDesktop::get();
    if (desktop && desktop->getFocusView() == this)
        return false;
    Rect bounds;
    getBounds(bounds);
    if (!bounds.pointInside(local))
        return UValueBox::onMouseDown(local);
    auto* choice = dynamic_cast<PPresetChoiceValue*>(getValue());
    // A box that holds something other than a preset choice value, such as the empty string value,
    // counts as enabled and can still open the menu or browser.
    const bool enabled = !choice || isValueEnabled();
    if ((getStyle() & kRenameOnDoubleClick) && choice && choice->getBank())
    {
        if (!enabled)
            return true;
        // A single click, or a bank that refuses renaming, falls through to the ordinary choice
        // below.
        if (choice->getBank()->canRenamePresets() && ViewDesktop::get().isDoubleClick())
        {
            // The typed name reaches the value's text entry, which renames.
            // The editor takes the keyboard focus itself: the box must not
            // take it back, or the editor closes at once.
            static_cast<void>(startTextInput());
            return true;
        }
    }
    if (enabled)
        static_cast<void>(doPresetChoice());
    // The press counts as handled whether or not a preset was chosen, so a cancelled menu does not
    // pass the click on.
    return true;
}

void PPresetChoice::updateFrom(CmObject* changed, std::int32_t message)
{
    // Painting comes on top of the normal handling: the base class gets the message in every case.
    if ((getStyle() & kRedrawAtOnce) && message == 1 && changed && changed == getValue() && isVisible())
        redraw();
    UValueBox::updateFrom(changed, message);
}

void PPresetChoice::fillMenu(UMenu& menu, PPresetBank* bank, std::int32_t& counter, std::int32_t current,
                             std::int32_t& checkedTag)
{
    for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
    {
        PPresetBank* sub = bank->getSubBank(i);
        if (!sub)
            continue;
        auto* subMenu = new UMenu(sub->getName().text16(), 0, nullptr);
        // The counter and checkedTag are passed by reference, so tags run on through all levels
        // and the checked item can lie in any sub-menu.
        fillMenu(*subMenu, sub, counter, current, checkedTag);
        // Appending hands the sub-menu to the menu; an empty one is still held here and has to be
        // released. Dropping it leaves no gap in the tags, as a bank without presets never
        // advanced the counter.
        if (subMenu->countItems() > 0)
            menu.appendItem(subMenu);
        else
            subMenu->release();
    }
    const std::int32_t first = bank->getFirstIndex();
    for (std::int32_t i = 0; i < bank->countPresets(); ++i, ++counter)
    {
        const char16_t* name = bank->getPresetName(i);
        UCommandMenuItem* item = menu.addItem(name ? name : u"", counter, nullptr);
        // The check compares running numbers, not tags: with a first index of 12 and a current
        // choice of 15, the item at i = 3 is checked. The counter advances even if no item was
        // made, which keeps the tags in step with walkToTag.
        if (item && first + i == current)
        {
            item->setChecked(true);
            checkedTag = counter;
        }
    }
}

// Counting begins at 1, as in doPresetChoice, so tag 0 matches no preset and gives -1, as does a
// null bank.
std::int32_t PPresetChoice::runningNumberOfTag(PPresetBank* bank, std::int32_t tag)
{
    std::int32_t counter = 1;
    std::int32_t number = -1;
    return bank && walkToTag(bank, counter, tag, number) ? number : -1;
}

bool PPresetChoice::doPresetChoice()
{
    PPresetBank* bank = node ? node->getPresetBank(0) : nullptr;
    if (!bank)
        return false;
    recordUsage("doPresetChoice");
    Point corner(0, getFrame().height());
    localToScreen(corner);
    // With no sub-banks, 30 presets still give a menu and 31 open the browser; a single sub-bank
    // opens it whatever the number.
    if (bank->countSubBanks() == 0 && bank->countPresets() <= kMaxMenuPresets)
    {
        // Bound again before the menu opens, so that the edit below reaches the value the node
        // holds now.
        bindValue();
        SharedRef<UMenu> menu(new UMenu(nullptr, 0, nullptr));
        std::int32_t counter = 1;
        std::int32_t checkedTag = UMenu::kNoDefaultTag;
        fillMenu(*menu, bank, counter, currentChoice(bank), checkedTag);
        std::int32_t tag = 0;
        if (menu->popup(corner, -1, &tag, checkedTag) < 0)
            return false;
        const std::int32_t number = runningNumberOfTag(bank, tag);
        if (number < 0 || !getValue())
            return false;
        getValue()->editIntValue(number);
        return true;
    }
    return popupPresetBrowser(corner) != nullptr;
}

UView* PPresetChoice::makeBrowserPart(const char* name, const Rect& frame)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "tree") == 0)
    {
        PPresetChoiceInformer* treeInformer = getInformer();
        if (!treeInformer)
            return nullptr;
        // The viewer grows with its rows; its scroll view keeps it inside
        // the rectangle with a vertical bar.
        auto* view = new GTreeView(frame, treeInformer, kTreeStyle, UScrollView::kVScroll);
        // Building runs inside popupPresetBrowser, which reads this member afterwards to know
        // which view gets the keyboard focus.
        focusView = view->getTreeViewer();
        return view;
    }
    if (std::strcmp(name, "filter") == 0)
    {
        auto* field =
            new UTextEdit(frame, UTextDisplay::kBorder, PPresetChoiceInformer::getFilter().text16(), nullptr);
        attachFilter(field);
        return field;
    }
    return nullptr;
}

void PPresetChoice::attachFilter(UView* view)
{
    auto* field = dynamic_cast<UTextEdit*>(view);
    if (!field || !getInformer())
        return;
    // The field shows the shared filter before it gets its target. Should that text still be
    // reported back, setFilter ignores it as equal.
    field->setText(PPresetChoiceInformer::getFilter().text16());
    field->setTarget(getInformer(), 0);
}

UWindow* PPresetChoice::popupPresetBrowser(const Point& screen)
{
    PPresetChoiceInformer* treeInformer = getInformer();
    if (!treeInformer)
        return nullptr;
    // The informer is kept between openings, so the root entry is loaded again to show what the
    // bank holds now.
    if (GTree* tree = treeInformer->getTree(); tree && tree->getRoot())
        tree->reloadEntry(tree->getRoot());

    UDesktop* desktop = UDesktop::get();
    const Rect area = desktop ? desktop->getScreenRect() : Rect(0, 0, 1024, 768);
    const std::int32_t screenHeight = area.height();
    // On a screen from 0 to 1080 with the point at y = 700, this is min(540, 380) = 380, above the
    // limit of about 324, so the browser spans 700 to 1080. At y = 800 only 280 remain, so it
    // opens upwards, 540 high, from 242 to 782.
    const std::int32_t below =
        std::min(static_cast<std::int32_t>(screenHeight * 0.5), area.bottom - screen.y - area.top);
    Rect frame;
    if (below >= static_cast<std::int32_t>(screenHeight * 0.3))
        frame = Rect(screen.x, screen.y, screen.x + kBrowserWidth, screen.y + below);
    else
    {
        const std::int32_t height = static_cast<std::int32_t>(screenHeight * 0.5);
        const std::int32_t top = screen.y - height - kBrowserGap;
        frame = Rect(screen.x, top, screen.x + kBrowserWidth, top + height);
    }

    // Forgets the tree view of an earlier browser, which may be gone; building sets it again if
    // the template has a tree.
    focusView = nullptr;
    UView* browser = buildBrowserView();
    // The window is made only after this test, so a failed build leaves no window behind.
    if (!browser)
        return nullptr;

    auto* window = new PresetBrowserWindow(frame, treeInformer);
    window->setFocusView(focusView);
    window->addView(browser);
    // The template's layout stretches to the window's client area.
    Rect client;
    window->getSizeRect(client);
    browser->setFrame(client, false);
    // The viewer has to exist by now, because refreshTree selects the active preset in the
    // informer's viewers. Doing it before show lets the window appear with that selection in
    // place.
    treeInformer->refreshTree(true);
    window->show();
    if (focusView)
        focusView->takeFocus();
    if (auto* owner = dynamic_cast<UWindow*>(getRootView()))
        owner->addChildWindow(window);
    return window;
}

UView* PPresetChoice::buildBrowserView()
{
    UIWizard* skin = UIWizard::existingInstance();
    // A skin whose template exists but cannot be built also falls through to the built-in layout.
    if (skin && skin->findDescription() && skin->findDescription()->findTemplate(kBrowserTemplate))
        if (UView* view = UIViewBuilder(*skin).buildTemplate(kBrowserTemplate, &controllerFace))
            return view;
    SharedRef<UIWizard> builtIn(new UIWizard);
    return builtIn->loadDescriptionText(kBuiltInBrowserTemplate)
               ? UIViewBuilder(*builtIn).buildTemplate(kBrowserTemplate, &controllerFace)
               : nullptr;
}

// Only the tree is made by the box. The filter field is left to the builder and is connected later
// in viewCreated. The name is tested first because strcmp must not get a null pointer.
UView* PPresetChoice::ControllerFace::createView(UIElement* element, UIWizard*)
{
    return element && element->getName8() && std::strcmp(element->getName8(), "tree") == 0
               ? box.makeBrowserPart("tree", element->getRect())
               : nullptr;
}

UView* PPresetChoice::ControllerFace::viewCreated(UView* view, UIElement* element)
{
    if (element && element->getName8() && std::strcmp(element->getName8(), "filter") == 0)
        box.attachFilter(view);
    return view;
}
