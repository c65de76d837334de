/*
 * Ties the shared cross-hair settings to the values that a preference page edits. A value is made
 * when the template first asks for it by name, so most steps must cope with slots that are still
 * null. Settings flow into the values through updateValue, and edited values flow back only
 * through apply. Loading defaults and restoring attributes write the settings first and then
 * refresh the values. The toggle command changes the setting at once and keeps its value in step.
 */
#include "editing/trees/ucrosshairpreference.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/trees/ucrosshaircursor.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/controls/ucolorcell.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/values/ucolorvalue.h"
#include "ui/values/uview.h"
#include "ui/values/viewtemplatebuilder.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr const char16_t* kTemplate = u"CrossHairCursorPreference";
constexpr const char16_t* kTitle = u"Cross Hair Cursor";

// A value that has a colour, as packed 0xRRGGBB.
bool colorOf(UColorValue* value, std::uint32_t& out)
{
    RgbColor color;
    // On failure out keeps what it held, and storeAttributes depends on that for its fallback
    // colours.
    if (!value || !value->getColor(color))
        return false;
    out = color.packed();
    return true;
}
} // namespace

// ---- MaskWidthValue ----

void MaskWidthValue::toString(String& out)
{
    out.assign(String(std::to_string(2 * getValue() - 1).c_str()));
}

void MaskWidthValue::setString(const char16_t* text)
{
    // A null text is read as an empty one, which holds no number and so ends up as 1.
    const std::string narrow = String(text ? text : u"").text8();
    char* end = nullptr;
    // Reads the leading number and ignores what follows it, so "5 px" counts as 5. The end pointer
    // stays at the start only when no digits were found.
    const long number = std::strtol(narrow.c_str(), &end, 10);
    if (end == narrow.c_str())
    {
        setValue(1);
        return;
    }
    // The reverse of toString: 5 gives 4 / 2 + 1 = 3. An even number falls to the width below it,
    // as integer division drops the rest: 4 gives 3 / 2 + 1 = 2, which is shown as 3.
    setValue(static_cast<std::int32_t>((number - 1) / 2 + 1));
}

// ---- UCrossHairPreference ----

UCrossHairPreference::UCrossHairPreference() : title(kTitle), controller(new PageController(*this))
{
    if (GCommandManager* commands = GCommandManager::instance())
        commands->addHandler(this);
}

UCrossHairPreference::~UCrossHairPreference()
{
    // Leaves the command manager before the values are released, so no command arrives at a
    // half-dismantled page.
    if (GCommandManager* commands = GCommandManager::instance())
        commands->removeHandler(this);
    // Slots nobody asked for are still null and hold no reference to give back.
    for (UValue* value : values)
        if (value)
            value->release();
    controller->release();
}

// The new object's first reference belongs to the slot it is put in and is given back in the
// destructor. The default case stands for kLineStyle, a number from 0 to 1.
UValue* UCrossHairPreference::makeValue(std::int32_t index)
{
    switch (index)
    {
    case kEnabled:
        return new UValue();
    case kMaskWidth:
        return new MaskWidthValue();
    case kMaskColor:
    case kLineColor:
        return new UColorValue();
    default:
        return new UIntValue(0, 1);
    }
}

UColorValue* UCrossHairPreference::colorValue(std::int32_t index) const
{
    // The cast is unchecked, so only kMaskColor and kLineColor may be passed: makeValue puts a
    // UColorValue in just those two slots. An empty slot comes back as null.
    return static_cast<UColorValue*>(values[index]);
}

UValue* UCrossHairPreference::findValue(const char* name)
{
    // The position of a name is its slot, so this order must match ValueIndex. A name added to one
    // needs its place in the other.
    static constexpr const char* kNames[kValueCount] = {"enabled", "maskWidth", "maskColor", "lineColor",
                                                        "lineStyle"};
    for (std::int32_t i = 0; i < kValueCount; ++i)
        if (name && std::string(name) == kNames[i])
        {
            // The first request makes the value, names the page as its target and fills it from
            // the setting. Later requests return the same object, without adding a reference for
            // the caller.
            if (!values[i])
            {
                values[i] = makeValue(i);
                values[i]->setTarget(this, 0, false);
                updateValue(i);
            }
            return values[i];
        }
    return nullptr;
}

