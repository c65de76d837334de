#pragma once

// The shell's dialogs of the image import and export (ImageDialogs of
// ui/graphics/imageimport.h), installed at start-up:
//
// ImageOptionsDialog: the "Image Options" dialog around a graphic file
// handler's options view, with an OK button; OK confirms, Escape and the
// close box do not.
//
// ImagePreviewView: the preview a file selector shows below its list: the
// image file under the selection, scaled to fit with its aspect kept. It
// hears the selector's "FileSelector" messages.
//
// Threads: main thread only.

#include "ui/graphics/imageimport.h"
#include "ui/shell/umodaldialog.h"

class UScaledImage;

// The shell's ImageDialogs, which the start-up installs.
ImageDialogs& shellImageDialogs();

class ImageOptionsDialog : public UModalDialog
{
public:
    // The view (counted) is placed at the margin; the dialog fits around it.
    explicit ImageOptionsDialog(UView* optionsView);

    // Runs modally; true when confirmed.
    bool run();
    bool isConfirmed() const { return result != 0; }

    // OK confirms and closes; Cancel closes.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    std::int32_t result = 0;
};

class ImagePreviewView : public UView
{
public:
    explicit ImagePreviewView(const Rect& frame);

    // "FileSelector": -1 without a "Type"; a "NewSelectedPath" that reads
    // as an image replaces the preview; 1. Other messages: 0.
    std::int32_t receiveMessage(FMessage* message) override;

    UScaledImage* getImage() const { return image; }

private:
    // Borrowed: a sub-view.
    UScaledImage* image = nullptr;
};
