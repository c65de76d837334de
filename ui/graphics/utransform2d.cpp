/*
 * Maps points and rectangles with an integer scale and offset for each axis. The forward way
 * multiplies and then adds the offset; the inverse subtracts it and then divides.
 */
#include "ui/graphics/utransform2d.h"

namespace
{
std::int32_t forward(std::int32_t value, std::int32_t scale, std::int32_t offset)
{
    return (scale != 1 ? value * scale : value) + offset;
}

// Undoes forward: with scale 3 and offset 10, 5 maps to 25 and 25 back to 5. Division drops the
// remainder, so 26 also gives 5.
std::int32_t inverse(std::int32_t value, std::int32_t scale, std::int32_t offset)
{
    value -= offset;
    // A scale of 0 maps everything onto the offset; nothing maps back.
    return scale != 1 && scale != 0 ? value / scale : value;
}
} // namespace

UTransform2D& UTransform2D::operator=(const UTransform2D& other)
{
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    return *this;
}

void UTransform2D::reset()
{
    offsetX = offsetY = 0;
    scaleX = scaleY = 1;
}

void UTransform2D::offsetBy(const Point& point)
{
    offsetX += point.x;
    offsetY += point.y;
}

void UTransform2D::scaleBy(const Point& point)
{
    // The offset is left unscaled, so offsetBy and scaleBy can come in either order: offset 10 and
    // scale 2 map 5 to 20 both ways.
    scaleX *= point.x;
    scaleY *= point.y;
}

void UTransform2D::transformRect(Rect& rect) const
{
    rect.left = forward(rect.left, scaleX, offsetX);
    rect.top = forward(rect.top, scaleY, offsetY);
    rect.right = forward(rect.right, scaleX, offsetX);
    rect.bottom = forward(rect.bottom, scaleY, offsetY);
}

void UTransform2D::inverseTransformRect(Rect& rect) const
{
    rect.left = inverse(rect.left, scaleX, offsetX);
    rect.top = inverse(rect.top, scaleY, offsetY);
    rect.right = inverse(rect.right, scaleX, offsetX);
    rect.bottom = inverse(rect.bottom, scaleY, offsetY);
}

void UTransform2D::transformPoint(Point& point) const
{
    point.x = forward(point.x, scaleX, offsetX);
    point.y = forward(point.y, scaleY, offsetY);
}

void UTransform2D::inverseTransformPoint(Point& point) const
{
    point.x = inverse(point.x, scaleX, offsetX);
    point.y = inverse(point.y, scaleY, offsetY);
}
