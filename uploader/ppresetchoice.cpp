#include "uploader/ppresetchoice.h"

#include "base/sharedref.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/controls/utextedit.h"
#include "ui/description/uiviewelements.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/ustringvalue.h"
#include "uploader/pdevicenode.h"
#include "uploader/ppresetbank.h"
#include "uploader/ppresetchoicevalue.h"
#include "uploader/ppresetinformer.h"

#include <algorithm>
#include <cstring>

namespace
{
// The browser's tree viewer: indented, whole rows selected.
constexpr std::int32_t kTreeIndent = 2;
constexpr std::uint32_t kTreeStyle = 0x802;
constexpr std::int32_t kTreeRowHeight = 16;
constexpr std::int32_t kFilterHeight = 20;
// Style of the browser's popup window.
constexpr std::uint32_t kBrowserWindowStyle = 0x400;

bool walkToTag(PPresetBank* bank, std::int32_t& counter, std::int32_t tag, std::int32_t& number)
{
    for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
        if (PPresetBank* sub = bank->getSubBank(i); sub && walkToTag(sub, counter, tag, number))
            return true;
    for (std::int32_t i = 0; i < bank->countPresets(); ++i, ++counter)
        if (counter == tag)
        {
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

PPresetChoice::PPresetChoice(const PPresetChoice& other) : UValueBox(other), node(other.node) {}

PPresetChoice::~PPresetChoice()
{
    releaseInformer();
}

std::int32_t PPresetChoice::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IController::iid)
    {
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
    informer = nullptr;
}

void PPresetChoice::bindValue()
{
    if (UValue* choice = node ? node->getPresetChoiceValue() : nullptr)
    {
        if (getValue() != choice)
            setValue(choice);
        releaseInformer();
        return;
    }
    if (!getValue() || !getValue()->isTypeOf("UStringValue", true))
    {
        auto* empty = new UStringValue;
        setValue(empty);
        empty->release();
    }
}

PPresetChoiceInformer* PPresetChoice::getInformer()
{
    PPresetBank* bank = node ? node->getPresetBank(0) : nullptr;
    if (!informer && bank)
        informer = new PPresetChoiceInformer(bank, node);
    return informer;
}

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
    const bool enabled = !getValue() || !getValue()->isTypeOf("PPresetChoiceValue", true) || isValueEnabled();
    if (enabled)
        static_cast<void>(doPresetChoice());
    return true;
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
        fillMenu(*subMenu, sub, counter, current, checkedTag);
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
        if (item && first + i == current)
        {
            item->setChecked(true);
            checkedTag = counter;
        }
    }
}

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
    Point corner(0, getFrame().height());
    localToScreen(corner);
    if (bank->countSubBanks() == 0 && bank->countPresets() <= kMaxMenuPresets)
    {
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
        auto* viewer = new GTreeViewer(frame, treeInformer, kTreeStyle);
        focusView = viewer;
        return viewer;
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
    field->setText(PPresetChoiceInformer::getFilter().text16());
    field->setTarget(getInformer(), 0);
}

UWindow* PPresetChoice::popupPresetBrowser(const Point& screen)
{
    PPresetChoiceInformer* treeInformer = getInformer();
    if (!treeInformer)
        return nullptr;
    if (GTree* tree = treeInformer->getTree(); tree && tree->getRoot())
        tree->reloadEntry(tree->getRoot());

    UDesktop* desktop = UDesktop::get();
    const Rect area = desktop ? desktop->getScreenRect() : Rect(0, 0, 1024, 768);
    const std::int32_t screenHeight = area.height();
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

    // The browser's view: the filter field above the tree.
    auto* browser = new UView(Rect(0, 0, frame.width(), frame.height()));
    if (UView* filter = makeBrowserPart("filter", Rect(0, 0, frame.width(), kFilterHeight)))
        browser->addView(filter);
    if (UView* tree = makeBrowserPart("tree", Rect(0, kFilterHeight, frame.width(), frame.height())))
        browser->addView(tree);

    auto* window = new UPopupWindow(frame, kBrowserWindowStyle, nullptr);
    window->setFocusView(focusView);
    window->addView(browser);
    treeInformer->refreshTree(true);
    window->show();
    if (focusView)
        focusView->takeFocus();
    if (auto* owner = dynamic_cast<UWindow*>(getRootView()))
        owner->addChildWindow(window);
    return window;
}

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
