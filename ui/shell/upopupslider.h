#pragma once

// UPopupSlider: a small popup window with one slider, opened over the
// mouse by a control too small to drag itself (a slider with "popup", a
// knob with "popup-slider"). It opens centred on a point beside the
// control, puts the pointer on its slider's handle and starts the slider's
// drag at once, while the button that opened it is still held; releasing
// the button ends the drag and closes the popup. At most one is open.
//
// The user cancels the gesture with Escape while dragging: the popup's
// cancel value (tag 1, reporting to the popup) is set as an edit, and the
// popup then puts its value back where it was when it opened (as an edit,
// so the value's target hears of it), tells its dependents (change 2) and
// closes, which ends the slider's drag although the button is still held.
//
// The controls open it through their seam (ui/values/popupsliderservice.h),
// which this file fills while the program starts.
//
// Threads: main thread only.

#include "ui/shell/upopupwindow.h"

#include <cstdint>

class UValue;

class UPopupSlider : public UPopupWindow
{
public:
    DECLARE_CLASS_NAMES(UPopupSlider, UPopupWindow)

    // Directions: the slider's orientation flags.
    static constexpr std::int32_t kVertical = 0x1;
    static constexpr std::int32_t kHorizontal = 0x8;
    // The window's length along the slider and its thickness.
    static constexpr std::int32_t kLength = 150;
    static constexpr std::int32_t kThickness = 20;

    // The description's template for the direction when it has one with a
    // "popupSlider" view, sized as the template; else a window of 20 x 150
    // (vertical) or 150 x 20 with the scheme's standard slider on the
    // value, 3 pixels inside a frame.
    UPopupSlider(UValue* value, std::int32_t direction);
    UPopupSlider(const UPopupSlider&) = delete;
    ~UPopupSlider() override;

    CmObject* clone() const override { return nullptr; }

    // The whole gesture: closes an open popup slider, opens a new one
    // centred on the screen point along the slider (kept on the screen),
    // puts the pointer on the handle, runs the slider's drag until the
    // buttons are released and closes. The owner (may be null) loses the
    // keyboard focus when it had it.
    static void open(UView* owner, const Point& screenPoint, UValue* value, std::int32_t direction);
    // The top-left of a popup of that size centred on the point along the
    // direction and kept inside the screen.
    [[nodiscard]] static Point placeOnScreen(const Point& screenPoint, const Point& size,
                                             std::int32_t direction, const Rect& screen);

    // Borrowed; null when the scheme makes no slider.
    [[nodiscard]] UView* getSlider() const { return slider; }
    // Where the pointer goes so that the handle lies under it (screen
    // coordinates).
    [[nodiscard]] Point handlePoint();

    // An edit of a value with tag 1 (the popup's cancel value) cancels the
    // gesture: the value goes back, the dependents hear kCancelled, the
    // popup closes.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // While the gesture runs, Escape sets the cancel value (besides the
    // auto-close time of popups).
    void notifyHook(std::uint32_t ticks) override;
    static constexpr std::int32_t kCancelTag = 1;
    // What the popup's dependents hear when the user cancelled.
    static constexpr std::int32_t kCancelled = 2;

    // The description's templates of the popup; their view named
    // "popupSlider" is the slider (the popup's value goes by that name).
    static constexpr const char* kVerticalTemplate = "PopupSliderVertical";
    static constexpr const char* kHorizontalTemplate = "PopupSliderHorizontal";

private:
    // The content of the template for the direction; false (nothing built)
    // without it or without its "popupSlider" view.
    bool buildFromTemplate();

    UValue* value;
    UView* slider = nullptr;
    std::int32_t direction;
    // Counted; reports its edits to this popup.
    UValue* cancelValue;
    // The value when the popup opened, given back on cancel.
    float startValue;
    bool cancelled = false;
};
