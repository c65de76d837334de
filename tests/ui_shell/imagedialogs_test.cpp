#include "ui/shell/imagedialogs.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "ui/controls/uimage.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/ubitmap.h"
#include "ui/values/uintvalue.h"
#include "tests/ui_values/viewtesthost.h"
#include "windowtest.h"

#include <gtest/gtest.h>

namespace
{
using ImageDialogsTest = WindowTest;

FMessage* selectorMessage(const char* type, CmObject* path)
{
    auto* message = new FMessage("FileSelector");
    if (type)
        message->setObject("Type", new CmString(type), true);
    if (path)
        message->setObject("SelectedPath", path, false);
    return message;
}
} // namespace

// The shell's previews are preview views of the size asked for.
TEST_F(ImageDialogsTest, PreviewOfTheSizeAsked)
{
    SharedRef<CmObject> preview(shellImageDialogs().makeImagePreview(200, 150));
    auto* view = dynamic_cast<ImagePreviewView*>(preview.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrame(), Rect(0, 0, 200, 150));
}

// The preview shows the image file the selector selects; other messages
// and files that do not read as images leave it as it was.
TEST_F(ImageDialogsTest, PreviewShowsTheSelectedImage)
{
    TempFolder folder;
    BmpTestFile file;
    file.pixels = {9, 9, 9, 9, 9, 9, 0, 0, 1, 2, 3, 9, 9, 9, 0, 0};
    const std::vector<std::uint8_t> bytes = file.bytes();
    folder.write("small.bmp", std::string(bytes.begin(), bytes.end()));
    folder.write("broken.bmp", "BM");
    SharedRef<ImagePreviewView> preview(new ImagePreviewView(Rect(0, 0, 200, 150)));
    SharedRef<FNPath> image(new FNPath(ConstString(folder.windows("small.bmp").c_str()), FPath::kFile));
    SharedRef<FNPath> broken(new FNPath(ConstString(folder.windows("broken.bmp").c_str()), FPath::kFile));

    SharedRef<FMessage> untyped(selectorMessage(nullptr, nullptr));
    EXPECT_EQ(preview->receiveMessage(untyped.get()), -1);
    SharedRef<FMessage> folderChange(selectorMessage("NewSelectedFolder", image.get()));
    EXPECT_EQ(preview->receiveMessage(folderChange.get()), 1);
    EXPECT_EQ(preview->getImage()->getCurrentBitmap(), nullptr);
    SharedRef<FMessage> bad(selectorMessage("NewSelectedPath", broken.get()));
    EXPECT_EQ(preview->receiveMessage(bad.get()), 1);
    EXPECT_EQ(preview->getImage()->getCurrentBitmap(), nullptr);
    SharedRef<FMessage> good(selectorMessage("NewSelectedPath", image.get()));
    EXPECT_EQ(preview->receiveMessage(good.get()), 1);
    ASSERT_NE(preview->getImage()->getCurrentBitmap(), nullptr);
    EXPECT_EQ(preview->getImage()->getCurrentBitmap()->getWidth(), 2);
    FMessage other("Other");
    EXPECT_EQ(preview->receiveMessage(&other), 0);
}

// The options view sits at the margin; OK confirms, Cancel does not.
TEST_F(ImageDialogsTest, OptionsDialogConfirmsOnlyWithOk)
{
    for (const std::int32_t tag : {UModalDialog::kCancelTag, UModalDialog::kOkTag})
    {
        SCOPED_TRACE(tag);
        auto* options = new UView(Rect(0, 0, 120, 40));
        SharedRef<ImageOptionsDialog> dialog(new ImageOptionsDialog(options));
        options->release();
        EXPECT_EQ(options->getParent(), dialog.get());
        EXPECT_GE(dialog->getWidth(), 120);
        SharedRef<UIntValue> button(new UIntValue(0, 1));
        button->setTag(tag);
        button->setValue(1);
        // The reference a modal run holds, which closing gives up.
        dialog->addRef();
        dialog->updateFrom(button.get(), 1);
        EXPECT_EQ(dialog->isConfirmed(), tag == UModalDialog::kOkTag);
    }
}

// The preview shows the selected picture scaled down into its frame, its
// aspect kept: written to "image_preview.png".
TEST(ImagePreviewPicture, ShowsThePictureScaledDown)
{
    TempFolder folder;
    // 400 by 200: the left half blue, the right half red (rows bottom up,
    // blue, green, red bytes; 1200 bytes a row need no padding).
    BmpTestFile file;
    file.width = 400;
    file.height = 200;
    for (std::int32_t y = 0; y < file.height; ++y)
        for (std::int32_t x = 0; x < file.width; ++x)
        {
            const bool left = x < file.width / 2;
            file.pixels.insert(file.pixels.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255)});
        }
    const std::vector<std::uint8_t> bytes = file.bytes();
    folder.write("halves.bmp", std::string(bytes.begin(), bytes.end()));
    ViewTestHost host(220, 170);
    auto* preview = host.add(new ImagePreviewView(Rect(10, 10, 210, 160)));
    SharedRef<FNPath> image(new FNPath(ConstString(folder.windows("halves.bmp").c_str()), FPath::kFile));
    SharedRef<FMessage> selected(selectorMessage("NewSelectedPath", image.get()));
    EXPECT_EQ(preview->receiveMessage(selected.get()), 1);
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"image_preview.png"));
    // Half as high as wide, centred: blue left and red right of the middle,
    // nothing drawn above and below it.
    EXPECT_EQ(host.pixel(110 - 40, 85), RGB(0, 0, 255));
    EXPECT_EQ(host.pixel(110 + 40, 85), RGB(255, 0, 0));
    EXPECT_EQ(host.pixel(110, 18), RGB(255, 255, 255));
}
