#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "tests/ui_graphics/cursorfilewriter.h"
#include "tests/ui_graphics/recordingshapedwindow.h"
#include "ui/description/skingraphicsservices.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ucursor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/uskinbitmapcollection.h"
#include "ui/values/ucursorview.h"
#include "ui/values/uregionset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A skin folder with a cursor file and a bitmap, a description that names
// them in its resources (the cursor also in its scheme), and a template
// whose views ask for cursors.
class UIDescriptionResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!UScheme::getCurrent())
        {
            UScheme::createApplicationSchemes();
            madeSchemes = true;
        }
        temp.write("skin/grab.cur", bytesOf(cursorFile({{32, 32, 3, 4}})));
        temp.write("skin/broken.cur", "not a cursor");
        BmpTestFile bmp;
        bmp.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
        temp.write("skin/two.bmp", bytesOf(bmp.bytes()));
        temp.write("skin/main.xml", "<resources><cursor name=\"grabbing\" path=\"grab.cur\"/>"
                                    "<cursor name=\"broken\" path=\"broken.cur\"/>"
                                    "<bitmap name=\"two\" path=\"two.bmp\" alpha=\"#80\" mask=\"#FF0000\"/>"
                                    "<bitmap name=\"missing\" path=\"missing.bmp\"/>"
                                    "<bitmap name=\"notbitmap\" path=\"broken.cur\"/></resources>"
                                    "<scheme><cursor name=\"schemegrab\" path=\"grab.cur\"/></scheme>"
                                    "<template name=\"t\" size=\"0,0,200,100\">"
                                    "<view size=\"10,10,50,20\" cursor=\"grabbing\"/>"
                                    "<view size=\"70,10,50,20\" cursor=\"beam\"/>"
                                    "<view size=\"130,10,50,20\" cursor=\"broken\"/>"
                                    "<view size=\"10,50,50,20\"/>"
                                    "</template>");
    }
    void TearDown() override
    {
        UCursor::registerCursor(nullptr, "grabbing");
        UCursor::registerCursor(nullptr, "schemegrab");
        if (madeSchemes)
            UScheme::releaseApplicationSchemes();
    }
    TempFolder temp;
    bool madeSchemes = false;
};
} // namespace

// Loading a skin registers the cursors of its scheme and its resources by
// name; a file that is no cursor registers nothing.
TEST_F(UIDescriptionResourcesTest, LoadingASkinRegistersItsCursors)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    UCursor* grabbing = UCursor::getCursor("grabbing");
    ASSERT_NE(grabbing, nullptr);
    EXPECT_NE(UCursor::getCursor("schemegrab"), nullptr);
    EXPECT_EQ(UCursor::getCursor("broken"), nullptr);
    EXPECT_EQ(wizard.getDescription()->getCursor("grabbing"), grabbing);
    // A name without a resource is the standard cursor of that name.
    EXPECT_EQ(wizard.getDescription()->getCursor("beam"), UCursor::getCursor("beam"));
}

// A description read from text has no folder to read cursor files from.
TEST_F(UIDescriptionResourcesTest, ADescriptionWithoutSourceMakesNoCursor)
{
    UIWizard wizard;
    ASSERT_TRUE(
        wizard.loadDescriptionText("<resources><cursor name=\"grabbing\" path=\"grab.cur\"/></resources>"));
    EXPECT_EQ(wizard.getDescription()->getCursor("grabbing"), nullptr);
    EXPECT_EQ(UCursor::getCursor("grabbing"), nullptr);
}

// A cursor element drops the cursor made from it when its file or hotspot
// changes, so that the next request reads the new one.
TEST_F(UIDescriptionResourcesTest, ANewFileOrHotspotDropsTheCursorMade)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
    UIDescription* description = wizard.getDescription();
    auto* element =
        static_cast<UICursorElement*>(description->findResource("grabbing", UICursorElement::kType));
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(description->makeCursor(*element));
    const struct
    {
        const char* what;
        const char* path;
        const char* hotspot;
        bool kept;
    } cases[] = {
        {"same file and hotspot", "grab.cur", nullptr, true},
        {"new hotspot", "grab.cur", "1,1", false},
        {"new file", "other.cur", nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(description->makeCursor(*element));
        UIAttributeList attributes;
        attributes.set("name", "grabbing");
        attributes.set("path", c.path);
        if (c.hotspot)
            attributes.set("hotspot", c.hotspot);
        element->readAttributes(attributes);
        EXPECT_EQ(element->getCursor() != nullptr, c.kept);
        element->path.assign8("grab.cur");
        element->hotspot = Point();
    }
}

