/*
 * Turns the template walk of the wizard into a tree of views. createView calls beginView and
 * endView in pairs around an element; beginView pushes one entry on the stack of levels, endView
 * pops it, and currentParent reads the stack to find where a new view goes. The first level is the
 * template's own view, which ends up in result and is handed out by buildTemplate. Rows, columns
 * and scroll views join their parent only in endView, once their children are known, while
 * ordinary views join it in beginView. Templates named inside templates are built by a further
 * builder linked through outer.
 */
#include "ui/description/uiviewbuilder.h"

#include "ui/description/templateview.h"
#include "ui/description/textparts.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/commandlookup.h"
#include "ui/values/icontroller.h"
#include "ui/values/ucursorview.h"
#include "ui/values/uframe.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"

#include <string>
#include <vector>

namespace
{
// The header height a scroll view with a title gets.
constexpr std::int32_t kScrollHeaderHeight = 16;
// "view-style" of a template: a click makes the controller the focus controller.
constexpr std::uint32_t kControllerFocusStyle = 0x1;

const char16_t* titleOrNull(const String& title)
{
    // The text stays with the String passed in, so callers keep a named String alive until the
    // view has been constructed with it.
    return title.isEmpty() ? nullptr : title.text16();
}

// Kinds that show a value of the element's name; the others use the name
// for a template, a class or settings.
bool bindsValue(const UIElement& element)
{
    // For the kinds answering false, buildView makes no value lookup and hands on a null value.
    switch (element.getType())
    {
    case UIViewElement::kType:
    case UIControlElement::kType:
    case UIAlignElement::kType:
    case UICustomViewElement::kType:
        return false;
    default:
        return true;
    }
}

// Kinds whose view the controller may make itself before any other rule.
bool asksControllerFirst(const UIElement& element)
{
    // For these kinds buildView calls the controller's createView before makePlainKind or a
    // registered maker; for the others the controller has its say only afterwards, through
    // viewCreated.
    switch (element.getType())
    {
    case UIViewElement::kType:
    case UIControlElement::kType:
    case UIListBoxElement::kType:
    case UIMatrixElement::kType:
        return true;
    default:
        return false;
    }
}

// "Category|Name" of a command the command manager knows names it in the
// view's attributes, for views that fire it ("firecommand" switches).
void nameCommand(UView& view, const String& command)
{
    // The conversion changes the String it is called on, so it works on a copy and leaves the
    // element's command as it is. 65001 is the UTF-8 code page.
    String text(command);
    text.toMultiByte(65001);
    const std::vector<std::string> parts = splitParts(text.text8(), '|');
    // Text that does not split into exactly two parts, or that names an unknown command, leaves
    // the view without either attribute.
    if (parts.size() != 2 || !findCommand(parts[0].c_str(), parts[1].c_str()))
        return;
    view.setString(kCommandCategoryAttribute, parts[0].c_str(), false);
    view.setString(kCommandNameAttribute, parts[1].c_str(), false);
}

// Releases the values the wizard found and held for one view once the view
// holds its own.
class HeldValues
{
public:
    // The mark remembers how many values the wizard held at the start, so the destructor lets go
    // only of those found since. Scopes can therefore nest: a template built inside another leaves
    // the outer view's values held.
    explicit HeldValues(UIWizard& wizard) : wizard(wizard), mark(wizard.heldValueMark()) {}
    ~HeldValues() { wizard.releaseHeldValues(mark); }
    HeldValues(const HeldValues&) = delete;
    HeldValues& operator=(const HeldValues&) = delete;

private:
    UIWizard& wizard;
    std::size_t mark;
};

// Puts the walk's variables into an element's name for the time of a build.
class SubstitutedName
{
public:
    SubstitutedName(UIWizard& wizard, UIElement& element, bool active) : element(element), active(active)
    {
        if (!active)
            return;
        // The written name is saved first because the element belongs to the description and is
        // read again by later builds and loop passes. Without the restore in the destructor, the
        // first pass's variables would stay in the name for good.
        original.assign(element.getName());
        element.setName(wizard.substituteVariables(original.text8()));
    }
    ~SubstitutedName()
    {
        if (active)
            element.setName(original.text8());
    }
    SubstitutedName(const SubstitutedName&) = delete;
    SubstitutedName& operator=(const SubstitutedName&) = delete;

private:
    UIElement& element;
    bool active;
    String original;
};
} // namespace

