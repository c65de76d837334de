#pragma once

// UExpandView: a header of fixed height that can show an extension view
// below it. The extension is built from a template with the controller
// (through the view template builder) when the view expands and, unless
// kStaticExpand, thrown away when it collapses; the controller then hears
// "Reset State" with the extension's parent. A bound value mirrors the
// expanded state (1 or 0, as an edit) and setting it expands or collapses.
//
// Inside a container that answers "UExpandViewAware" with 1 (a rack), the
// expand views below it expand one at a time or all together: a plain click
// on a collapsed header (kTitleExpand) expands it and collapses its
// siblings, Alt+click opens or closes all, Control+click toggles only this
// one.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uview.h"

class UExpandView : public UView
{
public:
    DECLARE_CLASS_NAMES(UExpandView, UView)

    // Style bits.
    static constexpr std::int32_t kTitle = 0x1;
    static constexpr std::int32_t kExchange = 0x2;
    static constexpr std::int32_t kStartExpand = 0x4;
    static constexpr std::int32_t kStaticExpand = 0x8;
    static constexpr std::int32_t kTitleExpand = 0x10;

    // The header height is the frame's height. The bound value is counted
    // and the view becomes its dependent.
    UExpandView(const Rect& frame, std::int32_t style, const char16_t* title, UValue* boundValue);
    // All fields with references of its own; a copy is not the value's
    // dependent.
    UExpandView(const UExpandView& other);
    ~UExpandView() override;
    CmObject* clone() const override { return new UExpandView(*this); }

    void setName(const char16_t* text) { name.assign16(text ? text : u""); }
    const String& getName() const { return name; }
    // Only while neither a template nor a controller is set; the controller
    // is counted. With kStartExpand the view then expands.
    void setTemplate(const char16_t* templateName, CmObject* controller);
    // Only while there is none (counted); with kStartExpand the view then
    // expands.
    void setExtension(UView* view);
    UView* getExtension() const { return extension; }
    bool isExpanded() const { return expanded; }
    std::int32_t getHeaderHeight() const { return headerHeight; }

    // False when collapsing without an extension or when no extension can
    // be built.
    bool setExpanded(bool state);
    void expandExclusive();
    void expandAll(bool state);
    // By the modifier keys held (see above).
    void toggleByClick(bool state);
    // The nearest ancestor that answers "UExpandViewAware" with 1, or null.
    UView* findAwareParent() const;
    // More than one expand view below the aware parent.
    bool hasSiblings();

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool onMouseDown(Point& local) override;
    bool containsView(UView* view) override;
    bool setSubViewFrame(UView* child, const Rect& rect, bool redraw) override;
    bool drawContent(Rect& update) override;

private:
    // The expand views below the aware parent, in tree order.
    void collectSiblings(std::vector<UExpandView*>& out);
    // The view's height becomes height (through the parent when there is
    // one).
    void setHeight(std::int32_t height);
    void dropValue();

    std::int32_t style;
    bool expanded = false;
    std::int32_t headerHeight;
    UView* extension = nullptr;
    CmObject* controller = nullptr;
    String templateName;
    String name;
    UValue* boundValue = nullptr;
};
