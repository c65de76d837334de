/*
 * Presents the children of a section element as scheme entries and turns new entries into child
 * elements. Reading goes through a reference that is always bound, writing through a pointer that
 * stays null for a section made on a const element, which is why removeAll and the add methods
 * test it first. Both refer to the same element.
 */
#include "ui/description/descriptionschemesection.h"

#include "ui/description/uistructuralelements.h"
#include "ui/graphics/ufont.h"

namespace
{
UColor colorOf(const DescriptionColor& color)
{
    return UColor(color.red, color.green, color.blue);
}

DescriptionColor descriptionColorOf(const RgbColor& color)
{
    return DescriptionColor{color.red, color.green, color.blue};
}
} // namespace

std::int32_t DescriptionSchemeSection::count() const
{
    return reading.countChildren();
}

bool DescriptionSchemeSection::entryAt(std::int32_t index, Entry& out) const
{
    // An index of -1 or of count() gives null here, and the method then answers false with out
    // untouched.
    const UIElement* element = index >= 0 && index < count() ? reading.childAt(index) : nullptr;
    if (!element)
        return false;
    // Clears what an earlier call left in out, since the branches below set only the fields of
    // their own kind. A child that matches no branch keeps the default kind and still answers
    // true, so the indexes stay in step with count().
    out = Entry();
    out.name = element->getName8();
    // A size must pass the type test as well as the cast: an element that casts to UISizeElement
    // but reports another type goes on to the font test.
    if (const auto* color = dynamic_cast<const UIColorElement*>(element))
    {
        out.kind = Kind::kColor;
        out.color = colorOf(color->value);
    }
    else if (const auto* size = dynamic_cast<const UISizeElement*>(element);
             size && element->getType() == UISizeElement::kType)
    {
        out.kind = Kind::kSize;
        out.value = size->value;
    }
    else if (const auto* font = dynamic_cast<const UIFontElement*>(element))
    {
        out.kind = Kind::kFont;
        out.face = font->face.text16();
        out.size = font->size;
        out.style = static_cast<std::uint16_t>(font->style);
        out.mode = static_cast<std::int16_t>(font->mode);
        out.color = colorOf(font->color);
    }
    return true;
}

void DescriptionSchemeSection::removeAll(Kind kind)
{
    if (!writing)
        return;
    switch (kind)
    {
    case Kind::kColor:
        writing->removeChildrenOfType(UIColorElement::kType);
        break;
    case Kind::kSize:
        writing->removeChildrenOfType(UISizeElement::kType);
        break;
    case Kind::kFont:
        writing->removeChildrenOfType(UIFontElement::kType);
        break;
    // Children of no known kind cannot be removed through this interface; they stay in the
    // section.
    case Kind::kOther:
        break;
    }
}

void DescriptionSchemeSection::addColor(const char* name, const UColor& color)
{
    if (!writing)
        return;
    auto* element = new UIColorElement;
    element->setName(name);
    element->value = descriptionColorOf(color);
    writing->appendChild(element);
}

void DescriptionSchemeSection::addSize(const char* name, std::int32_t value)
{
    if (!writing)
        return;
    auto* element = new UISizeElement;
    element->setName(name);
    element->value = value;
    writing->appendChild(element);
}

void DescriptionSchemeSection::addFont(const char* name, const UFont& font)
{
    if (!writing)
        return;
    auto* element = new UIFontElement;
    element->setName(name);
    element->setFromFont(font);
    writing->appendChild(element);
}