UIViewBuilder::UIViewBuilder(UIWizard& wizard) : wizard(wizard) {}

UIViewBuilder::UIViewBuilder(UIWizard& wizard, const UIViewBuilder* outer) : wizard(wizard), outer(outer) {}

// Levels of the kinds Holder and View are left out of the release below: their views were already
// added to a parent and go with it. The active scheme is put back here only when finishTopView did
// not get to do it.
UIViewBuilder::~UIViewBuilder()
{
    // A walk ends every view it began, so only a build cut short leaves
    // views here.
    for (Level& level : levels)
        if (level.view && (level.kind == LevelKind::Top || level.kind == LevelKind::RowColumn ||
                           level.kind == LevelKind::ScrollHolder))
            level.view->release();
    if (result)
        result->release();
    if (changedScheme)
        UScheme::setActive(previousScheme);
}

UView* UIViewBuilder::buildTemplate(const char* name, IController* controller)
{
    UIElement* found = wizard.getDescription()->findTemplate(name);
    // A template that contains itself, directly or through others, would otherwise be built
    // without end. The nesting limit also stops long chains that never repeat. A name with no
    // template is not refused here but left to createView to answer.
    if (found && (isBuildingTemplate(found) || nesting() >= kMaxTemplateNesting))
        return nullptr;
    topTemplate = found;
    topController = controller;
    const bool built = wizard.createView(name, controller, *this);
    UView* view = result;
    // Clearing result moves its reference to the caller; otherwise the destructor would release
    // the view just returned.
    result = nullptr;
    // A walk that fails after the top view was finished still leaves a view behind, which is
    // dropped so that the caller gets null.
    if (!built && view)
    {
        view->release();
        return nullptr;
    }
    return view;
}

UView* UIViewBuilder::buildNestedTemplate(const char* name, IController* controller) const
{
    // The nested builder has its own levels, result and scheme change, so the walk in progress
    // here is untouched. Only the wizard is shared, and outer serves the checks for recursion and
    // depth.
    UIViewBuilder nested(wizard, this);
    return nested.buildTemplate(name, controller);
}

bool UIViewBuilder::isBuildingTemplate(const UIElement* templateElement) const
{
    // Starts at this builder and goes outwards: when A holds B and B names A again, the third
    // builder finds A on the first one and refuses it.
    for (const UIViewBuilder* builder = this; builder; builder = builder->outer)
        if (builder->topTemplate == templateElement)
            return true;
    return false;
}

std::int32_t UIViewBuilder::nesting() const
{
    // Counts the enclosing builders only, so the outermost builder has a nesting of 0.
    std::int32_t depth = 0;
    for (const UIViewBuilder* builder = outer; builder; builder = builder->outer)
        ++depth;
    return depth;
}

UView* UIViewBuilder::currentParent() const
{
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
    {
        // Levels of these two kinds have no view of their own, so their children go to the next
        // view outwards. Other levels end the search even when their view is null, which keeps
        // children of a view that could not be made from landing in a grandparent.
        if (level->kind == LevelKind::PassThrough || level->kind == LevelKind::Separated)
            continue;
        return level->view;
    }
    return nullptr;
}