// A view that names a cursor the description gives gets a cursor view over
// its frame, added just before it; other views get none.
TEST_F(UIDescriptionResourcesTest, ViewsWithACursorGetACursorViewOverTheirFrame)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", nullptr);
    ASSERT_NE(top, nullptr);
    const std::vector<UView*> views = top->getSubViews();
    ASSERT_EQ(views.size(), 6u);
    const struct
    {
        std::size_t index;
        const char* cursor;
        Rect frame;
    } cursorViews[] = {{0, "grabbing", Rect(10, 10, 60, 30)}, {2, "beam", Rect(70, 10, 120, 30)}};
    for (const auto& c : cursorViews)
    {
        SCOPED_TRACE(c.cursor);
        ASSERT_STREQ(views[c.index]->className(), "UCursorView");
        EXPECT_EQ(static_cast<UCursorView*>(views[c.index])->getCursor(), UCursor::getCursor(c.cursor));
        EXPECT_EQ(views[c.index]->getFrame(), c.frame);
        EXPECT_EQ(views[c.index + 1]->getFrame(), c.frame);
    }
    EXPECT_STREQ(views[4]->className(), "UView");
    EXPECT_STREQ(views[5]->className(), "UView");
    top->release();
}

// A bitmap resource is read from its file once, with its alpha and its mask
// colour; a missing or unreadable file gives none.
TEST_F(UIDescriptionResourcesTest, BitmapsAreReadFromTheSkinOnce)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
    UIDescription* description = wizard.getDescription();
    auto* bitmap = dynamic_cast<UDIBitmap*>(description->getResource("two", true));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getWidth(), 2);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->getConstantAlpha(), 0x80);
    ASSERT_NE(bitmap->getTransparentColor(), nullptr);
    EXPECT_EQ(bitmap->getTransparentColor()->packed(), 0xFF0000u);
    EXPECT_EQ(description->getResource("two", true), bitmap);
    for (const char* name : {"missing", "notbitmap", "grabbing", "absent"})
        EXPECT_EQ(description->getResource(name, true), nullptr) << name;

    UIWizard fromText;
    ASSERT_TRUE(
        fromText.loadDescriptionText("<resources><bitmap name=\"two\" path=\"two.bmp\"/></resources>"));
    EXPECT_EQ(fromText.getDescription()->getResource("two", true), nullptr);
}

// A collection is made of its "bitmap" children that read, in order, once;
// a name that no collection bears, or a collection none of whose bitmaps
// reads, gives none.
TEST_F(UIDescriptionResourcesTest, CollectionsAreMadeOfTheirBitmapsOnce)
{
    temp.write("skin/frames.xml",
               "<resources><bitmap name=\"solo\" path=\"two.bmp\"/>"
               "<collection name=\"pair\"><bitmap name=\"a\" path=\"two.bmp\" alpha=\"#80\"/>"
               "<bitmap name=\"gap\" path=\"missing.bmp\"/>"
               "<bitmap name=\"b\" path=\"two.bmp\"/></collection>"
               "<collection name=\"hollow\"><bitmap name=\"c\" path=\"missing.bmp\"/>"
               "</collection></resources>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/frames.xml").c_str())))
        << wizard.getErrorText().text8();
    UIDescription* description = wizard.getDescription();
    UBitmapCollection* pair = description->getBitmapCollection("pair");
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->count(), 2);
    EXPECT_EQ(pair->getCurrent(), pair->at(0));
    EXPECT_NE(pair->at(0), pair->at(1));
    ASSERT_NE(dynamic_cast<UDIBitmap*>(pair->at(0)), nullptr);
    EXPECT_EQ(static_cast<UDIBitmap*>(pair->at(0))->getConstantAlpha(), 0x80);
    EXPECT_EQ(description->getBitmapCollection("pair"), pair);
    for (const char* name : {"solo", "hollow", "a", "absent"})
        EXPECT_EQ(description->getBitmapCollection(name), nullptr) << name;
}

