#pragma once

// UIElement: a node of a UI description tree. Every XML element of a
// description becomes one element whose class is fixed by its tag (the
// element table, uielementtable.h); kinds are told apart by their integer
// type id (getType, isType), not by class names. Elements own their
// children. Main thread only, like the whole description code.

#include "base/fstring.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/description/descriptioncolor.h"

#include <cstdint>
#include <functional>
#include <vector>

class CmContainer;
class FStreamer;
class UIAttributeList;
class UFont;
class UIConditionContext;
class UIDescription;

// Declares the type id, the kind test and createNew of one element kind.
#define DECLARE_UI_ELEMENT_KIND(Class, Base, typeId)                                                         \
public:                                                                                                      \
    static constexpr std::int32_t kType = typeId;                                                            \
    std::int32_t getType() const override                                                                    \
    {                                                                                                        \
        return kType;                                                                                        \
    }                                                                                                        \
    bool isType(std::int32_t type) const override                                                            \
    {                                                                                                        \
        return type == kType || Base::isType(type);                                                          \
    }                                                                                                        \
    UIElement* createNew() const override                                                                    \
    {                                                                                                        \
        return new Class;                                                                                    \
    }

class UIElement
{
public:
    static constexpr std::int32_t kType = 0;
    // The type id of the view kind: every view kind answers isType (kViewType).
    static constexpr std::int32_t kViewType = 45;

    explicit UIElement(const char* name = nullptr);
    virtual ~UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // Takes the element's fields from the XML attributes; reading again
    // overwrites every field the kind reads. Base: "name" and "data".
    virtual void readAttributes(const UIAttributeList& attributes);
    // The inverse, for the writer.
    virtual void writeAttributes(UIAttributeList& attributes) const;
    // Once a description is read: resolves pending expressions, then the
    // children's.
    virtual void resolveChildren();
    // Whether resolveChildren has something of this element's own to do (an
    // expression waiting); the reader skips the walk when no element has.
    [[nodiscard]] virtual bool needsResolving() const { return false; }
    // False makes the reader drop the element with its content.
    [[nodiscard]] virtual bool isValid() const { return true; }
    // The element's text content (kept only by the script kind).
    virtual void setText(const char* text);
    [[nodiscard]] virtual const char* getText() const { return nullptr; }
    // The description holding the tree (answered by its root).
    [[nodiscard]] virtual UIDescription* getDescription() const;
    // The binary record of the kind; false as soon as one item fails.
    [[nodiscard]] virtual bool readBinary(FStreamer& streamer);
    [[nodiscard]] virtual bool writeBinary(FStreamer& streamer) const;
    // A new element of the same kind with default fields.
    [[nodiscard]] virtual UIElement* createNew() const { return new UIElement; }
    [[nodiscard]] virtual std::int32_t getType() const { return kType; }
    // The kind's own type id, one of its ancestor kinds' or 0.
    [[nodiscard]] virtual bool isType(std::int32_t type) const { return type == 0; }

    // View kinds answer these (views: uiviewelement.h).
    [[nodiscard]] virtual UIElement* getTemplate() { return nullptr; }
    virtual bool resolveSize(std::int32_t depth);
    [[nodiscard]] virtual Rect getRect() const { return {}; }
    virtual void getExtent(Rect& out) const;
    virtual void setRect(const Rect&) {}
    // "left", "top", "right", "bottom", "width", "height" of a view; 0 for
    // any other word and for kinds that are not views.
    [[nodiscard]] virtual std::int32_t getEdge(const char* word) const;

    // ---- Fields ----
    [[nodiscard]] const String& getName() const { return name; }
    void setName(const char* text) { assignText(name, text); }
    void appendName(const char* text) { name.append8(text ? text : ""); }
    [[nodiscard]] const char* getName8() const { return name.text8(); }
    [[nodiscard]] const String& getData() const { return data; }
    void setData(const char* text) { assignText(data, text); }
    [[nodiscard]] UIElement* getParent() const { return parent; }