// Each path pushes exactly one level, also when it returns false, because endView follows either
// way and pops one. A path without a push would make endView finish the wrong element.
bool UIViewBuilder::beginView(UIElement& element, IController* controller)
{
    if (levels.empty())
    {
        levels.push_back({&element, LevelKind::Top, makeTopView(element), controller});
        return true;
    }
    UView* parent = currentParent();
    const std::int32_t type = element.getType();
    if (type == UIFrameElement::kType || type == UIRowElement::kType || type == UIColElement::kType)
    {
        // The row or column is not added to the parent yet: its children are built into it first,
        // and finishRowColumn then fits, attaches and adds it.
        levels.push_back({&element, LevelKind::RowColumn, makeRowColumn(element), controller});
        return true;
    }
    if (type == UIScrollViewElement::kType)
    {
        // A scroll view needs its content when it is constructed, so a loose view collects the
        // children until finishScrollView.
        levels.push_back({&element, LevelKind::ScrollHolder, new UView(Rect()), controller});
        return true;
    }
    if (type == UIMutableElement::kType)
    {
        // Unlike rows and scroll holders, this view joins the parent at once. When the parent
        // refuses it, the level keeps null and the walk is told not to build the children.
        auto* holder = new UView(Rect());
        if (parent && !parent->addView(holder))
        {
            holder->release();
            holder = nullptr;
        }
        levels.push_back({&element, LevelKind::Holder, holder, controller});
        return holder != nullptr;
    }
    if (type == UISeparatedElement::kType)
    {
        // The children become subviews of the enclosing parent. Its present count is the index of
        // the first of them, from which addSeparators later starts.
        levels.push_back({&element, LevelKind::Separated, nullptr, controller,
                          parent ? parent->countSubViews() : 0});
        return true;
    }
    // Elements that make no view here still get a level with a null view, so that the calls of
    // endView stay in step.
    if (type == UITemplateElement::kType || !element.isType(UIElement::kViewType))
    {
        levels.push_back({&element, LevelKind::View, nullptr, controller});
        return false;
    }
    // buildView has already added the view to the parent, so the level only borrows it.
    UView* view = parent ? buildView(parent, element, controller) : nullptr;
    levels.push_back({&element, LevelKind::View, view, controller});
    return view != nullptr;
}

void UIViewBuilder::endView(UIElement& element)
{
    if (levels.empty())
        return;
    // The level is copied and popped before the finishing steps, so that currentParent answers the
    // view around this element and not the element's own.
    const Level level = levels.back();
    levels.pop_back();
    switch (level.kind)
    {
    case LevelKind::Top:
        // finishTopView works on result, so it has to be set first.
        result = level.view;
        finishTopView(element, level.controller);
        break;
    case LevelKind::RowColumn:
        finishRowColumn(element, level.view);
        break;
    case LevelKind::ScrollHolder:
        finishScrollView(element, level.view, level.controller);
        break;
    case LevelKind::Holder:
        if (level.view)
            level.view->sizeToFit(0, 0);
        break;
    case LevelKind::View:
        // buildView already fitted a view without a size, but before its children existed; this
        // second fit takes them into account.
        if (level.view && element.getRect().isEmpty())
            level.view->sizeToFit(0, 0);
        break;
    case LevelKind::PassThrough:
        break;
    case LevelKind::Separated:
        addSeparators(element, level.firstChild, level.controller);
        break;
    }
}

void UIViewBuilder::addSeparators(UIElement& element, std::int32_t firstChild, IController* controller)
{
    UView* parent = currentParent();
    const UISeparatorMaker maker = findSeparatorMaker();
    if (!parent || !maker)
        return;
    const UIViewRequest request{wizard, element, controller, nullptr, Rect(), String(),
                                UScheme::getActive(UScheme::getDefault()), this};
    // The bars are made for the views as built, then added after them all.
    const std::vector<UView*> views = parent->getSubViews();
    std::vector<UView*> bars;
    // One bar for each pair of neighbours from firstChild on. With firstChild 2 and 5 views, the
    // pairs are 2-3 and 3-4, which makes two bars; a single child gets none.
    for (std::size_t i = firstChild < 0 ? 0 : static_cast<std::size_t>(firstChild); i + 1 < views.size(); ++i)
    {
        UView* bar = maker({request, views[i], views[i + 1]});
        if (bar && controller)
        {
            // The controller may keep the bar, answer another view in its place, or answer null to
            // leave this gap without one.
            UView* chosen = controller->viewCreated(bar, &element);
            if (chosen != bar)
                bar->release();
            bar = chosen;
        }
        if (bar)
            bars.push_back(bar);
    }
    // Adding comes last so that the new bars are not taken for neighbours themselves; a bar the
    // parent refuses is released.
    for (UView* bar : bars)
        if (!parent->addView(bar))
            bar->release();
}

std::int32_t UIViewBuilder::viewCount()
{
    UView* parent = currentParent();
    return parent ? parent->countSubViews() : 0;
}

void UIViewBuilder::offsetViews(std::int32_t since, const Point& offset)
{
    UView* parent = currentParent();
    if (!parent)
        return;
    const std::vector<UView*> views = parent->getSubViews();
    // The count taken before a loop pass is the index of the first view of that pass: with since 3
    // and 5 views, those at 3 and 4 move. Cursor views are subviews of the parent too, so they
    // move along with their views.
    for (std::size_t i = since < 0 ? 0 : static_cast<std::size_t>(since); i < views.size(); ++i)
    {
        Rect r = views[i]->getFrame();
        r.offset(offset.x, offset.y);
        views[i]->setFrame(r, false);
    }
}

