/*
 * Shows the desktop's open windows as an indented list and minimizes, restores, closes or
 * activates the ones chosen there. A controller holds a flat list of windows with depths, which
 * rebuild refreshes at idle and after most actions; rows are turned back into windows through
 * windowAt, which asks the desktop first. A button's value change arrives in updateFrom and goes
 * to act, which takes its windows from targets. The view comes from a text template filled with
 * the scheme's sizes, with the list itself made in createView. A document window and a modal
 * dialog each wrap such a controller, and openWindowsBrowser picks between them by the
 * application's mode.
 */
#include "ui/shell/gwindowsbrowser.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/translatedtext.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{
const TranslatedText windowsTitle("Windows");
const TranslatedText selectedText("Selected");
const TranslatedText cascadedText("Cascaded");
const TranslatedText allText("All");

// Shared by enterDefaults and by the window's constructor and destructor, so that all three read
// and write the same group.
constexpr const char* kGroup = "GWindowsBrowser";
constexpr std::uint32_t kWindowStyle = 0x420F1;
constexpr std::uint32_t kDialogStyle = 0x2000;
constexpr std::int32_t kIndent = 12;
constexpr std::int32_t kHeaderHeight = 16;
constexpr std::int32_t kMostSize = 1000;

struct Metrics
{
    std::int32_t margin;
    std::int32_t buttonHeight;
    // The width of the column of controls: one and a half buttons.
    std::int32_t column;
};

// Without a scheme all three sizes are 0. The column multiplies before it divides, so a button
// width of 75 gives 225 / 2 = 112.
Metrics metricsOf(UScheme* scheme)
{
    auto metric = [scheme](const char* name)
    { return scheme ? scheme->getMetric(UScheme::schemeMetricIndex(name)) : 0; };
    return {metric("margin"), metric("buttonheight"), metric("buttonwidth") * 3 / 2};
}

// The list at the left, the column of controls at the right: OK (the
// default button), after one more margin the mode with its label, then
// the actions, one margin apart, and the help button at the bottom. The
// list grows with the view; the column keeps to the right edge. The
// scheme's sizes take the places of the names that begin with "$".
constexpr const char* kViewTemplate = R"(<template name="GWindowsBrowserView" title="Windows" attach="all">
  <row margin="$m" spacing="$m" attach="all">
    <view name="windowList" size="0,0,$listWidth,$listHeight" attach="all"/>
    <col spacing="$m" attach="top right bottom">
      <button name="ok" title="OK" style="default" size="0,0,$w,$h" attach="right"/>
      <view size="0,0,$w,$halfMargin"/>
      <opttoggle name="mode" title="Mode" style="border|title-right|size-display" size="0,0,$w,$toggleHeight"
                 attach="right"/>
      <variant condition="canActivate">
        <button name="activate" title="Activate" size="0,0,$w,$h" attach="right"/>
      </variant>
      <button name="minimize" title="Minimize" size="0,0,$w,$h" attach="right"/>
      <button name="restore" title="Restore" size="0,0,$w,$h" attach="right"/>
      <button name="closeWindows" title="Close Windows" size="0,0,$w,$h" attach="right"/>
      <variant condition="hasHelp">
        <helpbutton locator="$topic" size="0,0,$w,$h" attach="right"/>
      </variant>
    </col>
  </row>
</template>
)";

// Fills the template by plain text replacement. With a margin of 8, a button height of 20 and a
// column of 120, the list becomes 240 by 196, the half margin 4 and the toggle height 16. A new
// placeholder must stand before any shorter one that begins it.
std::string browserTemplate(const Metrics& m)
{
    // Longer names first: "$halfMargin" is not "$h" followed by more.
    const std::pair<const char*, std::string> sizes[] = {
        {"$listWidth", std::to_string(2 * m.column)},
        {"$listHeight", std::to_string(7 * (m.buttonHeight + m.margin))},
        {"$halfMargin", std::to_string(m.margin / 2)},
        {"$toggleHeight", std::to_string(m.buttonHeight - m.margin / 2)},
        {"$topic", GWindowsBrowserController::kHelpTopic},
        {"$m", std::to_string(m.margin)},
        {"$w", std::to_string(m.column)},
        {"$h", std::to_string(m.buttonHeight)},
    };
    std::string text(kViewTemplate);
    // Each search resumes behind the text just inserted, so a replacement is not searched again
    // for the same name.
    for (const auto& [name, size] : sizes)
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + size.size()))
            text.replace(at, std::strlen(name), size);
    return text;
}

