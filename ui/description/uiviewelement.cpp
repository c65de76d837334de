/*
 * Keeps a view element's position, size, texts and focus setting, and moves them between attribute
 * lists, binary streams and size expressions that refer to other elements. Reading attributes
 * either stores four numbers or keeps the size text as an expression, which resolveChildren later
 * evaluates through resolveSize, evaluateGeometry and operandValue. An operand naming another view
 * resolves that view first, so these three call each other recursively, bounded by a depth count.
 * Both writers store the numbers and not the expression, so it must be resolved before writing for
 * its result to be kept.
 */
#include "ui/description/uiviewelement.h"

#include "base/fstreamer.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uistructuralelements.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kTemplateType = 46;
constexpr std::int32_t kSkinType = 2;

std::string trimmed(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here; npos as a start position would make substr throw.
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

std::int32_t firstInteger(const std::string& text)
{
    std::int64_t value = 0;
    String(text.c_str()).scanInt64(value, 0, true);
    return static_cast<std::int32_t>(value);
}

bool isOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}
} // namespace

void UIViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIElement::readAttributes(attributes);
    // Cleared first, so that an expression from an earlier read cannot later overwrite numbers
    // read now.
    assignText(sizeExpression, nullptr);
    Rect edges;
    if (attributes.getSizeRect("size", origin, width, height))
    {
    }
    else if (attributes.getEdges("rect", edges))
    {
        // "rect" gives four edges, while a size holds left, top, width and height: edges
        // 10,20,110,70 become origin 10,20 and size 100 by 50.
        origin = Point{edges.left, edges.top};
        width = edges.right - edges.left;
        height = edges.bottom - edges.top;
    }
    else
    {
        const char* text = attributes.get("size");
        sizeExpression.assign8(text ? text : "");
    }
    attachment = parseAttach(attributes.get("attach"));
    translateDescriptionText(attributes.get("title"), title);
    translateDescriptionText(attributes.get("tip"), tip);
    assignText(command, attributes.get("command"));
    assignText(cursor, attributes.get("cursor"));
    const char* text = attributes.get("focus");
    // Matches "no" anywhere in the text, so "none" refuses the focus too.
    noFocus = text && std::strstr(text, "no");
}

void UIViewElement::writeViewAttributes(UIAttributeList& attributes) const
{
    writeBaseAttributes(attributes);
    if (origin.x || origin.y || width || height)
        attributes.setSizeRect("size", origin, width, height);
    String text;
    attachToText(text, attachment);
    attributes.set("attach", text);
    attributes.set("title", title);
    attributes.set("tip", tip);
    attributes.set("command", command);
    attributes.set("cursor", cursor);
    if (noFocus)
        attributes.set("focus", "no");
}

void UIViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
}

void UIViewElement::resolveChildren()
{
    // Depth 0 starts a new chain of references; the element's own size is evaluated before the
    // base class goes on with the children.
    resolveSize(0);
    UIElement::resolveChildren();
}

// The field order is the stream format and must match writeViewBinary. Reading stops at the first
// failure, and the fields read before it keep their new values.
bool UIViewElement::readViewBinary(FStreamer& streamer)
{
    return readBaseBinary(streamer) && streamer.readInt32(origin.x) && streamer.readInt32(origin.y) &&
           streamer.readInt32(width) && streamer.readInt32(height) && streamer.readInt32(attachment) &&
           uibinary::readText16(streamer, title) && uibinary::readText16(streamer, tip) &&
           uibinary::readText8(streamer, cursor) && uibinary::readText8(streamer, command);
}

bool UIViewElement::writeViewBinary(FStreamer& streamer) const
{
    return writeBaseBinary(streamer) && streamer.writeInt32(origin.x) && streamer.writeInt32(origin.y) &&
           streamer.writeInt32(width) && streamer.writeInt32(height) && streamer.writeInt32(attachment) &&
           uibinary::writeText(streamer, title) && uibinary::writeText(streamer, tip) &&
           uibinary::writeText(streamer, cursor) && uibinary::writeText(streamer, command);
}