// ---- The template's view ----

UView* UIViewBuilder::makeTopView(UIElement& templateElement)
{
    const Rect rect = templateElement.getRect();
    auto* asTemplate = templateElement.getType() == UITemplateElement::kType
                           ? static_cast<UITemplateElement*>(&templateElement)
                           : nullptr;
    const char16_t* title = nullptr;
    String titleText;
    if (auto* view = templateElement.isType(UIElement::kViewType)
                         ? static_cast<UIViewElement*>(&templateElement)
                         : nullptr)
    {
        titleText.assign(view->title);
        title = titleOrNull(titleText);
    }
    UScheme* ownScheme = nullptr;
    if (asTemplate && !asTemplate->scheme.isEmpty())
        if (UScheme* scheme = UIWizard::findScheme(String(asTemplate->scheme).text8()))
        {
            // The scheme stays active while the children are built, so their requests pick it up,
            // until finishTopView restores the earlier one. changedScheme records that there is
            // something to restore, whatever previousScheme holds. The switch also has to come
            // before the background colour is resolved, since that request carries the active
            // scheme.
            previousScheme = UScheme::getActive(nullptr);
            changedScheme = true;
            UScheme::setActive(scheme);
            ownScheme = scheme;
        }
    DescriptionColor color;
    bool hasBackground = false;
    if (asTemplate && !asTemplate->background.isEmpty())
    {
        UIViewRequest request{wizard,
                              templateElement,
                              topController,
                              nullptr,
                              rect,
                              titleText,
                              UScheme::getActive(UScheme::getDefault()),
                              this};
        hasBackground = request.resolveColor(asTemplate->background, color);
    }
    const UBrush background(RgbColor(color.red, color.green, color.blue));
    // The shell's view for templates, when it is there, is told what the
    // template says of its window.
    if (UView* made = TemplateView::make(rect, title))
    {
        if (TemplateView* view = TemplateView::of(made))
        {
            view->setTemplateName(templateElement.getName8());
            if (asTemplate)
            {
                view->setWindowStyle(asTemplate->style);
                // A limit rectangle of all zeros means that the template gives no limits.
                if (asTemplate->sizeLimit != Rect())
                    view->setSizeLimits(asTemplate->sizeLimit);
                if (asTemplate->viewStyle & kControllerFocusStyle)
                    view->enableControllerFocus();
            }
            if (ownScheme)
                view->setScheme(ownScheme);
            if (hasBackground)
                view->setBackgroundColor(background);
        }
        return made;
    }
    // Without the shell's view, a solid frame stands in to paint the background; a template with
    // no background, or one whose colour does not resolve, gets a plain view.
    if (hasBackground)
    {
        auto* filled = new UFrame(rect, UFrame::kSolidRect, title);
        filled->setBrush(background);
        return filled;
    }
    return new UView(rect, title);
}

void UIViewBuilder::finishTopView(UIElement& templateElement, IController* controller)
{
    const Rect rect = templateElement.getRect();
    if (result && rect.isEmpty())
    {
        result->sizeToFit(0, 0);
        // Fitting gives the view a size, and the position is then taken from the template, but
        // only when both coordinates are positive. An origin of 10, 20 moves the view there; 10, 0
        // leaves it where the fit put it.
        if (rect.left > 0 && rect.top > 0)
        {
            Rect moved = result->getFrame();
            moved.offset(rect.left - moved.left, rect.top - moved.top);
            result->setFrame(moved, false);
        }
    }
    if (result && templateElement.isType(UIElement::kViewType))
        if (std::int32_t attach = static_cast<UIViewElement&>(templateElement).attachment)
            result->setAttachment(static_cast<std::uint32_t>(attach));
    // This is the controller given to buildTemplate, while the notice below goes to the one the
    // walk passed to beginView for the top element.
    if (TemplateView* view = result ? TemplateView::of(result) : nullptr; view && topController)
        view->setController(topController);
    // Told while the template's scheme is still the active one.
    if (result && controller)
        controller->templateViewCreated(result, &templateElement);
    if (changedScheme)
    {
        UScheme::setActive(previousScheme);
        // Cleared so that the destructor does not set the previous scheme a second time.
        changedScheme = false;
    }
}