void UCrossHairPreference::updateValue(std::int32_t index)
{
    UValue* value = values[index];
    // Skipping a missing value loses nothing, because findValue fills it from the setting when it
    // is made.
    if (!value)
        return;
    switch (index)
    {
    case kEnabled:
        value->setValue(isCrossHairEnabled() ? 1 : 0);
        break;
    case kMaskWidth:
        value->setValue(getMaskWidth());
        break;
    case kMaskColor:
        colorValue(kMaskColor)->setColor(RgbColor::fromPacked(getMaskColor()));
        break;
    case kLineColor:
        colorValue(kLineColor)->setColor(RgbColor::fromPacked(getLineColor()));
        break;
    default:
        value->setValue(getLineStyle());
        break;
    }
}

void UCrossHairPreference::updateValues()
{
    for (std::int32_t i = 0; i < kValueCount; ++i)
        updateValue(i);
}

// Touches the values only; the settings keep their state until apply runs. The mask width of 2
// appears on the page as 3.
void UCrossHairPreference::resetToDefault()
{
    if (values[kEnabled])
        values[kEnabled]->setValue(1);
    if (values[kMaskWidth])
        values[kMaskWidth]->setValue(2);
    if (values[kMaskColor])
        colorValue(kMaskColor)->setColor(RgbColor::fromPacked(defaultMaskColor()));
    if (values[kLineColor])
        colorValue(kLineColor)->setColor(RgbColor::fromPacked(defaultLineColor()));
    if (values[kLineStyle])
        values[kLineStyle]->setValue(0);
}

// A value that was never made leaves its setting as it is.
void UCrossHairPreference::apply()
{
    if (values[kEnabled])
        setCrossHairEnabled(values[kEnabled]->getValue() != 0);
    if (values[kMaskWidth])
        setMaskWidth(values[kMaskWidth]->getValue());
    // Shared by both colours, which is sound because it is read only after colorOf has succeeded.
    // That call also covers an empty slot.
    std::uint32_t packed = 0;
    if (colorOf(colorValue(kMaskColor), packed))
        setMaskColor(packed);
    if (colorOf(colorValue(kLineColor), packed))
        setLineColor(packed);
    if (values[kLineStyle])
        setLineStyle(values[kLineStyle]->getValue());
}

UView* UCrossHairPreference::createView(const URect& frame)
{
    ViewTemplateBuilder* builder = ViewTemplateBuilder::get();
    UView* view = builder ? builder->buildView(kTemplate, controller) : nullptr;
    if (!view)
        return nullptr;
    // Values live as long as the page, so after an earlier view they may still hold edits that
    // were never applied. The refresh makes the new view start from the current settings.
    updateValues();
    Rect at = view->getFrame();
    // Moves the view to the frame's top left corner and keeps the template's own size: a view at
    // left 10 for a frame at left 50 shifts by 40.
    at.offset(frame.left - at.left, frame.top - at.top);
    view->setFrame(at, false);
    return view;
}

// Writes the settings, not the values, so edits that were not applied are not stored.
void UCrossHairPreference::storeToDefaults()
{
    FDefaults* group = FDefaultPool::instance().getDefaults(kDefaultsGroup, 0, true);
    if (!group)
        return;
    group->setInt("Show Cursor", isCrossHairEnabled() ? 1 : 0);
    group->setInt("Mask Width", getMaskWidth());
    // Colours go through a signed integer here and are cast back to unsigned in loadFromDefaults,
    // so the keys and casts of the two methods must stay paired.
    group->setInt("Mask Color", static_cast<std::int32_t>(getMaskColor()));
    group->setInt("Line Color", static_cast<std::int32_t>(getLineColor()));
    group->setInt("Line Style", getLineStyle());
}

