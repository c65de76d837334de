#pragma once

// UIViewBuilder: turns a template of the current UI description into a tree
// of views. The wizard walks the template (variables, conditions, loops,
// sub-controllers); the builder makes one view for each element the walk
// hands it and keeps the views it is building into:
//
// - the template itself becomes the top view: the view of TemplateView's
//   maker when one is installed (templateview.h: the shell's base view,
//   told the template's name, window style, size limits, controller focus,
//   scheme, background colour and controller), else a plain view with the
//   template's rectangle and title, or a filled frame when the template has
//   a "background" colour; its "scheme" is the active scheme while the
//   template is built, and a template without a size fits its content;
// - "frame", "row" and "col" become rows and columns that fit their
//   content, added to their parent once their children are built;
// - "scrollview" shows its content (its only view, or all of them in a
//   plain view) in a scroll view that scrolls the values the controller
//   gives for its "horizontal-value" and "vertical-value";
// - a "mutable" element with a child template becomes a plain view;
// - every view kind becomes the view its maker makes (uiviewmaker.h), with
//   the steps all views share: tooltip, attachment, fitting an element
//   without size to its content, refusing the focus, and the controller's
//   last word (IController::viewCreated; a different view it answers comes
//   with a reference for the builder, and the view made is released), and
//   a cursor view over it, added just before it, when the description
//   gives the cursor its "cursor" names. A
//   "view" element asks the controller, then names a template (built as a
//   view of its own), then a registered view class, else it is a plain
//   view.
//
// A kind whose maker nobody registered makes no view. Makers come from the
// libraries above, registered at start-up (registerViewMaker): this keeps
// the dependency downward.
//
// A template that names itself through "view" elements, directly or
// through others, is built once: the inner mention is a plain view, and
// nesting stops at kMaxTemplateNesting.
//
// Threads: main thread only.

#include "ui/description/uitemplatebuilder.h"

#include <vector>

class IController;
class UIElement;
class UIWizard;
class UScheme;
class UView;

class UIViewBuilder : public UITemplateBuilder
{
public:
    static constexpr std::int32_t kMaxTemplateNesting = 32;

    explicit UIViewBuilder(UIWizard& wizard);
    ~UIViewBuilder() override;
    UIViewBuilder(const UIViewBuilder&) = delete;
    UIViewBuilder& operator=(const UIViewBuilder&) = delete;

    // The named template as a new view (one reference for the caller), or
    // null when there is no such template or its walk failed (the wizard's
    // error text tells why). The controller may be null.
    [[nodiscard]] UView* buildTemplate(const char* name, IController* controller);
    // The named template built by a builder nested in this one, as a "view"
    // naming a template is: null also when that template is being built
    // already or nesting went past kMaxTemplateNesting.
    [[nodiscard]] UView* buildNestedTemplate(const char* name, IController* controller) const;

    // UITemplateBuilder
    bool beginView(UIElement& element, IController* controller) override;
    void endView(UIElement& element) override;
    [[nodiscard]] std::int32_t viewCount() override;
    void offsetViews(std::int32_t since, const Point& offset) override;

private:
    enum class LevelKind
    {
        Top,          // the template's view; the builder owns it
        View,         // a view kind, already in its parent
        RowColumn,    // "frame", "row", "col": added when complete
        ScrollHolder, // the content of a "scrollview" being gathered
        Holder,       // a "mutable" element's child template, in its parent
        PassThrough,  // no view of its own: children go to the parent
        Separated,    // children go to the parent, bars between them after
    };
    struct Level
    {
        UIElement* element;
        LevelKind kind;
        // Owned for Top, RowColumn and ScrollHolder; borrowed otherwise;
        // null for PassThrough and for a view kind that made no view.
        UView* view;
        // The controller the element is built under (a "scrollview" finds
        // its scroll values through it when complete).
        IController* controller = nullptr;
        // Separated: the parent's count of sub-views before the children.
        std::int32_t firstChild = 0;
    };

    UIViewBuilder(UIWizard& wizard, const UIViewBuilder* outer);

    // The view that children are built into now; null before the top view.
    [[nodiscard]] UView* currentParent() const;
    [[nodiscard]] UView* makeTopView(UIElement& templateElement);
    // The controller is the one the template was built under.
    void finishTopView(UIElement& templateElement, IController* controller);
    [[nodiscard]] UView* makeRowColumn(UIElement& element);
    void finishRowColumn(UIElement& element, UView* view);
    void finishScrollView(UIElement& element, UView* holder, IController* controller);
    // Puts a separator bar between each two neighbouring views built by a
    // "separated" element, after all of them.
    void addSeparators(UIElement& element, std::int32_t firstChild, IController* controller);
    // One view element: made, given the common steps and added to parent.
    // Borrowed (the parent holds it), or null.
    UView* buildView(UView* parent, UIElement& element, IController* controller);
    // The "view" kind: the controller's, a template's, a registered class's
    // or a plain view.
    [[nodiscard]] UView* makePlainKind(UIElement& element, IController* controller);
    [[nodiscard]] bool isBuildingTemplate(const UIElement* templateElement) const;
    [[nodiscard]] std::int32_t nesting() const;

    UIWizard& wizard;
    const UIViewBuilder* outer = nullptr;
    const UIElement* topTemplate = nullptr;
    // The active scheme before the template named its own.
    UScheme* previousScheme = nullptr;
    bool changedScheme = false;
    IController* topController = nullptr;
    std::vector<Level> levels;
    UView* result = nullptr;
};
