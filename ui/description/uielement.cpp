/*
 * Implements the base node of the description tree: its text fields, the ownership of its
 * children, the searches among them and the binary helpers shared by the kinds. A child stands in
 * its parent's list and points back to the parent, so inserting and removing change both sides
 * together. Children stand in arrival order after appendChild and in name order after addChild;
 * findChildSorted relies on the second. The property getters build on one another, from the
 * property element to its text to a bool or integer.
 */
#include "ui/description/uielement.h"

#include "base/fstreamer.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiconditioncontext.h"
#include "ui/description/uistructuralelements.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{
// These two repeat the ids that "property" and "variant" have in the element table, so they must
// change together with it.
constexpr std::int32_t kPropertyType = 41;
constexpr std::int32_t kVariantType = 38;

// Byte order, case-sensitive: "B" sorts before "a". findChildSorted compares with strcmp too; the
// two must agree or its binary search misses names.
int compareNames(const String& a, const String& b)
{
    return std::strcmp(a.text8(), b.text8());
}
} // namespace

UIElement::UIElement(const char* name)
{
    this->name.assign8(name ? name : "");
    data.assign8("");
}

// Deletes the subtree but does not take this element out of its parent's list, so a child has to
// go through removeChild before it is deleted on its own.
UIElement::~UIElement()
{
    for (UIElement* child : children)
        delete child;
}

// The setters take null as empty text, so a null from get clears what an earlier reading left in
// the field.
void UIElement::readAttributes(const UIAttributeList& attributes)
{
    setName(attributes.get("name"));
    setData(attributes.get("data"));
}

void UIElement::writeBaseAttributes(UIAttributeList& attributes) const
{
    attributes.set("name", name);
    attributes.set("data", data);
}

void UIElement::writeAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
}

// The base has no expression of its own and just passes the call down, so that kinds deeper in the
// tree are reached.
void UIElement::resolveChildren()
{
    for (UIElement* child : children)
        child->resolveChildren();
}

void UIElement::setText(const char*) {}

// Climbs through the virtual call until an override answers; a tree whose root does not override
// it gives null.
UIDescription* UIElement::getDescription() const
{
    return parent ? parent->getDescription() : nullptr;
}

bool UIElement::writeBaseBinary(FStreamer& streamer) const
{
    return uibinary::writeText(streamer, name) && uibinary::writeText(streamer, data);
}

// Reads in the order writeBaseBinary writes. When the name fails, data is not read and keeps its
// old value.
bool UIElement::readBaseBinary(FStreamer& streamer)
{
    return uibinary::readText8(streamer, name) && uibinary::readText8(streamer, data);
}

bool UIElement::readBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer);
}

bool UIElement::writeBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer);
}

bool UIElement::resolveSize(std::int32_t)
{
    return true;
}

// Goes through the virtual getRect, so a kind that overrides only that one gets a matching extent.
void UIElement::getExtent(Rect& out) const
{
    out = getRect();
}

std::int32_t UIElement::getEdge(const char*) const
{
    return 0;
}

UIElement* UIElement::childAt(std::int32_t index) const
{
    if (index < 0 || index >= countChildren())
        return nullptr;
    return children[static_cast<std::size_t>(index)];
}

// Takes ownership. The child must not stand in another element's list any more: that list is not
// touched here, and both owners would delete the child. Name order is not kept.
void UIElement::appendChild(UIElement* child)
{
    child->parent = this;
    // Most elements with children hold a few: room for them at once spares
    // the reader the first steps of the vector's growth.
    if (children.empty())
        children.reserve(4);
    children.push_back(child);
}

void UIElement::insertChildAt(UIElement* child, std::int32_t index)
{
    child->parent = this;
    // With 3 children, index 9 becomes 3 (the end) and -1 becomes 0.
    const std::int32_t at = std::clamp(index, 0, countChildren());
    children.insert(children.begin() + at, child);
}

// The children must already be in name order, since the position comes from a binary search.
void UIElement::addChild(UIElement* child)
{
    child->parent = this;
    children.insert(children.begin() + insertionIndex(child), child);
}

// For the names a, b, b, c a new "b" gets index 3, after both equal names and before "c".
std::int32_t UIElement::insertionIndex(const UIElement* child) const
{
    // Past every child whose name sorts before or equal to the new one, so
    // that equal names keep their arrival order.
    auto at = std::upper_bound(children.begin(), children.end(), child,
                               [](const UIElement* a, const UIElement* b)
                               { return compareNames(a->name, b->name) < 0; });
    return static_cast<std::int32_t>(at - children.begin());
}

void UIElement::removeChild(UIElement* child)
{
    auto at = std::find(children.begin(), children.end(), child);
    // An element that is not a child here is left alone, its parent pointer included.
    if (at == children.end())
        return;
    children.erase(at);
    child->parent = nullptr;
}