// A skin collection finds the application's collection by name, and the new
// one after the description was reloaded from a changed file.
TEST_F(UIDescriptionResourcesTest, SkinCollectionsFollowTheReloadedDescription)
{
    ASSERT_TRUE(SkinGraphicsServices::installInstance());
    temp.write("skin/frames.xml", "<resources><collection name=\"pair\"><bitmap name=\"a\" path=\"two.bmp\"/>"
                                  "<bitmap name=\"b\" path=\"two.bmp\"/></collection></resources>");
    UIWizard* application = UIWizard::instance();
    ASSERT_TRUE(application->loadDescriptionFile(String(temp.windows("skin/frames.xml").c_str())));
    {
        USkinBitmapCollection skin("pair");
        USkinBitmapCollection absent("absent");
        ASSERT_TRUE(skin.isValid());
        EXPECT_FALSE(absent.isValid());
        EXPECT_EQ(skin.getResolved(), application->getDescription()->getBitmapCollection("pair"));
        EXPECT_EQ(skin.count(), 2);

        temp.write("skin/frames.xml",
                   "<resources><collection name=\"pair\"><bitmap name=\"a\" path=\"two.bmp\"/>"
                   "<bitmap name=\"b\" path=\"two.bmp\"/><bitmap name=\"c\" path=\"two.bmp\"/>"
                   "</collection></resources>");
        SharedRef<FMessage> message(new FMessage("ReloadDescription"));
        EXPECT_EQ(application->receiveMessage(message), 1);
        EXPECT_EQ(skin.count(), 3);
        EXPECT_EQ(skin.getResolved(), application->getDescription()->getBitmapCollection("pair"));
        EXPECT_FALSE(absent.isValid());
    }
    UIWizard::deleteInstance();
    GraphicsServices::install(nullptr);
}

// A shape is made once of its areas: each area's bitmap, without its pixels
// of the mask colour, placed by the area's attachment and offset. Areas
// whose bitmap is missing or has no mask colour add nothing; a shape
// without areas, or a name no shape bears, gives none.
TEST_F(UIDescriptionResourcesTest, ShapesAreMadeOfTheMaskedBitmapsOfTheirAreas)
{
    // two.bmp: blue, black over red, green; red is its mask colour.
    temp.write("skin/shapes.xml", "<resources>"
                                  "<bitmap name=\"two\" path=\"two.bmp\" mask=\"#FF0000\"/>"
                                  "<bitmap name=\"plain\" path=\"two.bmp\"/>"
                                  "<shape name=\"outline\">"
                                  "<area bitmap=\"two\" attach=\"right\" offset=\"1,2\"/>"
                                  "<area bitmap=\"plain\"/>"
                                  "<area bitmap=\"absent\"/>"
                                  "</shape>"
                                  "<shape name=\"empty\"/>"
                                  "</resources>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/shapes.xml").c_str())))
        << wizard.getErrorText().text8();
    UIDescription* description = wizard.getDescription();
    URegionSet* shape = description->getShapeRegion("outline");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(description->getShapeRegion("outline"), shape);
    EXPECT_EQ(shape->getContainer().countSubViews(), 1);
    EXPECT_EQ(description->getShapeRegion("empty"), nullptr);
    EXPECT_EQ(description->getShapeRegion("two"), nullptr);
    EXPECT_EQ(description->getShapeRegion("absent"), nullptr);

    // The area lies at the right edge, one pixel beyond it and two down:
    // its bitmap covers (199, 2) to (201, 4) of a window 200 wide, and its
    // red pixel, the bottom-left one, is cut.
    RecordingShapedWindow window(Point(200, 50));
    shape->applyToWindow(&window);
    EXPECT_FALSE(window.shows(199, 3));
    EXPECT_TRUE(window.shows(199, 2));
    EXPECT_TRUE(window.shows(198, 3));
    EXPECT_TRUE(window.shows(0, 0));
}