// Minimizes or restores the window as its minimize box would, its child
// windows following the cascade switch, and tells its platform window.
void setMinimizedLikeTheUser(UWindow* window, bool minimize)
{
    // A window already in the wanted state is left alone, its state not set a second time.
    if (window->isMinimized() == minimize)
        return;
    (void)window->setMinimized(minimize);
    window->setStateQuietly(window->getState());
}

bool enterDefaults()
{
    if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true))
    {
        // Only missing keys are written, so values kept from an earlier run survive. An "XPos" of
        // -1 means that no place is stored yet: GWindowsBrowserWindow then lets placeOnScreen
        // choose one.
        group->setInt64IfMissing("Width", 350);
        group->setInt64IfMissing("Height", 350);
        group->setInt64IfMissing("XPos", -1);
        group->setInt64IfMissing("YPos", -1);
    }
    return true;
}
OneTimeProcedure defaultsProcedure(true, enterDefaults, "GWindowsBrowser", 50);

// One row per window, indented by its depth.
class WindowListDef : public UMatrixDef
{
public:
    // Keeps a plain reference to the controller, which must therefore outlive every call made to
    // this definition.
    explicit WindowListDef(GWindowsBrowserController& owner) : owner(owner) {}

    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t, std::int32_t row) override
    {
        // The window may have closed since the last rebuild. Its row then stays blank until the
        // next idle turn drops it.
        UWindow* window = owner.windowAt(row);
        if (!window)
            return true;
        Rect inside = cell;
        // windowAt has already checked the row, so the index is in range here. A window at depth 2
        // starts 3 + 2 * 12 = 27 units from the cell's left edge.
        inside.left += 3 + owner.getEntries()[static_cast<std::size_t>(row)].depth * kIndent;
        device.drawStringInRect(window->getTitle().text16(), inside, UDrawDevice::kAlignLeft, 0);
        return true;
    }
    bool getRowText(std::int32_t row, String& out) override
    {
        UWindow* window = owner.windowAt(row);
        if (!window)
            return false;
        out = window->getTitle();
        // A window without a title counts as a row without text.
        return !out.isEmpty();
    }
    void rowActivated(std::int32_t row) override { owner.activateRow(row); }

private:
    GWindowsBrowserController& owner;
};

// The window and, beneath it, those of its child windows that are open.
void addWithChildren(UDesktop& desktop, UWindow* window, std::int32_t depth,
                     std::vector<GWindowsBrowserController::Entry>& out)
{
    // The parent is pushed before its children, which gives the tree order the indentation relies
    // on. If A has the children B and D, and B has the child C, the rows are A 0, B 1, C 2, D 1.
    out.push_back({window, depth});
    for (UWindow* child : window->getChildWindows())
        if (desktop.containsWindow(child))
            addWithChildren(desktop, child, depth + 1, out);
}
} // namespace

GWindowsBrowserController::GWindowsBrowserController()
{
    addValue(this, kOk, "ok");
    addValue(this, kMinimize, "minimize");
    addValue(this, kRestore, "restore");
    addValue(this, kCloseWindows, "closeWindows");
    // Starts from the window manager's present switch, so that the value and the switch agree when
    // the browser opens.
    addValue(this, kCascade, "cascade")->setValue(UWindow::getMinimizeChildrenWithParent() ? 1 : 0);
    addValue(this, kActivate, "activate");
    if (UValue* mode = addStringListValue(this, kMode, "mode"))
    {
        auto* list = static_cast<UStringListValue*>(mode);
        // The order must match kSelected, kCascaded and kAll: targets and act compare the value,
        // the index of the chosen string, with these constants.
        list->addString(selectedText.text());
        list->addString(cascadedText.text());
        list->addString(allText.text());
    }
    // Fills the entries before a view exists; createView later takes its row count from them.
    rebuild();
    if (UController* controller = UController::get())
        controller->addIdleListener(this);
}

