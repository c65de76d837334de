#pragma once

// UIViewElement: the base of every view kind of a description: position
// and size (or a pending size expression, resolved once the description is
// read), attachment, title, tip, command, cursor and focus. The geometry
// expressions ("0,0,10+2*3,20", "other.width", "scheme.margin", "def.W")
// are evaluated here: operands combine strictly from left to right, and
// references to other views resolve them on demand, at most 10 deep, so a
// cycle ends at the limit instead of looping.

#include "ui/description/uielement.h"

class UIViewElement : public UIElement
{
    DECLARE_UI_ELEMENT_KIND(UIViewElement, UIElement, 45)

    static constexpr std::int32_t kMaxGeometryDepth = 10;

    void readAttributes(const UIAttributeList& attributes) override;
    void writeAttributes(UIAttributeList& attributes) const override;
    void resolveChildren() override;
    [[nodiscard]] bool needsResolving() const override { return !sizeExpression.isEmpty(); }
    bool readBinary(FStreamer& streamer) override;
    bool writeBinary(FStreamer& streamer) const override;

    UIElement* getTemplate() override;
    bool resolveSize(std::int32_t depth) override;
    Rect getRect() const override { return {origin.x, origin.y, origin.x + width, origin.y + height}; }
    void getExtent(Rect& out) const override;
    void setRect(const Rect& rect) override;
    std::int32_t getEdge(const char* word) const override;

    // Evaluates a geometry expression for this element; false for an empty
    // text, a depth above the limit or a reference that failed to resolve.
    // out holds (x, y, x + width, y + height).
    bool evaluateGeometry(const char* text, Rect& out, std::int32_t depth);

    Point origin;
    std::int32_t width = 0;
    std::int32_t height = 0;
    String sizeExpression;
    std::int32_t attachment = 0;
    String title; // display text, 16-bit
    String tip;   // display text, 16-bit
    String command;
    String cursor;
    bool noFocus = false;

protected:
    // The record every view kind starts with.
    [[nodiscard]] bool readViewBinary(FStreamer& streamer);
    [[nodiscard]] bool writeViewBinary(FStreamer& streamer) const;
    void writeViewAttributes(UIAttributeList& attributes) const;
    // A pending spacing expression of the layout kinds, evaluated at depth 0
    // and dropped whether or not it succeeded.
    void resolveSpacing(String& expression, Point& first, Point& second);

private:
    [[nodiscard]] bool operandValue(const String& operand, std::int32_t depth, std::int32_t& value);
};