    // ---- Tree ----
    [[nodiscard]] std::int32_t countChildren() const { return static_cast<std::int32_t>(children.size()); }
    [[nodiscard]] UIElement* childAt(std::int32_t index) const;
    void appendChild(UIElement* child);
    // Inserts keeping the children in name order (equal names keep their
    // arrival order).
    void addChild(UIElement* child);
    [[nodiscard]] std::int32_t insertionIndex(const UIElement* child) const;
    // Inserts at that position, taken into 0 .. countChildren().
    void insertChildAt(UIElement* child, std::int32_t index);
    // Takes the child out without deleting it: the caller owns it then.
    void removeChild(UIElement* child);
    // Takes out and deletes every child whose getType equals type.
    std::int32_t removeChildrenOfType(std::int32_t type);
    // First child with that name whose isType (type) holds (type 0: any);
    // deep searches each child's subtree right after the child.
    [[nodiscard]] UIElement* findChild(const char* name, std::int32_t type, bool deep) const;
    // For name-ordered children: a binary search for the name; among equal
    // names the last arrived of the kind (type 0: any) answers.
    [[nodiscard]] UIElement* findChildSorted(const char* name, std::int32_t type) const;
    // Adds (not owning) every child of the kind whose name begins with prefix.
    void collectChildren(std::vector<UIElement*>& out, const char* prefix, std::int32_t type) const;
    [[nodiscard]] UIElement* findAncestorOfType(std::int32_t type) const;
    // The font of the nearest enclosing "font" element applied to font
    // (UIFontElement::applyTo); false when there is none or it applies
    // nothing.
    [[nodiscard]] bool applyFont(UFont& font) const;
    [[nodiscard]] bool isAncestorOf(const UIElement* other) const;
    [[nodiscard]] UIElement* getRoot();
    // Each view element among the children, looking through the others;
    // the OR of the visitor's answers.
    bool forEachView(const std::function<bool(UIElement&)>& visitor) const;
    // Depth first: a view of that name, not entering variants whose
    // condition the context answers false.
    [[nodiscard]] UIElement* findViewElement(const char* name, UIConditionContext* context = nullptr) const;
    // A view of that name below this element: with conditional as
    // findViewElement finds it (skipping variants the context answers
    // false), else the first in document order, variants or not.
    [[nodiscard]] UIElement* findNamedView(const char* name, bool conditional,
                                           UIConditionContext* context = nullptr) const;
    // The last child of a view kind ("separated" included); null when none is.
    [[nodiscard]] UIElement* getLastViewChild() const;

    // ---- Property children (kind 41) ----
    [[nodiscard]] std::int32_t countProperties(const char* name) const;
    [[nodiscard]] UIElement* getPropertyElementAt(std::int32_t n) const;
    [[nodiscard]] UIElement* getPropertyElement(const char* name, std::int32_t n) const;
    [[nodiscard]] const char* getPropertyNameAt(std::int32_t n) const;
    [[nodiscard]] const char* getPropertyValueAt(std::int32_t n) const;
    [[nodiscard]] const char* getProperty(const char* name, std::int32_t n) const;
    [[nodiscard]] bool getBoolProperty(const char* name, bool defaultValue) const;
    [[nodiscard]] std::int32_t getIntProperty(const char* name, std::int32_t defaultValue) const;

protected:
    // A text field takes text (empty for null); an empty field given no
    // text is left alone, which spares the reader most of its work.
    static void assignText(String& field, const char* text)
    {
        if (text || !field.isEmpty())
            field.assign8(text ? text : "");
    }
    // The record every kind starts with: name and data.
    [[nodiscard]] bool writeBaseBinary(FStreamer& streamer) const;
    [[nodiscard]] bool readBaseBinary(FStreamer& streamer);
    // Writes "name" and "data".
    void writeBaseAttributes(UIAttributeList& attributes) const;

    String name;
    String data;

private:
    UIElement* parent = nullptr;
    std::vector<UIElement*> children;
};

// Binary helpers shared by the element kinds: 8-bit and 16-bit texts in the
// string binary form, colours as three 16-bit channels red, green, blue,
// rectangles and points as int32 values.
namespace uibinary
{
[[nodiscard]] bool writeText(FStreamer& streamer, const String& text);
[[nodiscard]] bool readText8(FStreamer& streamer, String& text);
[[nodiscard]] bool readText16(FStreamer& streamer, String& text);
[[nodiscard]] bool writeRect(FStreamer& streamer, const Rect& rect);
[[nodiscard]] bool readRect(FStreamer& streamer, Rect& rect);
[[nodiscard]] bool writePoint(FStreamer& streamer, const Point& point);
[[nodiscard]] bool readPoint(FStreamer& streamer, Point& point);
[[nodiscard]] bool writeColor(FStreamer& streamer, const DescriptionColor& color);
[[nodiscard]] bool readColor(FStreamer& streamer, DescriptionColor& color);
} // namespace uibinary
