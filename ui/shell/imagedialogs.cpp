/*
 * Supplies the image import and export code with its user interface: a modal dialog around an
 * options view, a warning alert and a picture preview. A start-up procedure installs one shared
 * object, and callers reach the dialogs through that object. The options dialog runs modally, and
 * its buttons report back as value changes that set the result before the dialog closes. The
 * preview works the other way round: it waits for file selector messages and loads the picture
 * each one names.
 */
#include "ui/shell/imagedialogs.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "ui/controls/uimage.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/values/uvalue.h"

namespace
{
const TranslatedText imageOptionsTitle("Image Options");

// Keeps the aspect ratio of the picture.
constexpr std::int32_t kKeepAspect = 0x100;

// Answers 0 when the view has no scheme, so layouts built on it lose their spacing but still work.
std::int32_t schemeMetric(UView& view, std::int32_t index)
{
    UScheme* scheme = view.getScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

class ShellImageDialogs final : public ImageDialogs
{
public:
    bool runImageOptions(UView* optionsView) override
    {
        auto* dialog = new ImageOptionsDialog(optionsView);
        const bool confirmed = dialog->run();
        dialog->release();
        return confirmed;
    }
    void showExportError(const char16_t* text) override { runAlert(text, UAlertController::kWarning); }
    CmObject* makeImagePreview(std::int32_t width, std::int32_t height) override
    {
        return new ImagePreviewView(Rect(0, 0, width, height));
    }
};

bool installImageDialogs()
{
    ImageDialogs::install(&shellImageDialogs());
    return true;
}

OneTimeProcedure installation(true, installImageDialogs, "ImageDialogs", 50);
} // namespace

ImageDialogs& shellImageDialogs()
{
    // Built on the first call, so the installation procedure can use it whatever the order in
    // which static objects are set up.
    static ShellImageDialogs dialogs;
    return dialogs;
}

// ---- ImageOptionsDialog ----

ImageOptionsDialog::ImageOptionsDialog(UView* optionsView)
    : UModalDialog(Rect(0, 0, optionsView ? optionsView->getWidth() : 0, optionsView ? optionsView->getHeight() : 0),
                   kTitle | kBorder | kCloseButton, imageOptionsTitle.text())
{
    const std::int32_t m = schemeMetric(*this, UScheme::kMargin);
    const std::int32_t n = schemeMetric(*this, UScheme::kButtonHeight);
    if (optionsView)
    {
        Rect frame = optionsView->getFrame();
        frame.offset(m, m);
        optionsView->setFrame(frame, false);
        // The dialog gets a reference of its own, so the one the caller holds stays the caller's
        // to release.
        optionsView->addRef();
        addView(optionsView);
    }
    sizeToFit(m, n + 2 * m);
    addStandardButtons(kOkTag, kNoCancel, nullptr);
}

bool ImageOptionsDialog::run()
{
    runModal();
    return isConfirmed();
}

// Changes of anything but a value go to the base class. A value at 0 or below is ignored, so a
// button acts when its value goes up to 1 and not when it falls back to 0.
void ImageOptionsDialog::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!changed || !changed->isTypeOf("UValue", true))
    {
        UModalDialog::updateFrom(changed, message);
        return;
    }
    auto* value = static_cast<UValue*>(changed);
    if (value->getValue() <= 0)
        return;
    if (value->getTag() == kOkTag)
    {
        result = 1;
        closeNow();
    }
    else if (value->getTag() == kCancelTag)
    {
        result = 0;
        close();
    }
}

// ---- ImagePreviewView ----

ImagePreviewView::ImagePreviewView(const Rect& frame) : UView(frame)
{
    Rect area(0, 0, frame.width(), frame.height());
    area.inset(2 * schemeMetric(*this, UScheme::kMargin));
    image = new UScaledImage(area, nullptr, kKeepAspect);
    addView(image);
}

std::int32_t ImagePreviewView::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("FileSelector"))
        return 0;
    auto* type = dynamic_cast<CmString*>(message->getObject("Type"));
    if (!type)
        return -1;
    if (!type->equals8("NewSelectedPath"))
        return 1;
    FNPath* path = dynamic_cast<FNPath*>(message->getObject("SelectedPath"));
    if (!path)
        return 1;
    UDIBitmap* bitmap = importBitmap(path, 24);
    // A file that gives no pixels leaves the previous picture standing. The reference from the
    // import is released in both cases.
    if (bitmap->hasPixels())
    {
        bitmap->setConstantAlpha(255);
        image->replaceBitmap(bitmap);
    }
    bitmap->release();
    return 1;
}
