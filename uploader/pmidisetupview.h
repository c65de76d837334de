#pragma once

// PMidiSetupView: the setup view of a MIDI device (PMidiDevice), two option
// menus, "MIDI Input" and "MIDI Output", each choosing a system MIDI port
// for the device's first input or first output. A choice connects only the
// view's proxy port of that direction ("Fake", owned by the view); "Apply"
// stores the choice in the device's defaults group and reactivates the
// device, whose ports then follow the stored choice. Closing the view
// without "Apply" leaves the device and its stored choice as they were.
//
// The menus offer the registered "midi" ports of the other direction that
// are not "virtual", "proxy" or "alias" and are not the device's own (a
// connection joins two devices). A device without an input (or output)
// gets no menu for that direction.
//
// Threads: main thread only, like every view and device.

#include "ui/values/uview.h"

#include <cstdint>

class PMidiDevice;
class PPort;
class PPortValue;

class PMidiSetupView : public UView
{
public:
    DECLARE_CLASS_NAMES(PMidiSetupView, UView)

    // Tags by which the values report to the view.
    static constexpr std::int32_t kInputTag = 1000;
    static constexpr std::int32_t kOutputTag = 1001;

    // The device is not counted: it outlives its setup view.
    explicit PMidiSetupView(PMidiDevice* device);
    PMidiSetupView(const PMidiSetupView&) = delete;
    PMidiSetupView& operator=(const PMidiSetupView&) = delete;
    ~PMidiSetupView() override;
    // A new view on the same device, with proxies and values of its own.
    CmObject* clone() const override { return new PMidiSetupView(device); }

    // "Apply": applies the choice and answers 1; other messages 0.
    std::int32_t receiveMessage(FMessage* message) override;
    // An edit of a menu's value connects that direction's proxy.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Stores the chosen ports in the device's group of the defaults and
    // reactivates the device. 1; 0 without a device.
    std::int32_t apply();

    // Borrowed; null for a direction the device has no port of.
    PPortValue* getInputValue() const { return inputValue; }
    PPortValue* getOutputValue() const { return outputValue; }
    PPort* getInputProxy() const { return inputProxy; }
    PPort* getOutputProxy() const { return outputProxy; }

private:
    // The proxy of the direction, connected to the stored or current
    // partner of the device's port, its value and its menu.
    PPortValue* addMenu(bool input, Rect& rect);
    // The registered port a value names; null for none.
    static PPort* chosenPort(PPortValue* value);

    PMidiDevice* device;
    PPort* outputProxy;
    PPort* inputProxy;
    PPortValue* outputValue = nullptr;
    PPortValue* inputValue = nullptr;
};
