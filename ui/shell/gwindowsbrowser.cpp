#include "ui/shell/gwindowsbrowser.h"

#include "base/fmessage.h"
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
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>

const char* const GWindowsBrowserController::kTemplateText =
    R"xml(<template name="GWindowsBrowserView" title="Windows">
  <row margin="8" spacing="8">
    <view name="windowList" size="0,0,220,300"/>
    <col spacing="8">
      <button name="ok" title="OK"/>
      <opttoggle name="mode" size="0,0,105,20"/>
      <button name="activate" title="Activate"/>
      <button name="minimize" title="Minimize"/>
      <button name="restore" title="Restore"/>
      <button name="closeWindows" title="Close Windows"/>
    </col>
  </row>
</template>
)xml";

namespace
{
const TranslatedText windowsTitle("Windows");
const TranslatedText selectedText("Selected");
const TranslatedText cascadedText("Cascaded");
const TranslatedText allText("All");

constexpr const char* kGroup = "GWindowsBrowser";
constexpr std::uint32_t kWindowStyle = 0x420F1;
constexpr std::int32_t kIndent = 12;
constexpr std::int32_t kHeaderHeight = 16;

bool enterDefaults()
{
    if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true))
    {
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
    explicit WindowListDef(GWindowsBrowserController& owner) : owner(owner) {}

    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t, std::int32_t row) override
    {
        const auto& entries = owner.getEntries();
        if (row < 0 || row >= static_cast<std::int32_t>(entries.size()))
            return true;
        Rect inside = cell;
        inside.left += 3 + entries[static_cast<std::size_t>(row)].depth * kIndent;
        device.drawStringInRect(entries[static_cast<std::size_t>(row)].window->getTitle().text16(), inside,
                                UDrawDevice::kAlignLeft, 0);
        return true;
    }
    bool getRowText(std::int32_t row, String& out) override
    {
        const auto& entries = owner.getEntries();
        if (row < 0 || row >= static_cast<std::int32_t>(entries.size()))
            return false;
        out = entries[static_cast<std::size_t>(row)].window->getTitle();
        return !out.isEmpty();
    }
    void rowActivated(std::int32_t row) override
    {
        const auto& entries = owner.getEntries();
        if (row >= 0 && row < static_cast<std::int32_t>(entries.size()))
            entries[static_cast<std::size_t>(row)].window->toFront();
    }

private:
    GWindowsBrowserController& owner;
};

void addWithChildren(UWindow* window, std::int32_t depth, std::vector<GWindowsBrowserController::Entry>& out)
{
    out.push_back({window, depth});
    for (UWindow* child : window->getChildWindows())
        addWithChildren(child, depth + 1, out);
}
} // namespace

GWindowsBrowserController::GWindowsBrowserController()
{
    addValue(this, kOk, "ok");
    addValue(this, kMinimize, "minimize");
    addValue(this, kRestore, "restore");
    addValue(this, kCloseWindows, "closeWindows");
    addValue(this, kActivate, "activate");
    if (UValue* mode = addStringListValue(this, kMode, "mode"))
    {
        auto* list = static_cast<UStringListValue*>(mode);
        list->addString(selectedText.text());
        list->addString(cascadedText.text());
        list->addString(allText.text());
    }
    rebuild();
    if (UController* controller = UController::get())
        controller->addIdleListener(this);
}

GWindowsBrowserController::~GWindowsBrowserController()
{
    if (UController* controller = UController::get())
        controller->removeIdleListener(this);
}

void GWindowsBrowserController::rebuild()
{
    std::vector<Entry> fresh;
    if (UDesktop* desktop = UDesktop::get())
        for (UWindow* window : desktop->getWindows())
        {
            // Children are listed under their parents.
            UWindow* parent = window->getParentWindow();
            if (!parent || parent == desktop || !desktop->containsWindow(parent))
                addWithChildren(window, 0, fresh);
        }
    const bool same = fresh.size() == entries.size() &&
                      std::equal(fresh.begin(), fresh.end(), entries.begin(), [](const Entry& a, const Entry& b)
                                 { return a.window == b.window && a.depth == b.depth; });
    if (same)
        return;
    entries = std::move(fresh);
    if (list)
    {
        list->setRowCount(static_cast<std::int32_t>(entries.size()));
        list->invalidate();
    }
}

