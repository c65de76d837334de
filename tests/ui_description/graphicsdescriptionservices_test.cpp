/*
 * Drives the graphics layer's description services from both ends: description text is parsed and
 * its scheme section must land in the default UScheme, and a scheme stored into a section must
 * survive being written as text and parsed again. The fixture creates the application's schemes
 * before it installs the services and takes both down in reverse, because parsing and the
 * services' lookups work on those shared schemes. The last test needs no fixture: it sends a
 * reload message to two wizards and counts what a skin listener hears.
 */
#include "ui/description/graphicsdescriptionservices.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/descriptionschemesection.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/skinlistener.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The application's schemes and the graphics layer's services for one test.
struct ApplicationSchemes : ::testing::Test
{
    ApplicationSchemes()
    {
        UScheme::createApplicationSchemes();
        GraphicsDescriptionServices::installInstance();
    }
    ~ApplicationSchemes() override
    {
        DescriptionServices::install(nullptr);
        UScheme::releaseApplicationSchemes();
    }
};

// The length comes from strlen, so the text must end with a 0 byte. A failed parse is only an
// EXPECT here: the caller goes on with whatever takeDescription hands over.
SharedRef<UIDescription> readText(const char* text)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    EXPECT_TRUE(reader.parse(nullptr));
    return SharedRef<UIDescription>(reader.takeDescription(true));
}
} // namespace

using GraphicsDescriptionServicesTest = ApplicationSchemes;

// A description's scheme section reaches the default scheme as it is read.
TEST_F(GraphicsDescriptionServicesTest, SchemeSectionsReachTheDefaultScheme)
{
    SharedRef<UIDescription> description(
        readText("<scheme><color name=\"listback\" value=\"#102030\"/><color name=\"skinred\" value=\"red\"/>"
                 "<size name=\"buttonheight\" value=\"27\"/>"
                 "<font name=\"data\" face=\"Nowhere, courier\" size=\"15\"/></scheme>"));
    UScheme* scheme = UScheme::getDefault();
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(scheme->isLoaded());
    // The text gives red first, and RGB() keeps red in the lowest byte, so "#102030" becomes the
    // COLORREF 0x302010. Comparing through RGB() avoids mixing this up with the packed form
    // 0x102030 used further down, which has red on top.
    EXPECT_EQ(scheme->getColor(28).toColorRef(), RGB(0x10, 0x20, 0x30));
    UColor named;
    ASSERT_TRUE(scheme->findNamedColor("skinred", named));
    EXPECT_EQ(named.toColorRef(), RGB(255, 0, 0));
    EXPECT_EQ(scheme->getMetric(1), 27);
    // Only the size is compared, so the result does not depend on which faces the machine has
    // installed.
    EXPECT_EQ(scheme->getFont(4).getSize(), 15);

    // Scheme names answer as colours and metrics of descriptions.
    DescriptionServices& services = DescriptionServices::instance();
    DescriptionColor color;
    ASSERT_TRUE(services.parseColor("listback", color));
    EXPECT_EQ(color, DescriptionColor::fromPacked(0x102030));
    EXPECT_FALSE(services.parseColor("nosuchcolour", color));
    std::int32_t metric = 0;
    ASSERT_TRUE(services.schemeMetric("buttonheight", metric));
    EXPECT_EQ(metric, 27);
    EXPECT_EQ(services.standardScheme("main"), UScheme::getDefault());
    EXPECT_EQ(services.standardScheme("dialog"), UScheme::getCurrent());
    EXPECT_EQ(services.standardScheme("other"), nullptr);
}

// A scheme written into a description's section, written out as text and
// read back, gives a scheme with the same entries.
TEST_F(GraphicsDescriptionServicesTest, StoredSchemesReadBackFromText)
{
    UScheme* scheme = UScheme::getDefault();
    scheme->setColor(25, RgbColor(0x1200, 0x3400, 0x5600));
    scheme->setMetric(12, 33);
    // The section starts with an entry that the scheme does not have. Storing with true must drop
    // it, while the later calls must leave the colours stored before them, since all three kinds
    // are compared below.
    SharedRef<UIDescription> description(
        readText("<scheme><color name=\"stale\" value=\"#000000\"/></scheme>"));
    UIElement* section = description->getSection(UISchemeElement::kType);
    DescriptionSchemeSection writable(*section);
    scheme->storeColors(writable, true);
    scheme->storeMetrics(writable, true);
    scheme->storeFonts(writable, true);

    SharedRef<FMemoryStream> text(new FMemoryStream);
    ASSERT_TRUE(description->write(*text.get()));
    // The stream is copied by pointer and size, so its data need not end with a 0 byte; the string
    // then supplies one for readText.
    const std::string written(reinterpret_cast<const char*>(text->getData()),
                              static_cast<std::size_t>(text->getSize()));
    EXPECT_EQ(written.find("stale"), std::string::npos);

    // Colours are written in the colour class's forms, which these services
    // read back.
    SharedRef<UIDescription> again(readText(written.c_str()));
    UScheme copy;
    copy.loadFromDescription(DescriptionSchemeSection(*again->getSection(UISchemeElement::kType)));
    for (std::int32_t i = 0; i < UScheme::kColorCount; ++i)
        EXPECT_EQ(copy.getColor(i).toColorRef(), scheme->getColor(i).toColorRef()) << i;
    for (std::int32_t i = 0; i < UScheme::kMetricCount; ++i)
        EXPECT_EQ(copy.getMetric(i), scheme->getMetric(i)) << i;
    for (std::int32_t i = 0; i < UScheme::kFontCount; ++i)
        EXPECT_EQ(copy.getFont(i).getSize(), scheme->getFont(i).getSize()) << i;
}

// Reloading the application's description tells the graphics layer's skin
// objects; another wizard's reload does not.
TEST(UIWizardSkinListeners, FollowTheApplicationsDescription)
{
    // Nothing registers the listener explicitly: constructing the SkinListener base has to be
    // enough for it to be told.
    struct Counting : SkinListener
    {
        void skinReloaded() override { ++reloads; }
        int reloads = 0;
    } listener;
    TempFolder temp;
    temp.write("skin.xml", "<template name=\"t\"/>");
    SharedRef<FMessage> reload(new FMessage("ReloadDescription"));

    UIWizard other;
    ASSERT_TRUE(other.loadDescriptionFile(String(temp.windows("skin.xml").c_str())));
    EXPECT_EQ(other.receiveMessage(reload), 1);
    EXPECT_EQ(listener.reloads, 0);

    UIWizard* application = UIWizard::instance();
    ASSERT_TRUE(application->loadDescriptionFile(String(temp.windows("skin.xml").c_str())));
    // Both wizards answer 1 to the message, so the return value cannot tell them apart; only the
    // count shows which reload was passed on.
    EXPECT_EQ(application->receiveMessage(reload), 1);
    EXPECT_EQ(listener.reloads, 1);
    UIWizard::deleteInstance();
}
