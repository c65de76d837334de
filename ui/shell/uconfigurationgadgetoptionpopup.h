#pragma once

// UConfigurationGadgetOptionPopup: the popup of a popup overlay gadget
// (UPopupOverlayGadget). It holds the view built from the gadget's template,
// sized to it, at 0.9 opacity, and closes itself eight seconds after it
// opened or after the last key or click in it. While it lives it takes
// every key from the application (a key handler of the controller): Tab and
// Shift+Tab move the focus through its controls, the arrow keys have the
// desktop move it by direction (UDesktop::moveFocus), Space presses the
// focused control at its centre, and Return, Enter and Escape close the
// popup. The desktop asks the popup, an ancestor of its controls, for
// IFocusNavigation: by direction it leads to the nearest control
// (OverlayFocusNavigation), the tab order it leaves to the desktop. A
// change of one of its controls' values places the mask over the gadget's
// window again.
//
// Threads: main thread only.

#include "ui/controls/overlayfocusnavigation.h"
#include "ui/shell/ifocusnavigation.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/upopupwindow.h"

#include <vector>

class UConfigurationGadgetMaskerPopup;
class UControl;
class UPopupOverlayGadget;
class UValue;

class UConfigurationGadgetOptionPopup : public UPopupWindow
{
public:
    DECLARE_CLASS_NAMES(UConfigurationGadgetOptionPopup, UPopupWindow)

    static constexpr std::int32_t kAutoCloseMs = 8000;
    static constexpr float kOpacity = 0.9f;

    // Takes over the content's reference; the gadget and the masker (may
    // be null) are not counted and outlive the popup.
    UConfigurationGadgetOptionPopup(const Rect& frame, UPopupOverlayGadget& gadget, UView* content,
                                    UConfigurationGadgetMaskerPopup* masker);
    UConfigurationGadgetOptionPopup(const UConfigurationGadgetOptionPopup&) = delete;
    UConfigurationGadgetOptionPopup& operator=(const UConfigurationGadgetOptionPopup&) = delete;
    ~UConfigurationGadgetOptionPopup() override;
    CmObject* clone() const override { return nullptr; }
    // Answers IFocusNavigation besides the window's interfaces.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // Gives the focus to the first control and notes where the controls
    // lie for moving the focus by direction; after the popup is shown.
    void focusFirstControl();
    bool onMouseDown(Point& local) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // The popup's handling of a key; every key is taken.
    bool handleKeyDown(const UKeyCode& key);
    [[nodiscard]] const std::vector<UControl*>& getControls() const { return controls; }

private:
    class Keys : public IKeyHandler
    {
    public:
        explicit Keys(UConfigurationGadgetOptionPopup& popup) : popup(popup) {}
        bool onKeyDown(const UKeyCode& key) override { return popup.handleKeyDown(key); }
        bool onKeyUp(const UKeyCode&) override { return true; }

    private:
        UConfigurationGadgetOptionPopup& popup;
    };

    // The popup's face to the desktop: the nearest control by direction.
    class Navigation : public IFocusNavigation
    {
    public:
        explicit Navigation(UConfigurationGadgetOptionPopup& popup) : popup(popup) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override { return popup.queryInterface(iid, obj); }
        std::uint32_t addRef() override { return popup.addRef(); }
        std::uint32_t release() override { return popup.release(); }
        UView* nextFocusView(UView* focus, bool forward, bool, std::int32_t direction) override
        {
            return popup.navigation.neighbour(focus, forward, direction);
        }

    private:
        UConfigurationGadgetOptionPopup& popup;
    };

    void collectControls(UView& view);
    void moveFocusTo(UView* view);

    Keys keys{*this};
    Navigation focusNavigation{*this};
    UPopupOverlayGadget& gadget;
    UConfigurationGadgetMaskerPopup* masker;
    OverlayFocusNavigation navigation;
    std::vector<UValue*> values;     // not counted: their controls hold them
    std::vector<UControl*> controls; // not counted: the content holds them
};