GWindowsBrowserController::~GWindowsBrowserController()
{
    if (UController* controller = UController::get())
        controller->removeIdleListener(this);
}

// Collects a fresh list, compares it with the present one and replaces it only when they differ.
// As this runs at every idle turn, the comparison spares the list view a redraw each time.
void GWindowsBrowserController::rebuild()
{
    std::vector<Entry> fresh;
    if (UDesktop* desktop = UDesktop::get())
        for (UWindow* window : desktop->getWindows())
        {
            // Children are listed under their parents.
            UWindow* parent = window->getParentWindow();
            // A window starts a tree of its own when it has no parent, when its parent is the
            // desktop, or when the desktop no longer holds the parent. Without the last case the
            // children of a closed parent would vanish from the list.
            if (!parent || parent == desktop || !desktop->containsWindow(parent))
                addWithChildren(*desktop, window, 0, fresh);
        }
    const bool same =
        fresh.size() == entries.size() &&
        std::equal(fresh.begin(), fresh.end(), entries.begin(),
                   [](const Entry& a, const Entry& b) { return a.window == b.window && a.depth == b.depth; });
    if (same)
        return;
    entries = std::move(fresh);
    // Null before createView has run and after act has posted the close of the browser's own
    // window; the entries are still updated then.
    if (list)
    {
        list->setRowCount(static_cast<std::int32_t>(entries.size()));
        list->invalidate();
    }
}

// Passes this controller to the builder, so that the template's conditions are answered by
// supports and the "windowList" element is made by createView. The names in the template and in
// those two methods must stay the same.
UView* GWindowsBrowserController::buildView(UScheme* scheme)
{
    SharedRef<UIWizard> description(new UIWizard);
    if (!description->loadDescriptionText(browserTemplate(metricsOf(scheme)).c_str()))
        return nullptr;
    return UIViewBuilder(*description).buildTemplate("GWindowsBrowserView", this);
}

bool GWindowsBrowserController::supports(const char* name)
{
    // A null name becomes the empty string, which matches no condition and so answers false.
    const std::string condition(name ? name : "");
    if (condition == "hasOwnButtons")
        return true;
    if (condition == "canActivate")
    {
        UApplication* application = UApplication::get();
        // The same test as in openWindowsBrowser: the button appears where the browser runs as a
        // dialog.
        return application && application->getMode() == 0;
    }
    if (condition == "hasHelp")
        return OnlineHelp::get() != nullptr;
    return false;
}

UView* GWindowsBrowserController::createView(UIElement* element, UIWizard* builder)
{
    if (!element || !element->getName().equals8("windowList"))
        return UValueContainer::createView(element, builder);
    auto* columns = new UColumnList(0);
    columns->addColumn(element->getRect().width() - 20, windowsTitle.text());
    list = new UMatrixView(element->getRect(), 0x180017, new WindowListDef(*this), columns, kHeaderHeight, 0);
    // Needed here because rebuild returns early while the windows stay the same, and would then
    // never tell a new list its row count.
    list->setRowCount(static_cast<std::int32_t>(entries.size()));
    list->setAttachment(UView::kAttachAll);
    return list;
}

UWindow* GWindowsBrowserController::windowAt(std::int32_t row) const
{
    if (row < 0 || row >= static_cast<std::int32_t>(entries.size()))
        return nullptr;
    UWindow* window = entries[static_cast<std::size_t>(row)].window;
    UDesktop* desktop = UDesktop::get();
    // The stored pointer may belong to a window that is gone, so it is handed out only after the
    // desktop confirms it. Callers must not use an entry's pointer directly.
    return desktop && desktop->containsWindow(window) ? window : nullptr;
}

UWindow* GWindowsBrowserController::firstSelected()
{
    // Without a list the row is -1, for which windowAt answers null.
    return windowAt(list ? list->getFirstSelected() : -1);
}

void GWindowsBrowserController::activateRow(std::int32_t row)
{
    UWindow* window = windowAt(row);
    if (!window)
        return;
    window->toFront();
    if (list)
        list->takeFocus();
}