bool UIViewElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer);
}

bool UIViewElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer);
}

UIElement* UIViewElement::getTemplate()
{
    if (getType() == kTemplateType)
        return this;
    return findAncestorOfType(kTemplateType);
}

// An element with an empty rectangle of its own takes the union of its views' extents, found
// recursively; without views the empty rectangle is returned.
void UIViewElement::getExtent(Rect& out) const
{
    out = getRect();
    if (!out.isEmpty())
        return;
    Rect joined;
    bool any = false;
    forEachView(
        [&](UIElement& view)
        {
            Rect extent;
            view.getExtent(extent);
            if (any)
                joined.join(extent);
            else
                joined = extent;
            any = true;
            return false;
        });
    if (any)
        out = joined;
}

// Leaves a pending sizeExpression in place, so a later resolveSize can still replace this
// rectangle.
void UIViewElement::setRect(const Rect& rect)
{
    origin = Point{rect.left, rect.top};
    width = rect.width();
    height = rect.height();
}

std::int32_t UIViewElement::getEdge(const char* word) const
{
    if (!word)
        return 0;
    if (std::strcmp(word, "left") == 0)
        return origin.x;
    if (std::strcmp(word, "top") == 0)
        return origin.y;
    if (std::strcmp(word, "right") == 0)
        return origin.x + width;
    if (std::strcmp(word, "bottom") == 0)
        return origin.y + height;
    if (std::strcmp(word, "width") == 0)
        return width;
    if (std::strcmp(word, "height") == 0)
        return height;
    return 0;
}

// False only when a pending expression is reached beyond kMaxGeometryDepth, which ends circular
// references. An expression that fails to evaluate still returns true: it stays pending, and
// callers go on with the current numbers.
bool UIViewElement::resolveSize(std::int32_t depth)
{
    if (sizeExpression.isEmpty())
        return true;
    if (depth > kMaxGeometryDepth)
        return false;
    Rect result;
    // Copied: a reference back to this element must not see the text change.
    String expression(sizeExpression);
    if (evaluateGeometry(expression.text8(), result, depth))
    {
        setRect(result);
        sizeExpression.assign8("");
    }
    return true;
}

// Evaluates the text at most once, since it is emptied beforehand. "2,3,8,6" gives first 2,3 and
// second 8,6; on failure both points keep their values.
void UIViewElement::resolveSpacing(String& expression, Point& first, Point& second)
{
    if (expression.isEmpty())
        return;
    String text(expression);
    expression.assign8("");
    Rect result;
    if (evaluateGeometry(text.text8(), result, 0))
    {
        first = Point{result.left, result.top};
        second = Point{result.width(), result.height()};
    }
}

bool UIViewElement::operandValue(const String& operandText, std::int32_t depth, std::int32_t& value)
{
    std::string operand = operandText.text8();
    value = 0;
    // The cast matters because isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(operand[0])))
    {
        value = firstInteger(operand);
        return true;
    }
    std::size_t dot = operand.find('.');
    if (dot == std::string::npos)
    {
        // A bare word reads this element's numbers from before the evaluation: in "0,0,100,width"
        // the last part is the old width, not 100.
        value = getEdge(operand.c_str());
        return true;
    }
    std::string scope = operand.substr(0, dot);
    std::string member = operand.substr(dot + 1);
    if (scope == "scheme")
    {
        if (!DescriptionServices::instance().schemeMetric(member.c_str(), value))
            value = 0;
        return true;
    }
    if (scope == "def")
    {
        UIElement* skin = getType() == kSkinType ? this : findAncestorOfType(kSkinType);
        UIElement* definitions = nullptr;
        // There is no early exit, so the last definitions child of the skin is the one used.
        for (std::int32_t i = 0; skin && i < skin->countChildren(); ++i)
            if (skin->childAt(i)->getType() == UIDefinitionsElement::kType)
                definitions = skin->childAt(i);
        UIElement* define =
            definitions ? definitions->findChild(member.c_str(), UIDefineElement::kType, false) : nullptr;
        value = define ? static_cast<UIDefineElement*>(define)->value : 0;
        return true;
    }
    UIElement* owner = getTemplate();
    UIElement* view = owner ? (owner->getName().equals8(scope.c_str()) && owner->isType(kViewType)
                                   ? owner
                                   : owner->findViewElement(scope.c_str()))
                            : nullptr;
    // An unknown view name counts as 0 and does not fail the expression.
    if (!view)
        return true;
    // The other view's pending size must be evaluated before its edge is read. A view that names
    // itself skips this and reads its current numbers.
    if (view != this && !view->resolveSize(depth + 1))
        return false;
    value = view->getEdge(member.c_str());
    return true;
}