// Compares the exact type id, not isType, so kinds derived from the given one stay.
std::int32_t UIElement::removeChildrenOfType(std::int32_t type)
{
    std::int32_t removed = 0;
    // The index moves on only when nothing was erased, because erasing shifts the next child into
    // the same place. For types 41, 41, 38 and type 41, i stays 0 twice and the result is 2.
    for (std::size_t i = 0; i < children.size();)
    {
        if (children[i]->getType() == type)
        {
            delete children[i];
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
        else
            ++i;
    }
    return removed;
}

// With deep, a match below the first child wins over a second child of the same name, because each
// subtree is finished before the next sibling is looked at.
UIElement* UIElement::findChild(const char* name, std::int32_t type, bool deep) const
{
    for (UIElement* child : children)
    {
        if (child->name.equals8(name) && (type == 0 || child->isType(type)))
            return child;
        if (deep)
            if (UIElement* found = child->findChild(name, type, true))
                return found;
    }
    return nullptr;
}

// The name must not be null. The two bounds enclose the children of equal name, and the walk goes
// backwards through them: with "x" of type 22 followed by "x" of type 23, asking for 22 steps over
// the second and returns the first, while type 0 returns the second.
UIElement* UIElement::findChildSorted(const char* name, std::int32_t type) const
{
    // Equal names stand in their order of arrival; the last one of the kind
    // answers, so a description merged later overrides what came before.
    auto first = std::lower_bound(children.begin(), children.end(), name,
                                  [](const UIElement* a, const char* n)
                                  { return std::strcmp(a->name.text8(), n) < 0; });
    auto last = std::upper_bound(first, children.end(), name,
                                 [](const char* n, const UIElement* a)
                                 { return std::strcmp(n, a->name.text8()) < 0; });
    while (last != first)
    {
        --last;
        if ((*last)->isType(type))
            return *last;
    }
    return nullptr;
}

void UIElement::collectChildren(std::vector<UIElement*>& out, const char* prefix, std::int32_t type) const
{
    // A null prefix has length 0, and a comparison of 0 characters matches every name.
    const std::size_t prefixLength = prefix ? std::strlen(prefix) : 0;
    for (UIElement* child : children)
        if (child->isType(type) && std::strncmp(child->name.text8(), prefix ? prefix : "", prefixLength) == 0)
            out.push_back(child);
}

// Starts at the parent, so the element itself never answers, and wants the exact type id.
UIElement* UIElement::findAncestorOfType(std::int32_t type) const
{
    for (UIElement* up = parent; up; up = up->parent)
        if (up->getType() == type)
            return up;
    return nullptr;
}

bool UIElement::applyFont(UFont& font) const
{
    // The cast holds because the search compares getType with the font kind's own id. Only the
    // nearest font element is asked; if it applies nothing, outer ones are not tried.
    const auto* fontElement = static_cast<const UIFontElement*>(findAncestorOfType(UIFontElement::kType));
    return fontElement && fontElement->applyTo(font);
}

// An element is not its own ancestor, and null gives false.
bool UIElement::isAncestorOf(const UIElement* other) const
{
    for (const UIElement* up = other ? other->parent : nullptr; up; up = up->parent)
        if (up == this)
            return true;
    return false;
}

UIElement* UIElement::getRoot()
{
    UIElement* top = this;
    while (top->parent)
        top = top->parent;
    return top;
}

// Does not look below a view once it is found; a visitor that wants nested views has to call this
// on the view itself. The visitor must not add or remove children of the elements being walked, as
// that would invalidate the loops over their lists.
bool UIElement::forEachView(const std::function<bool(UIElement&)>& visitor) const
{
    bool result = false;
    for (UIElement* child : children)
    {
        // The |= does not short-circuit, so the remaining views are visited even after one
        // answered true.
        if (child->isType(kViewType))
            result |= visitor(*child);
        else
            result |= child->forEachView(visitor);
    }
    return result;
}

UIElement* UIElement::findViewElement(const char* name, UIConditionContext* context) const
{
    for (UIElement* child : children)
    {
        if (child->isType(kViewType) && child->name.equals8(name))
            return child;
        if (child->countChildren() == 0)
            continue;
        // A variant's name is its condition. Without a context each variant is entered.
        if (child->getType() == kVariantType && context && !context->evaluateCondition(child->name.text8()))
            continue;
        if (UIElement* found = child->findViewElement(name, context))
            return found;
    }
    return nullptr;
}

UIElement* UIElement::findNamedView(const char* name, bool conditional, UIConditionContext* context) const
{
    return conditional ? findViewElement(name, context) : findChild(name, kViewType, true);
}

UIElement* UIElement::getLastViewChild() const
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isType(kViewType))
            return *it;
    return nullptr;
}