// ---- Rows and columns ----

UView* UIViewBuilder::makeRowColumn(UIElement& element)
{
    auto& frameElement = static_cast<UIFrameElement&>(element);
    // Only a row runs horizontally; a plain frame element is stacked vertically just like a
    // column.
    const std::uint32_t direction = element.getType() == UIRowElement::kType ? URowColumnLayout::kHorizontal
                                                                             : URowColumnLayout::kVertical;
    auto* rows =
        new URowColumn(Rect(0, 0, frameElement.width, frameElement.height), frameElement.style | direction);
    if (!frameElement.title.isEmpty())
    {
        String title(frameElement.title);
        rows->setTitle(title.text16());
    }
    rows->setMargins(frameElement.margin, frameElement.margin, frameElement.spacing, frameElement.spacing);
    return rows;
}

void UIViewBuilder::finishRowColumn(UIElement& element, UView* view)
{
    const auto& frameElement = static_cast<const UIFrameElement&>(element);
    // Automatic layout stays suspended while the frame is fitted and enlarged, and is resumed once
    // the final frame is set.
    view->suspendAutoLayout(true, false);
    view->sizeToFit(0, 0);
    Rect r = view->getFrame();
    // Width and height of the element are minimums. With a width of 200, contents fitted to 150
    // are widened to 200, while contents of 260 keep their 260.
    if (frameElement.width > r.width())
        r.right = r.left + frameElement.width;
    if (frameElement.height > r.height())
        r.bottom = r.top + frameElement.height;
    view->setFrame(r, false);
    view->suspendAutoLayout(false, false);
    if (frameElement.attach)
        view->setAttachment(static_cast<std::uint32_t>(frameElement.attach));
    UView* parent = currentParent();
    // On success the parent takes over the reference made in makeRowColumn; otherwise it is
    // released here.
    if (!parent || !parent->addView(view))
        view->release();
}

// ---- Scroll views ----

void UIViewBuilder::finishScrollView(UIElement& element, UView* holder, IController* controller)
{
    const auto& scrollElement = static_cast<const UIScrollViewElement&>(element);
    UView* parent = currentParent();
    // A scroll view without content, or without a parent to go into, is not made at all.
    if (holder->countSubViews() == 0 || !parent)
    {
        holder->release();
        return;
    }
    UView* content = holder;
    if (holder->countSubViews() == 1)
    {
        // A single child becomes the content itself and the holder is not needed. The child must
        // be taken out before the holder is released, or it would go with it. Several children
        // stay in the holder, which is fitted around them.
        content = holder->getFirstSubView();
        holder->removeView(content);
        holder->release();
    }
    else
        holder->sizeToFit(0, 0);
    auto* scroll = new UScrollView(scrollElement.getRect(), static_cast<std::uint64_t>(scrollElement.style),
                                   content, kScrollHeaderHeight);
    if (scrollElement.attachment)
        scroll->setAttachment(static_cast<std::uint32_t>(scrollElement.attachment));
    // Keeps the values found below held by the wizard until the function ends, when the scroll
    // view has its own hold on them.
    const HeldValues held(wizard);
    if (!scrollElement.horizontalValue.isEmpty())
        if (UValue* value = wizard.findValue(scrollElement.horizontalValue.text8(), controller))
            scroll->setHScrollValue(value);
    if (!scrollElement.verticalValue.isEmpty())
        if (UValue* value = wizard.findValue(scrollElement.verticalValue.text8(), controller))
            scroll->setVScrollValue(value);
    if (scrollElement.bgColor)
    {
        const DescriptionColor& color = *scrollElement.bgColor;
        scroll->setClientBackground(UBrush(RgbColor(color.red, color.green, color.blue)));
    }
    if (!parent->addView(scroll))
        scroll->release();
}

// ---- View kinds ----

