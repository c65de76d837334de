#pragma once

// UExtensibleView: a base view and, while its bound value is positive, an
// extension view beside it, built from a template with the controller
// through the view template builder. The style's side puts the extension
// above, below, left or right of the base view; with "resize" the view, and
// through it every ancestor up to the window, grows by the extension and
// shrinks back when it goes. Without "resize" the extension takes its room
// from the base view, which keeps at least 10 pixels.
//
// The view remembers the base view's size before extending ("baseDefSize")
// to shrink back to it, and with "remember-ext" the extension's view state
// across a collapse (also in the stored attributes). Without a separator
// it stores the frames of both views as part of the stored view-tree state.
//
// With "separator" a draggable bar lies between the base view and the
// extension; the controls make it (setSeparatorMaker). A double click on it
// sends "Reset Position", which returns the extension to the size it was
// built with; with "remember-ext" the extension comes back at the size it
// had when it collapsed.
//
// The controller hears "View Added" ("Template", "View") after an
// extension was added and "Reset State" ("Parent") for each view dropped
// on collapsing.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uview.h"

class FAttributes;

class UExtensibleView : public UView
{
public:
    DECLARE_CLASS_NAMES(UExtensibleView, UView)

    // Style bits.
    static constexpr std::int32_t kSeparator = 0x1;
    static constexpr std::int32_t kInverse = 0x2;
    static constexpr std::int32_t kResize = 0x4;
    static constexpr std::int32_t kTop = 0x8;
    static constexpr std::int32_t kBottom = 0x10;
    static constexpr std::int32_t kLeft = 0x20;
    static constexpr std::int32_t kRight = 0x40;
    static constexpr std::int32_t kFullSeparator = 0x80;
    static constexpr std::int32_t kResetSeparator = 0x100;
    static constexpr std::int32_t kRememberExtension = 0x200;
    static constexpr std::int32_t kNoDefaultSize = 0x400;
    static constexpr std::int32_t kNoResizeMaximized = 0x800;

    // The bar of "separator": make (first view, second view, flags) gives a
    // view that this view adds beside the two; moveBy moves the bar by a
    // signed number of pixels along its axis, the views beside it
    // following. The controls install theirs; until then there is no bar.
    struct SeparatorMaker
    {
        UView* (*make)(UView* first, UView* second, std::uint32_t flags) = nullptr;
        void (*moveBy)(UView* separator, std::int32_t delta) = nullptr;
    };
    static void setSeparatorMaker(const SeparatorMaker& maker);

    // The room the base view keeps when the extension takes from it.
    static constexpr std::int32_t kBaseMinimum = 10;

    // The base view (the caller's reference is taken) follows the view on
    // every side; an empty frame takes the base view's size. The bound
    // value and the controller are counted; a positive value extends at
    // once.
    UExtensibleView(const Rect& frame, UValue* boundValue, std::int32_t style, UView* baseView,
                    CmObject* controller, const char16_t* templateName);
    // The same value, style, remembered sizes, controller and template,
    // with a copy of the base view of its own and no extension.
    UExtensibleView(const UExtensibleView& other);
    ~UExtensibleView() override;
    CmObject* clone() const override { return new UExtensibleView(*this); }

    // Borrowed; null when absent.
    UView* getBaseView() const { return baseView; }
    UView* getExtension() const;
    // The bar while extended with "separator"; borrowed, null when none.
    UView* getSeparator() const { return separator; }
    bool isExtended() const { return getExtension() != nullptr; }
    // The remembered sizes and state ("defSize", "baseDefSize",
    // "lastExtendedSize", "extendedAttributes"); borrowed.
    FAttributes* getMemory() const { return memory; }
    // The extension's axis is horizontal for "left" and "right".
    bool isHorizontal() const { return (style & (kLeft | kRight)) != 0; }

    // Builds the extension and puts it beside the base view; nothing
    // without controller, base view or template, when extended already or
    // when the template builds nothing.
    void extend();
    // Drops the extension; the base view takes its room back.
    void collapse();

    // Message 1 from the bound value: positive extends, otherwise
    // collapses; message 2 forgets it.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // "Reset Position" from the bar.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    bool growsWindow() const { return (style & kResize) != 0; }
    std::int32_t alongAxis(const Rect& r) const { return isHorizontal() ? r.width() : r.height(); }
    // Gives the view the size (at its top-left), the ancestors growing or
    // shrinking by the difference first; answers the size achieved.
    Point resizeWithAncestors(std::int32_t width, std::int32_t height);
    void dropValue();
    // Puts the bar between base view and extension.
    void addSeparator(UView* extension);
    // Moves the bar so that the extension grows by delta along the axis.
    void growExtensionBy(std::int32_t delta);

    UValue* boundValue = nullptr;
    std::int32_t style;
    FAttributes* memory;
    UView* baseView = nullptr;
    UView* separator = nullptr; // a sub-view while extended
    CmObject* controller = nullptr;
    String templateName;
};