// A null name counts the properties of every name.
std::int32_t UIElement::countProperties(const char* name) const
{
    std::int32_t n = 0;
    for (UIElement* child : children)
        if (child->getType() == kPropertyType && (!name || child->name.equals8(name)))
            ++n;
    return n;
}

UIElement* UIElement::getPropertyElementAt(std::int32_t n) const
{
    // n is counted down only on property children, since the type test comes first. With property,
    // view, property and n = 1, the first lowers n to 0, the view is passed over and the third
    // child is returned.
    for (UIElement* child : children)
        if (child->getType() == kPropertyType && n-- == 0)
            return child;
    return nullptr;
}

// Here n counts only the properties of this name, so 0 is the first of them.
UIElement* UIElement::getPropertyElement(const char* name, std::int32_t n) const
{
    for (UIElement* child : children)
        if (child->getType() == kPropertyType && child->name.equals8(name) && n-- == 0)
            return child;
    return nullptr;
}

const char* UIElement::getPropertyNameAt(std::int32_t n) const
{
    UIElement* property = getPropertyElementAt(n);
    return property ? property->name.text8() : nullptr;
}

const char* UIElement::getPropertyValueAt(std::int32_t n) const
{
    UIElement* property = getPropertyElementAt(n);
    return property ? property->data.text8() : nullptr;
}

// Null means that there is no such property, which the typed getters below turn into their
// default.
const char* UIElement::getProperty(const char* name, std::int32_t n) const
{
    UIElement* property = getPropertyElement(name, n);
    return property ? property->data.text8() : nullptr;
}

bool UIElement::getBoolProperty(const char* name, bool defaultValue) const
{
    const char* value = getProperty(name, 0);
    if (!value)
        return defaultValue;
    // Searches within the value, ignoring case for the words: "10" and "Yes" are true. A property
    // that is present but holds none of these, such as "0" or an empty text, is false whatever the
    // default.
    return std::strchr(value, '1') || strcasestr(value, "yes") || strcasestr(value, "true");
}

std::int32_t UIElement::getIntProperty(const char* name, std::int32_t defaultValue) const
{
    const char* value = getProperty(name, 0);
    if (!value)
        return defaultValue;
    std::int64_t number = 0;
    // Text that does not scan as a number gives the default, just as a missing property does.
    if (!String(value).scanInt64(number, 0, true))
        return defaultValue;
    return static_cast<std::int32_t>(number);
}

namespace uibinary
{
bool writeText(FStreamer& streamer, const String& text)
{
    // An 8-bit text that begins with the byte-order mark would read back as
    // a 16-bit text without it; its 16-bit form keeps it.
    if (!text.isWideString() && std::strncmp(text.text8(), "\xEF\xBB\xBF", 3) == 0)
    {
        String wide(text);
        // 65001 is the UTF-8 code page. If the conversion fails, the 8-bit form below is written
        // instead.
        if (wide.toWideString(65001))
            return wide.write(streamer);
    }
    return text.write(streamer);
}

// Undoes the detour of writeText: a text stored as 16-bit comes back as UTF-8, with its byte-order
// mark kept.
bool readText8(FStreamer& streamer, String& text)
{
    if (!text.read(streamer))
        return false;
    if (text.isWideString())
        text.toMultiByte(65001);
    return true;
}

bool readText16(FStreamer& streamer, String& text)
{
    if (!text.read(streamer))
        return false;
    if (!text.isWideString())
        text.toWideString(0);
    return true;
}

// The && chain stops at the first failed item. The order left, top, right, bottom is the format
// and must stay the same in readRect.
bool writeRect(FStreamer& streamer, const Rect& rect)
{
    return streamer.writeInt32(rect.left) && streamer.writeInt32(rect.top) &&
           streamer.writeInt32(rect.right) && streamer.writeInt32(rect.bottom);
}

// Fills the rectangle as it goes: if right fails, left and top are already overwritten.
bool readRect(FStreamer& streamer, Rect& rect)
{
    return streamer.readInt32(rect.left) && streamer.readInt32(rect.top) && streamer.readInt32(rect.right) &&
           streamer.readInt32(rect.bottom);
}

bool writePoint(FStreamer& streamer, const Point& point)
{
    return streamer.writeInt32(point.x) && streamer.writeInt32(point.y);
}

bool readPoint(FStreamer& streamer, Point& point)
{
    return streamer.readInt32(point.x) && streamer.readInt32(point.y);
}

bool writeColor(FStreamer& streamer, const DescriptionColor& color)
{
    return streamer.writeInt16(color.red) && streamer.writeInt16(color.green) &&
           streamer.writeInt16(color.blue);
}

bool readColor(FStreamer& streamer, DescriptionColor& color)
{
    return streamer.readInt16(color.red) && streamer.readInt16(color.green) && streamer.readInt16(color.blue);
}
} // namespace uibinary