void UCrossHairPreference::loadFromDefaults()
{
    FDefaults* group = FDefaultPool::instance().getDefaults(kDefaultsGroup, 0, false);
    if (!group)
        return;
    // Each key is optional: the setter runs only when the read succeeded, so a missing key leaves
    // that setting unchanged.
    std::int32_t value = 0;
    if (group->getIntValue("Show Cursor", value))
        setCrossHairEnabled(value != 0);
    if (group->getIntValue("Mask Width", value))
        setMaskWidth(value);
    if (group->getIntValue("Mask Color", value))
        setMaskColor(static_cast<std::uint32_t>(value));
    if (group->getIntValue("Line Color", value))
        setLineColor(static_cast<std::uint32_t>(value));
    if (group->getIntValue("Line Style", value))
        setLineStyle(value);
    updateValues();
}

bool UCrossHairPreference::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Unlike storeToDefaults, this prefers the page's values and so includes edits not yet
    // applied. The setting is used where no value was made.
    attributes->setInt64("Enabled",
                         values[kEnabled] ? values[kEnabled]->getValue() : (isCrossHairEnabled() ? 1 : 0));
    attributes->setInt64("MaskWidth", values[kMaskWidth] ? values[kMaskWidth]->getValue() : getMaskWidth());
    attributes->setInt64("LineStyle", values[kLineStyle] ? values[kLineStyle]->getValue() : getLineStyle());
    // Starts with the setting's colour; colorOf replaces it only when the value exists and has a
    // colour.
    std::uint32_t packed = getMaskColor();
    colorOf(colorValue(kMaskColor), packed);
    attributes->setInt64("UserMaskColor", static_cast<std::int64_t>(packed));
    packed = getLineColor();
    colorOf(colorValue(kLineColor), packed);
    attributes->setInt64("UserLineColor", static_cast<std::int64_t>(packed));
    return true;
}

bool UCrossHairPreference::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Goes straight to the settings, so restored attributes take effect without apply. Missing
    // ones change nothing, and the result is still true.
    std::int64_t value = 0;
    if (attributes->getInt64("Enabled", value))
        setCrossHairEnabled(value != 0);
    if (attributes->getInt64("MaskWidth", value))
        setMaskWidth(static_cast<std::int32_t>(value));
    if (attributes->getInt64("LineStyle", value))
        setLineStyle(static_cast<std::int32_t>(value));
    if (attributes->getInt64("UserMaskColor", value))
        setMaskColor(static_cast<std::uint32_t>(value));
    if (attributes->getInt64("UserLineColor", value))
        setLineColor(static_cast<std::uint32_t>(value));
    updateValues();
    return true;
}

std::int32_t UCrossHairPreference::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    // Both messages pass the same test of category and name, so the page claims exactly the
    // command it can carry out.
    const bool perform = message->isNamed("Interpret");
    if (perform || message->isNamed("CanInterpret"))
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (!action || !action->getCategory().equals8(kCommandCategory) || !action->getName().equals8(kCommandName))
            return 0;
        if (perform)
        {
            setCrossHairEnabled(!isCrossHairEnabled());
            // Without this a later apply would write the old value back and undo the toggle.
            if (values[kEnabled])
                values[kEnabled]->setValue(isCrossHairEnabled() ? 1 : 0);
        }
        return 1;
    }
    if (message->isNamed("ColorCell Selected"))
    {
        auto* cell = dynamic_cast<UColorCell*>(message->getObject("ColorCell"));
        auto* value = cell ? dynamic_cast<UColorValue*>(cell->getValueObject()) : nullptr;
        RgbColor color;
        // The dialog starts from the value's present colour; a cell without a colour value opens
        // none. The choice goes into the value, so the setting changes only with apply.
        if (value && value->getColor(color))
        {
            SharedRef<UColorSelector> selector(new UColorSelector(UColor(color), false));
            if (selector->chooseColor())
                value->setColor(selector->getColor());
        }
        return 1;
    }
    return 0;
}

bool registerCrossHairPreference(const char16_t* const* path)
{
    // The command is registered even if there turns out to be no preference manager and the
    // function returns false.
    if (GCommandManager* commands = GCommandManager::instance())
    {
        static const GDefaultKey keys[] = {
            {UCrossHairPreference::kCommandCategory, UCrossHairPreference::kCommandName, 0, 0, 0}};
        commands->registerDefaultKeys(keys, 1);
    }
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager)
        return false;
    return manager->addPreference(new UCrossHairPreference(), path);
}
