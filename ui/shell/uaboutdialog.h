#pragma once

// UAboutDialog: the application's about box and its start-up splash. It
// shows a picture (a bitmap, or one from the program's resources) filling
// the window; without one, the application's title in a 400 x 200 window
// with an info line at the bottom that start-up status texts go to.
//
// The modeless kind is the splash: open shows it and the caller keeps its
// reference (the application closes it when start-up is done). The modal
// kind runs until a click on its background closes it (or a drag moves
// it), then releases itself.
//
// Threads: main thread only.

#include "ui/shell/umodaldialog.h"

#include <cstdint>

class UBitmap;
class ULabel;

class UAboutDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UAboutDialog, UModalDialog)

    // Window styles: without a frame (animated, dragged by its background),
    // and framed for either kind.
    static constexpr std::uint32_t kUnframedStyle = 0x408200;
    static constexpr std::uint32_t kFramedModelessStyle = 0x4402C0;
    static constexpr std::uint32_t kFramedModalStyle = 0x400280;
    // The window of the default layout.
    static constexpr std::int32_t kDefaultWidth = 400;
    static constexpr std::int32_t kDefaultHeight = 200;

    // The picture is the bitmap resource of that number of the program.
    UAboutDialog(bool modeless, const char16_t* title, std::int32_t pictureResource, bool framed);
    // The picture (may be null) gets a reference of the image showing it.
    UAboutDialog(bool modeless, const char16_t* title, UBitmap* picture, bool framed);
    UAboutDialog(const UAboutDialog&) = delete;
    UAboutDialog& operator=(const UAboutDialog&) = delete;
    ~UAboutDialog() override;

    // A dialog is not copied: its info label is one of its own views.
    CmObject* clone() const override { return nullptr; }
    // Views take the click first; on the background of the modal kind a
    // drag moves the window and a click closes it. Always taken.
    bool onMouseDown(Point& local) override;

    // The modeless kind is shown (the caller keeps its reference); the
    // modal kind runs until it closes and then releases the dialog.
    void open();
    // Shows the text in the info line and paints it at once; nothing
    // without an info line.
    void setText(const char16_t* text);
    [[nodiscard]] bool isModeless() const { return modeless; }
    // The label start-up texts go to (one of the dialog's views), or null.
    void setInfoLabel(ULabel* label) { infoLabel = label; }
    [[nodiscard]] ULabel* getInfoLabel() const { return infoLabel; }
    // Whether start-up texts are shown after "Initializing: " (off at
    // first).
    void setStatusPrefixed(bool on) { statusPrefixed = on; }
    [[nodiscard]] bool isStatusPrefixed() const { return statusPrefixed; }

private:
    // The picture's layout, or the default one without a usable picture.
    void build(UBitmap* picture, bool framed);
    void buildDefaultLayout();
    // Centred on the screen, or on its monitor when there are several.
    void placeCentred();

    bool modeless;
    bool statusPrefixed = false;
    ULabel* infoLabel = nullptr; // one of the sub-views
};
