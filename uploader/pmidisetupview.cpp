/*
 * Shows up to two menus for choosing the ports a MIDI device is connected to. The menus work on
 * two proxy ports owned by the view, so a choice changes only the proxies until apply stores it in
 * the device and reactivates it. apply runs on an "Apply" message, or after each choice when the
 * device's controller supports that. The values report changes to updateFrom, which tells the
 * menus apart by comparing pointers.
 */
#include "uploader/pmidisetupview.h"

#include "base/fmessage.h"
#include "files/translatedtext.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"
#include "ui/controls/uoptionmenu.h"
#include "uploader/pmididevice.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidioutput.h"
#include "uploader/pportfilter.h"
#include "uploader/pportregistry.h"
#include "uploader/pportvalue.h"

namespace
{
const TranslatedText inputTitle("MIDI Input");
const TranslatedText outputTitle("MIDI Output");

// Option menu with a border, and a display width for its text.
constexpr std::uint32_t kMenuStyle = 0x10001;
constexpr std::int32_t kMenuDisplayWidth = 276;

std::int32_t metric(UScheme* scheme, std::int32_t index, std::int32_t fallback)
{
    // The fallback serves only when there is no scheme; a metric the scheme returns is used as it
    // is.
    return scheme ? scheme->getMetric(index) : fallback;
}
} // namespace

PMidiSetupView::PMidiSetupView(PMidiDevice* device)
    : UView(Rect(0, 0, 400, 350), nullptr), device(device),
      outputProxy(new PMidiOutput(this, "Fake", nullptr)),
      inputProxy(new PMidiInput(this, "Fake", nullptr, nullptr, nullptr))
{
    UScheme* scheme = getScheme();
    const std::int32_t margin = metric(scheme, UScheme::kMargin, 8);
    const std::int32_t height = metric(scheme, UScheme::schemeMetricIndex("datafieldheight"), 20);
    Rect rect(0, 0, getWidth(), height);
    // A menu appears only if the device has a first port in that direction; a null device gives a
    // view without menus.
    if (device && device->getInput(0))
    {
        inputValue = addMenu(true, rect);
        // Moved only when the input menu exists, so a lone output menu sits at the top. With
        // height 20 and margin 8 the second menu starts at 28.
        rect.offset(0, height + margin);
    }
    if (device && device->getOutput(0))
        outputValue = addMenu(false, rect);
    sizeToFit(margin, margin);
}

PPortValue* PMidiSetupView::addMenu(bool input, Rect& rect)
{
    PPort* own = input ? device->getInput(0) : device->getOutput(0);
    PPort* proxy = input ? inputProxy : outputProxy;
    // A registered connection takes precedence; the stored port is looked up only when there is
    // none.
    PPort* partner = PPort::getRegisteredConnection(own);
    if (!partner)
        partner = PMidiDevice::findStoredPort(input, device->getID());
    // Connected before the value is created below, so the value is made on a proxy that already
    // carries the present choice.
    if (partner)
        proxy->connect(partner);

    // The input menu lists source ports and the output menu sinks, since a partner has to face the
    // other way from the device's own port.
    PPortFilter filter(input ? PPortFilter::kSourcePorts : PPortFilter::kSinkPorts, "midi");
    filter.excludedSubTypes.assign8("virtual|proxy");
    // A connection joins two different devices: the device's own ports are
    // never its partners.
    for (std::int32_t i = 0; i < device->countInputs(); ++i)
        filter.excludedPorts.add(device->getInput(i));
    for (std::int32_t i = 0; i < device->countOutputs(); ++i)
        filter.excludedPorts.add(device->getOutput(i));
    auto* value = new PPortValue(proxy, filter);
    value->setTarget(this, input ? kInputTag : kOutputTag, false);
    addView(new UOptionMenu(rect, kMenuStyle, value, input ? inputTitle.text() : outputTitle.text(),
                            kMenuDisplayWidth));
    return value;
}

PMidiSetupView::~PMidiSetupView()
{
    for (PPortValue* value : {inputValue, outputValue})
    {
        if (value)
        {
            // The menus may keep the values a little longer than the view:
            // they must not reach the view or its proxies any more.
            value->setTarget(nullptr, 0, false);
            // Must precede the release of the proxies below, or a menu that still holds the value
            // could reach a port that is gone.
            value->setOwnPort(nullptr);
            value->release();
        }
    }
    for (PPort* proxy : {inputProxy, outputProxy})
    {
        // The connections are cut explicitly, so the partner ports keep no link to a proxy that is
        // about to go.
        proxy->disconnectAll();
        proxy->release();
    }
}

PPort* PMidiSetupView::chosenPort(PPortValue* value)
{
    // The value is a port index, with 0 standing for no port. A menu that was never made has a
    // null value and gives the same answer.
    if (!value || value->getValue() == 0)
        return nullptr;
    return PPortRegistry::instance().findPortByIndex(value->getValue());
}

void PMidiSetupView::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    PPort* proxy = nullptr;
    if (changed && changed == inputValue)
        proxy = inputProxy;
    else if (changed && changed == outputValue)
        proxy = outputProxy;
    if (!proxy || message != UValue::kChanged)
    {
        UView::updateFrom(changed, message);
        return;
    }
    PPort* chosen = chosenPort(static_cast<PPortValue*>(changed));
    // The old partner goes first, so a proxy has at most one connection. Choosing no port leaves
    // it unconnected.
    proxy->disconnectAll();
    if (chosen)
        proxy->connect(chosen);
    // The parameter named changed hides the method, hence the explicit this.
    this->changed(1);
    if (UView* parent = getParent())
        parent->changed(1);

    // A device may ask for its ports to follow every choice at once.
    void* controller = nullptr;
    // The interface obtained here is released once the question has been answered, before apply
    // reactivates the device.
    if (device && device->queryInterface(IController::iid, &controller) == 0 && controller)
    {
        const bool now = static_cast<IController*>(controller)->supports("ApplyPortSettings");
        static_cast<IController*>(controller)->release();
        if (now)
            apply();
    }
}

std::int32_t PMidiSetupView::receiveMessage(FMessage* message)
{
    // Without a device nothing was applied, and the sender must not think so.
    if (message && message->isNamed("Apply"))
        return apply();
    return 0;
}

std::int32_t PMidiSetupView::apply()
{
    if (!device)
        return 0;
    // Both choices are stored each time, even if only one menu changed, and before the
    // reactivation, so that the device restarts with them already in place.
    device->storePortChoice(chosenPort(inputValue), chosenPort(outputValue));
    device->reactivate();
    return 1;
}