bool UIViewElement::evaluateGeometry(const char* text, Rect& out, std::int32_t depth)
{
    if (!text || !*text || depth > kMaxGeometryDepth)
        return false;
    std::vector<std::string> components;
    std::string all(text);
    std::size_t start = 0;
    while (start <= all.size())
    {
        std::size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        std::string component = trimmed(all.substr(start, end - start));
        // Empty parts are dropped, not counted as 0, so "10,,20" puts 20 in the second place.
        // Missing trailing parts stay 0 and parts after the fourth are ignored.
        if (!component.empty())
            components.push_back(component);
        start = end + 1;
    }
    std::int32_t values[4] = {0, 0, 0, 0};
    for (std::size_t c = 0; c < components.size() && c < 4; ++c)
    {
        const std::string& component = components[c];
        // A leading minus is a sign here, and the component is read as one number without any
        // arithmetic.
        if (component[0] == '-')
        {
            values[c] = firstInteger(component);
            continue;
        }
        // Left to right, no precedence: a run of operator characters counts
        // as its first one, and a division by 0 changes nothing. The
        // arithmetic wraps like the 32-bit integers it stands for.
        std::uint32_t accumulator = 0;
        // Starting with plus adds the first operand to 0. "2+3*4" then runs 2, 5, 20, and "8*-2"
        // gives 16 because the minus is skipped.
        char pending = '+';
        std::size_t i = 0;
        while (i <= component.size())
        {
            std::size_t end = i;
            while (end < component.size() && !isOperator(component[end]))
                ++end;
            std::string operand = trimmed(component.substr(i, end - i));
            char ender = end < component.size() ? component[end] : 0;
            if (!operand.empty())
            {
                std::int32_t value = 0;
                if (!operandValue(String(operand.c_str()), depth, value))
                    return false;
                switch (pending)
                {
                case '+':
                    accumulator += static_cast<std::uint32_t>(value);
                    break;
                case '-':
                    accumulator -= static_cast<std::uint32_t>(value);
                    break;
                case '*':
                    accumulator *= static_cast<std::uint32_t>(value);
                    break;
                case '/':
                {
                    // Division has to be signed: "10-16/2" reaches -6 and gives -3, where unsigned
                    // division would give 2147483645.
                    auto current = static_cast<std::int32_t>(accumulator);
                    // INT32_MIN / -1 overflows, so it is skipped; the unchanged value equals the
                    // wrapped result.
                    if (value != 0 && !(value == -1 && current == INT32_MIN))
                        accumulator = static_cast<std::uint32_t>(current / value);
                    break;
                }
                }
                // Set only after an operand, so in "10 - + 3", where a blank parts the operators,
                // the first one still counts and the result is 7.
                if (ender)
                    pending = ender;
            }
            // Further operator characters right after are separators only.
            i = end + 1;
            while (i < component.size() && isOperator(component[i]))
                ++i;
            if (end >= component.size())
                break;
        }
        values[c] = static_cast<std::int32_t>(accumulator);
    }
    // The third and fourth values are width and height, so "10,20,100,50" gives the edges
    // 10,20,110,70. The sums are unsigned to wrap, as signed overflow is undefined.
    out = Rect(values[0], values[1],
               static_cast<std::int32_t>(static_cast<std::uint32_t>(values[0]) + values[2]),
               static_cast<std::int32_t>(static_cast<std::uint32_t>(values[1]) + values[3]));
    return true;
}