// Returns a copy, so that closing windows while act walks through it does not disturb the loop.
// "Selected" and "Cascaded" both take the selected rows; they differ only in the switch that act
// sets.
std::vector<UWindow*> GWindowsBrowserController::targets(bool closing)
{
    std::vector<UWindow*> chosen;
    UValue* mode = findValue("mode");
    if (mode && mode->getValue() == kAll)
    {
        UDesktop* desktop = UDesktop::get();
        // Closing everything asks the desktop itself instead of the entries, which may date from
        // the last idle turn.
        if (closing && desktop)
            return desktop->getWindows();
        for (std::size_t row = 0; row < entries.size(); ++row)
            if (UWindow* window = windowAt(static_cast<std::int32_t>(row)))
                chosen.push_back(window);
        return chosen;
    }
    for (std::size_t row = 0; list && row < entries.size(); ++row)
        if (list->isRowSelected(static_cast<std::int32_t>(row)))
            if (UWindow* window = windowAt(static_cast<std::int32_t>(row)))
                chosen.push_back(window);
    return chosen;
}

// Runs one button's action on the chosen windows. The cascade switch is global to the window
// manager, so every way out of this method must put the earlier setting back.
void GWindowsBrowserController::act(std::int32_t tag)
{
    UDesktop* desktop = UDesktop::get();
    std::vector<UWindow*> windows = targets(tag == kCloseWindows);
    // Asked again before each window is touched, since acting on one window may have closed
    // another in the list.
    auto alive = [desktop](UWindow* window) { return window && desktop && desktop->containsWindow(window); };
    // "Cascaded": the child windows follow their parents for this action.
    UValue* mode = findValue("mode");
    const bool cascadeBefore = UWindow::getMinimizeChildrenWithParent();
    if (mode && mode->getValue() == kCascaded)
        UWindow::setMinimizeChildrenWithParent(true);
    switch (tag)
    {
    case kMinimize:
        for (UWindow* window : windows)
            if (alive(window))
            {
                // When several windows are minimized together, each first loses its maximized
                // state; a single one keeps it.
                if (windows.size() > 1)
                    window->setMaximizedState(false);
                setMinimizedLikeTheUser(window, true);
            }
        break;
    case kActivate:
        if (UWindow* first = firstSelected(); alive(first))
            first->toFront();
        // Activating also restores the targets. In the mode "All" that means every listed window,
        // while only the first selected one comes to the front.
        [[fallthrough]];
    case kRestore:
        for (UWindow* window : windows)
            if (alive(window))
                setMinimizedLikeTheUser(window, false);
        break;
    case kCloseWindows:
    {
        // The browser's own window goes last: with it go the list and this
        // controller.
        UWindow* own = desktop ? desktop->findWindowByController(this) : nullptr;
        for (UWindow* window : windows)
            if (window != own && alive(window))
                window->close();
        if (own && std::find(windows.begin(), windows.end(), own) != windows.end())
        {
            UWindow::setMinimizeChildrenWithParent(cascadeBefore);
            // The close is posted, not done at once, because this method still touches a member
            // afterwards. The list pointer is then cleared and rebuild skipped, as the view is
            // about to go.
            own->postClose();
            list = nullptr;
            return;
        }
        break;
    }
    default:
        break;
    }
    UWindow::setMinimizeChildrenWithParent(cascadeBefore);
    // Shows the result at once instead of at the next idle turn.
    rebuild();
}

void GWindowsBrowserController::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    // Only message 1 from a UValue counts; a null or foreign sender fails the cast and is ignored.
    if (!value || message != 1)
        return;
    const std::int32_t tag = value->getTag();
    if (tag == kOk)
    {
        UDesktop* desktop = UDesktop::get();
        UWindow* own = desktop ? desktop->findWindowByController(this) : nullptr;
        if (!own)
            return;
        // The dialog's OK activates the first selected window as it goes.
        if (own->isTypeOf("GWindowsBrowserDialog", true))
            if (UWindow* first = firstSelected(); first && FMessenger::instance())
                FMessenger::instance()->post(first, new FMessage("Activate"));
        // In the document window OK does nothing but this. In the dialog it also follows when no
        // row is selected, with no window activated.
        own->postClose();
        return;
    }
    if (tag == kCascade)
    {
        UWindow::setMinimizeChildrenWithParent(value->getValue() > 0);
        return;
    }
    // A button acts when its value reaches the maximum; the change back to a lower value does
    // nothing. The range also spans kCascade, which has already returned above, while kMode lies
    // just outside it, so changing the mode starts no action.
    if (tag >= kMinimize && tag <= kActivate && value->getValue() == value->getMax())
        act(tag);
}

