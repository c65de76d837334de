/*
 * Runs a toolbar switch bound to one tool. The button depends on the tool: a change there arrives
 * in updateFrom(), and followTool() swaps the icon. The switch value is at its maximum while the
 * tool is the current one, which decides between an ordinary press and the options menu. A choice
 * from the menu goes to the tool first and then to the value's target.
 */
#include "editing/trees/gtoolbutton.h"

#include "editing/trees/gtool.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/umenu.h"
#include "ui/values/uvalue.h"

namespace
{
constexpr std::int32_t kDefaultButtonSize = 30;
} // namespace

Rect getToolButtonRect(UBitmap* strip)
{
    if (!strip)
        return Rect(0, 0, kDefaultButtonSize, kDefaultButtonSize);
    return Rect(0, 0, strip->getWidth(), strip->getHeight() / 4);
}

GToolButton::GToolButton(const Rect& frame, UBitmap* strip, GTool* tool, std::uint32_t style, UValue* value)
    : UIconSwitch(frame, strip, tool ? tool->getIcon() : nullptr, style | kButtonStyle, value), tool(tool)
{
    if (tool)
    {
        if (const char16_t* title = tool->getTitle())
        {
            setTitle(title);
            setTooltip(title);
        }
        tool->addDependent(this);
        followTool();
    }
}

GToolButton::GToolButton(const GToolButton& other) : UIconSwitch(other), tool(other.tool)
{
    if (tool)
    {
        // The main constructor takes over a reference, but a copy has to add its own, as the
        // destructor releases one per button. The dependency is per button as well.
        tool->addRef();
        tool->addDependent(this);
    }
}

GToolButton::~GToolButton()
{
    if (tool)
    {
        // The dependency goes first, because the release may destroy the tool.
        tool->removeDependent(this);
        tool->release();
    }
}

void GToolButton::followTool()
{
    const std::int32_t index = tool->getOptionIndex();
    GToolOption* option = index >= 0 ? tool->getOptionAt(index) : nullptr;
    // An option without an icon falls back to tool->getIcon(), which a derived tool can override.
    UBitmap* icon = option && option->getIcon() ? option->getIcon() : tool->getIcon();
    if (icon != getIcon())
    {
        setIcon(icon);
        invalidate();
    }
}

void GToolButton::updateFrom(CmObject* changed, std::int32_t message)
{
    if (tool && changed == tool)
    {
        followTool();
        return;
    }
    UIconSwitch::updateFrom(changed, message);
}

bool GToolButton::onMouseDown(Point& local)
{
    UValue* value = getValueObject();
    // On a button whose tool is not current, or has no options, the press stays an ordinary switch
    // press.
    if (!tool || !value || value->getValue() != value->getMax() || tool->countOptions() == 0)
        return UIconSwitch::onMouseDown(local);
    auto* menu = new UMenu(nullptr, 0, nullptr);
    const std::int32_t count = tool->countOptions();
    // Entries carry the option index. With 3 options these are 0 to 2 and the palette entry gets
    // 3, which is why chosen >= count means the palette below.
    for (std::int32_t i = 0; i < count; ++i)
        menu->addItem(tool->getOptionAt(i)->getName().text16(), i, nullptr);
    if (tool->getFlags() & GTool::kPalette)
    {
        // The -1 keeps this entry from counting as a choice, since the test below wants chosen >=
        // 0.
        menu->addItem(u"~-~", -1, nullptr);
        menu->addItem(u"Open as Palette", count, nullptr);
    }
    std::int32_t current = tool->getOptionIndex();
    if (current < 0 || current >= tool->countOptions())
        current = 0;
    Point corner(0, getHeight());
    localToScreen(corner);
    std::int32_t chosen = -1;
    CmObject* listener = value->getTarget();
    if (menu->popup(corner, current, &chosen) >= 0 && chosen >= 0)
    {
        if (chosen >= count)
            tool->openOptionsPanel(listener);
        else if (chosen != tool->getOptionIndex())
        {
            tool->setOptionAt(chosen);
            // Told directly with message 1, the same way GToolPanel reports a choice to its
            // listener.
            if (listener)
                listener->updateFrom(tool, 1);
        }
    }
    menu->release();
    return true;
}

bool GToolButton::drawContent(Rect& update)
{
    UScheme* scheme = getScheme();
    // With a film strip, or without a scheme to draw with, the base class does the drawing.
    if (getBitmap() || !scheme)
        return UIconSwitch::drawContent(update);
    UDrawPort port(this);
    Rect all;
    getSizeRect(all);
    UValue* value = getValueObject();
    const bool on = value && value->getValue() == value->getMax();
    scheme->drawButtonFrame(port, all, on);
    if (UBitmap* icon = getIcon())
    {
        Rect at(0, 0, icon->getWidth(), icon->getHeight());
        at.center(all);
        port.drawBitmapAt(icon, Point(at.left, at.top), kBitmapTransparent);
        return true;
    }
    const String& title = getTitle();
    if (!title.isEmpty())
    {
        const char16_t letter[2] = {title.getChar16(0), 0};
        port.setFont(scheme->getFont(0));
        port.drawStringInRect(letter, all, 0, 0);
    }
    return true;
}