// The binary record of a bitmap element keeps the pixels of a bitmap read
// from the skin, so that a compiled skin needs no decoding: read back, the
// bitmap has the same pixels, alpha and mask colour as the one read from
// the file (a 32-bit one already masked, so the masked pixels stay clear).
// A bitmap of a depth the record cannot hold is left to be read from its
// file again, and so is every bitmap after an unknown tag.
TEST_F(UIDescriptionResourcesTest, BitmapRecordsKeepTheDecodedBitmapAsReadFromItsFile)
{
    BmpTestFile wide;
    wide.bits = 32;
    wide.pixels = {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 9, 9, 9, 255};
    temp.write("skin/wide.bmp", bytesOf(wide.bytes()));
    BmpTestFile indexed;
    indexed.bits = 8;
    indexed.palette = {0xFF0000, 0x00FF00};
    indexed.coloursUsed = 2;
    indexed.pixels = {0, 1, 0, 0, 1, 0, 0, 0};
    temp.write("skin/indexed.bmp", bytesOf(indexed.bytes()));
    temp.write("skin/records.xml",
               "<resources><bitmap name=\"two\" path=\"two.bmp\" alpha=\"#80\" mask=\"#FF0000\"/>"
               "<bitmap name=\"wide\" path=\"wide.bmp\" alpha=\"#C0\" mask=\"#FF0000\"/>"
               "<bitmap name=\"plain\" path=\"two.bmp\"/>"
               "<bitmap name=\"indexed\" path=\"indexed.bmp\"/></resources>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/records.xml").c_str())))
        << wizard.getErrorText().text8();
    UIDescription* description = wizard.getDescription();

    auto recordOf = [&](const char* name)
    {
        auto* element =
            static_cast<UIBitmapElement*>(description->findResource(name, UIBitmapElement::kType));
        EXPECT_NE(element, nullptr) << name;
        FMemoryStream stream;
        if (element)
        {
            EXPECT_TRUE(element->writeBinary(stream)) << name;
        }
        return std::string(reinterpret_cast<const char*>(stream.getData()),
                           static_cast<std::size_t>(stream.getSize()));
    };
    auto readRecord = [](const std::string& bytes, UIBitmapElement& into)
    {
        FMemoryStream stream(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
        return into.readBinary(stream);
    };

    for (const char* name : {"two", "wide", "plain"})
    {
        SCOPED_TRACE(name);
        auto* read = dynamic_cast<UDIBitmap*>(description->getResource(name, true));
        ASSERT_NE(read, nullptr);
        UIBitmapElement back;
        ASSERT_TRUE(readRecord(recordOf(name), back));
        auto* decoded = dynamic_cast<UDIBitmap*>(back.getBitmap());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->getDepth(), read->getDepth());
        EXPECT_EQ(decoded->getHeight(), read->getHeight());
        EXPECT_EQ(decoded->getConstantAlpha(), read->getConstantAlpha());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->getPixels()),
                              static_cast<std::size_t>(decoded->bytesPerRow() * 2)),
                  std::string(reinterpret_cast<const char*>(read->getPixels()),
                              static_cast<std::size_t>(read->bytesPerRow() * 2)));
        ASSERT_EQ(decoded->getTransparentColor() != nullptr, read->getTransparentColor() != nullptr);
        if (read->getTransparentColor())
        {
            EXPECT_EQ(decoded->getTransparentColor()->packed(), read->getTransparentColor()->packed());
        }
    }

    // An indexed bitmap is stored without pixels and read again from its file.
    ASSERT_NE(description->getResource("indexed", true), nullptr);
    ASSERT_EQ(description->getResource("indexed", true)->getDepth(), 8);
    UIBitmapElement indexedBack;
    ASSERT_TRUE(readRecord(recordOf("indexed"), indexedBack));
    EXPECT_EQ(indexedBack.getBitmap(), nullptr);

    // An unknown tag leaves the element uncached and its record read; the
    // tag is the record's last word when no pixels follow.
    UIBitmapElement unloaded;
    unloaded.setName("u");
    unloaded.path.assign8("two.bmp");
    unloaded.alpha = 0x40;
    FMemoryStream written;
    ASSERT_TRUE(unloaded.writeBinary(written));
    std::string bytes(reinterpret_cast<const char*>(written.getData()),
                      static_cast<std::size_t>(written.getSize()));
    const std::int32_t unknownTag = 0x12345678;
    std::memcpy(bytes.data() + bytes.size() - 4, &unknownTag, 4);
    UIBitmapElement damaged;
    ASSERT_TRUE(readRecord(bytes, damaged));
    EXPECT_EQ(damaged.getBitmap(), nullptr);
    EXPECT_STREQ(damaged.path.text8(), "two.bmp");
    EXPECT_EQ(damaged.alpha, 0x40);
}