std::int32_t GWindowsBrowserController::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Idle"))
    {
        rebuild();
        return 1;
    }
    return UValueContainer::receiveMessage(message);
}

// ---- GWindowsBrowserWindow ----

GWindowsBrowserWindow::GWindowsBrowserWindow()
    : UDocWindow(Rect(0, 0, 350, 350), kWindowStyle, windowsTitle.text())
{
    auto* controller = new GWindowsBrowserController;
    setController(controller);
    if (UView* view = controller->buildView(getScheme()))
    {
        // The view first fills the client area of the initial 350 by 350 window. Attached on all
        // sides, it then follows the stored size set further down.
        Point client;
        getSize(client);
        view->setFrame(Rect(0, 0, client.x, client.y), false);
        view->setAttachment(UView::kAttachAll);
        addView(view);
    }
    // Gives up the reference from creation, only after the last use of the pointer here; from now
    // on the window keeps the controller.
    controller->release();
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    std::int64_t x = -1, y = 0, width = 0, height = 0;
    // All four values must be there. If one is missing, the stored ones are ignored together and
    // the window keeps its initial size.
    const bool stored = group && group->getInt64Value("XPos", x) && group->getInt64Value("YPos", y) &&
                        group->getInt64Value("Width", width) && group->getInt64Value("Height", height);
    if (!stored || x == -1)
        placeOnScreen();
    else
    {
        setPosition(Point(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        setSize(Point(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    }
    // Room for the column of controls beside a list as wide, and for the
    // column's height.
    const Metrics m = metricsOf(getScheme());
    // With a margin of 8, a button height of 20 and a column of 120, the smallest size is 240 by 7
    // * 8 + 6 * 20 = 176.
    setSizeLimits(Rect(2 * m.column, 7 * m.margin + 6 * m.buttonHeight, kMostSize, kMostSize));
}

GWindowsBrowserWindow::~GWindowsBrowserWindow()
{
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    if (!group)
        return;
    Point position;
    Point size;
    getPosition(position);
    getSize(size);
    // Overwrites unconditionally, unlike enterDefaults, so the next browser window opens where
    // this one ended.
    group->setInt64("Width", size.x);
    group->setInt64("Height", size.y);
    group->setInt64("XPos", position.x);
    group->setInt64("YPos", position.y);
}

// ---- GWindowsBrowserDialog ----

GWindowsBrowserDialog::GWindowsBrowserDialog()
    : UModalDialog(Rect(0, 0, 450, 350), kDialogStyle, windowsTitle.text())
{
    auto* controller = new GWindowsBrowserController;
    setController(controller);
    if (UView* view = controller->buildView(getScheme()))
    {
        addView(view);
        // Must follow addView: the size given to the constructor is only provisional, and the
        // dialog now shrinks or grows to its content.
        sizeToFit(0, 0);
    }
    controller->release();
}

GWindowsBrowserController* GWindowsBrowserDialog::getBrowser() const
{
    // The cast holds as long as nothing replaces the controller set in the constructor.
    return static_cast<GWindowsBrowserController*>(getController());
}

void openWindowsBrowser()
{
    UDesktop* desktop = UDesktop::get();
    UApplication* application = UApplication::get();
    // Mode 0 gets a new dialog for each call, released once runModal returns. Otherwise, or
    // without an application object, a window already open is found by its class name, so that a
    // second one is not made.
    if (application && application->getMode() == 0)
    {
        auto* dialog = new GWindowsBrowserDialog;
        dialog->runModal();
        dialog->release();
        return;
    }
    if (desktop)
        if (UWindow* open =
                desktop->findWindow([](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow", true); }))
        {
            open->toFront();
            return;
        }
    (new GWindowsBrowserWindow)->show();
}