UView* UIViewBuilder::makePlainKind(UIElement& element, IController* controller)
{
    auto& viewElement = static_cast<UIViewElement&>(element);
    const Rect rect = viewElement.getRect();
    const char* name = element.getName8();
    // The name is looked up as a template first and as a view class only when there is no such
    // template. If the template exists but cannot be built, for example because it would contain
    // itself, the class is not tried and a plain view is made at the end.
    if (*name && wizard.getDescription()->findTemplate(name))
    {
        IController* sub = controller;
        // The element's data names a sub-controller for the nested template; if the controller
        // does not know it, the template is built under the controller itself.
        if (controller && !element.getData().isEmpty())
            if (IController* found = controller->getSubController(element.getData().text8()))
                sub = found;
        if (UView* view = buildNestedTemplate(name, sub))
        {
            Rect r = rect;
            const Rect& built = view->getFrame();
            // Each side the element leaves open is taken from the built template, the other is
            // kept. With left and right both 10 and a template 120 wide, right becomes 130.
            if (r.width() < 1)
                r.right = r.left + built.width();
            if (r.height() < 1)
                r.bottom = r.top + built.height();
            if (r != built)
                view->setFrame(r, false);
            return view;
        }
    }
    else if (UIViewCreateFunction create = viewClassRegistry().find(name))
    {
        if (UView* view = create(element, controller))
        {
            if (viewElement.attachment)
                view->setAttachment(static_cast<std::uint32_t>(viewElement.attachment));
            return view;
        }
    }
    String title(viewElement.title);
    return new UView(rect, titleOrNull(title));
}

UView* UIViewBuilder::buildView(UView* parent, UIElement& element, IController* controller)
{
    // The cast holds because beginView lets only elements of the view type through to here.
    auto& viewElement = static_cast<UIViewElement&>(element);
    const std::int32_t type = element.getType();
    const bool substitutesName = type == UIViewElement::kType || type == UIControlElement::kType;
    // Must come before the name is used below. For these two kinds the name is a template or class
    // name, which may contain variables; it is restored on each return.
    SubstitutedName substitutedName(wizard, element, substitutesName);
    // Lives to the end of the function, so the value stays valid through the maker, the tooltip
    // and the controller's call.
    const HeldValues held(wizard);

    UValue* value = nullptr;
    if (bindsValue(element) && !element.getName().isEmpty())
        value = wizard.findValue(element.getName8(), controller);

    UView* view = nullptr;
    if (controller && asksControllerFirst(element))
        view = controller->createView(&element, &wizard);
    if (!view && type == UIViewElement::kType)
        view = makePlainKind(element, controller);
    else if (!view)
        if (UIViewMaker maker = findViewMaker(type))
        {
            const UIViewRequest request{wizard,
                                        element,
                                        controller,
                                        value,
                                        viewElement.getRect(),
                                        String(viewElement.title),
                                        UScheme::getActive(UScheme::getDefault()),
                                        this};
            view = maker(request);
        }
    if (!view)
        return nullptr;

    if (!viewElement.tip.isEmpty())
    {
        // Made only to put variables into the tip, so it carries no rectangle, title or scheme.
        const UIViewRequest request{wizard, element, controller, value, Rect(), String(), nullptr, this};
        const String tip = request.substitute(viewElement.tip, true);
        view->setTooltip(tip.text16());
    }
    if (!viewElement.command.isEmpty())
        nameCommand(*view, viewElement.command);
    if (viewElement.attachment)
        view->setAttachment(static_cast<std::uint32_t>(viewElement.attachment));
    if (viewElement.getRect().isEmpty())
        view->sizeToFit(0, 0);
    if (viewElement.noFocus)
        view->setWantsFocus(false);
    if (controller)
    {
        // The controller sees the view after its attributes are set but before it has a parent or
        // children, so a replacement can still be put in its place. The steps from here on use the
        // view it answered.
        UView* chosen = controller->viewCreated(view, &element);
        if (chosen != view)
        {
            // The controller answered another view (or none): the one made
            // here goes unless the controller kept it somewhere.
            view->release();
            view = chosen;
        }
        if (!view)
            return nullptr;
    }
    // A cursor of the description shows over the view's frame through a
    // cursor view added just before it.
    if (!viewElement.cursor.isEmpty())
        if (UCursor* cursor = wizard.getDescription()->getCursor(viewElement.cursor.text8()))
        {
            auto* cursorView = new UCursorView(view->getFrame(), cursor);
            if (!parent->addView(cursorView))
                cursorView->release();
        }
    // If the parent refuses the view, null is returned, and the walk does not build children into
    // a released view.
    if (!parent->addView(view))
    {
        view->release();
        return nullptr;
    }
    return view;
}