UView* GWindowsBrowserController::createView(UIElement* element, UIWizard* builder)
{
    if (!element || !element->getName().equals8("windowList"))
        return UValueContainer::createView(element, builder);
    auto* columns = new UColumnList(0);
    columns->addColumn(element->getRect().width() - 20, windowsTitle.text());
    list = new UMatrixView(element->getRect(), 0x180017, new WindowListDef(*this), columns, kHeaderHeight, 0);
    list->setRowCount(static_cast<std::int32_t>(entries.size()));
    list->setAttachment(UView::kAttachAll);
    return list;
}

std::vector<UWindow*> GWindowsBrowserController::targets(bool closing)
{
    std::vector<UWindow*> chosen;
    UValue* mode = findValue("mode");
    if (mode && mode->getValue() == kAll)
    {
        UDesktop* desktop = UDesktop::get();
        if (closing && desktop)
            return desktop->getWindows();
        for (const Entry& entry : entries)
            chosen.push_back(entry.window);
        return chosen;
    }
    for (std::size_t row = 0; list && row < entries.size(); ++row)
        if (list->isRowSelected(static_cast<std::int32_t>(row)))
            chosen.push_back(entries[row].window);
    return chosen;
}

void GWindowsBrowserController::act(std::int32_t tag)
{
    UDesktop* desktop = UDesktop::get();
    std::vector<UWindow*> windows = targets(tag == kCloseWindows);
    auto alive = [desktop](UWindow* window) { return desktop && desktop->containsWindow(window); };
    switch (tag)
    {
    case kMinimize:
        for (UWindow* window : windows)
            if (alive(window))
            {
                if (windows.size() > 1)
                    window->setMaximizedState(false);
                window->setMinimizedState(true);
            }
        break;
    case kActivate:
        if (!windows.empty() && alive(windows.front()))
            windows.front()->toFront();
        [[fallthrough]];
    case kRestore:
        for (UWindow* window : windows)
            if (alive(window))
                window->setMinimizedState(false);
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
            own->postClose();
            list = nullptr;
            return;
        }
        break;
    }
    default:
        break;
    }
    rebuild();
}

void GWindowsBrowserController::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != 1)
        return;
    const std::int32_t tag = value->getTag();
    if (tag == kOk)
    {
        if (UDesktop* desktop = UDesktop::get())
            if (UWindow* window = desktop->findWindowByController(this))
                window->postClose();
        return;
    }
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

GWindowsBrowserWindow::GWindowsBrowserWindow() : UDocWindow(Rect(0, 0, 350, 350), kWindowStyle, windowsTitle.text())
{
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
    group->setInt64("Width", size.x);
    group->setInt64("Height", size.y);
    group->setInt64("XPos", position.x);
    group->setInt64("YPos", position.y);
}

void openWindowsBrowser()
{
    UDesktop* desktop = UDesktop::get();
    UApplication* application = UApplication::get();
    const bool modal = application && application->getMode() == 0;
    if (!modal && desktop)
        if (UWindow* open = desktop->findWindow([](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow", true); }))
        {
            open->toFront();
            return;
        }
    auto* controller = new GWindowsBrowserController;
    SharedRef<UIWizard> description(new UIWizard);
    UView* view = description->loadDescriptionText(GWindowsBrowserController::kTemplateText)
                      ? UIViewBuilder(*description).buildTemplate("GWindowsBrowserView", controller)
                      : nullptr;
    if (!view)
    {
        controller->release();
        return;
    }
    if (modal)
    {
        static_cast<void>(runModalView(view, 0x2000, false, windowsTitle.text(), controller));
        controller->release();
        return;
    }
    auto* window = new GWindowsBrowserWindow;
    window->setController(controller);
    view->setAttachment(UView::kAttachAll);
    window->addView(view);
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    std::int64_t x = -1, y = 0, width = 0, height = 0;
    const bool stored = group && group->getInt64Value("XPos", x) && group->getInt64Value("YPos", y) &&
                        group->getInt64Value("Width", width) && group->getInt64Value("Height", height);
    if (!stored || x == -1)
        window->placeOnScreen();
    else
    {
        window->setPosition(Point(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        window->setSize(Point(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    }
    window->show();
    controller->release();
}
