#pragma once

// UIViewMaker: how a view kind of the template language becomes a view.
// The view builder (UIViewBuilder) prepares a request for each view element
// (the element, the controller, the bound value, the rectangle and the
// title) and hands it to the maker registered for the element's kind.
//
// The description layer brings the makers of the views that lie below it
// (frames, rows and columns, option menus, list boxes, value boxes, expand
// views). Libraries above it (the controls, and any that
// come later) register their makers at start-up with registerViewMaker; a
// maker registered for a kind takes the place of the built-in one. Kinds
// without a maker make no view.
//
// Threads: main thread only; registration happens during static
// initialisation.

#include "base/fstring.h"
#include "base/rect.h"
#include "ui/description/descriptioncolor.h"

#include <cstdint>

class IController;
class UIElement;
class UIViewBuilder;
class UIWizard;
class UScheme;
class UValue;
class UView;

struct UIViewRequest
{
    UIWizard& wizard;
    UIElement& element;
    // May be null: a build without a controller.
    IController* controller;
    // The value the element's name binds (borrowed), or null.
    UValue* value;
    // The element's rectangle; empty when it has no width or height.
    Rect rect;
    // The element's title with the walk's variables in place.
    String title;
    // The active scheme of the build, or null before the application made
    // its schemes.
    UScheme* scheme;
    // The builder that asks; null for requests made outside a build.
    const UIViewBuilder* builder = nullptr;

    // The rectangle with a width of exactly 0 replaced by the scheme's
    // metric widthMetric and a height of exactly 0 by heightMetric.
    [[nodiscard]] Rect withDefaultSize(std::int32_t widthMetric, std::int32_t heightMetric) const;
    // The text with the walk's variables in place, as a 16-bit String
    // (values of text variables translated when asked).
    [[nodiscard]] String substitute(const String& text, bool translate) const;
    // The colour a description text names (the description's colours, then
    // the colour texts and scheme colour names); false when none.
    [[nodiscard]] bool resolveColor(const String& text, DescriptionColor& out) const;
    // The named template built as a view of its own under the controller
    // (one reference for the caller), with the builder's guard against a
    // template that names itself; null when there is no such template.
    [[nodiscard]] UView* buildTemplate(const String& name, IController* templateController) const;
};

// A new view with one reference for the caller, or null.
using UIViewMaker = UView* (*)(const UIViewRequest& request);

// Registers the maker of an element kind (its type id); the last
// registration of a kind answers.
void registerViewMaker(std::int32_t elementType, UIViewMaker maker);
// The registered maker of the kind, else the built-in one, else null.
[[nodiscard]] UIViewMaker findViewMaker(std::int32_t elementType);

// The bar a "separated" element (the request's element) puts between two
// neighbouring views it built; the maker takes the element's style flags,
// bitmap and smallest sizes of the two sides.
struct UISeparatorRequest
{
    const UIViewRequest& request;
    UView* first;
    UView* second;
};

// A new bar with one reference for the caller, or null.
using UISeparatorMaker = UView* (*)(const UISeparatorRequest& request);

// The controls register the maker of separator bars; until then
// "separated" builds its views without bars.
void registerSeparatorMaker(UISeparatorMaker maker);
[[nodiscard]] UISeparatorMaker findSeparatorMaker();
