/*
 * Checks how link texts are told apart and how addresses travel from a link view or a GHTMLBrowser
 * call to the program that opens them. BrowserTest pairs a browser with a RecordingOpener, and
 * each test compares the recorded arguments with the exact text expected. A link press takes a
 * longer way: the view needs a current browser, and the opener is reached after FMessenger has
 * delivered what was posted. The current browser and the alert function are shared state, so the
 * tests that set them put them back to null.
 */
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "openertest.h"
#include "ui/shell/ghtmlbrowser.h"
#include "ui/controls/ulabel.h"
#include "ui/shell/ulinkview.h"
#include "windowtest.h"

#include <vector>

namespace
{
TEST(LinkTexts, WebAndMailAddressesAreToldApart)
{
    struct Case
    {
        const char16_t* text;
        bool url;
        bool mail;
    };
    const Case cases[] = {
        {u"http://www.example.org/help", true, false},
        {u"mailto:ann@example.org", false, true},
        // A host without a dot is its own last part.
        {u"http://localhost", true, false},
        {u":", false, false},
        {u"x:", false, false},
        {u"", false, false},
        {u"ann@", false, false},
        {u"@example.org", false, false},
        {u"ann@example.", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isUrlText(c.text), c.url) << String(c.text).text8();
        EXPECT_EQ(isMailAddressText(c.text), c.mail) << String(c.text).text8();
    }
    // Null is tried apart from the table, since the table's failure message builds a String from
    // each text.
    EXPECT_FALSE(isUrlText(nullptr));
    EXPECT_FALSE(isMailAddressText(nullptr));
}

class BrowserTest : public WindowTest
{
protected:
    RecordingOpener opener;
    SharedRef<GHTMLBrowser> browser{new GHTMLBrowser};
};

TEST_F(BrowserTest, AnAddressReachesTheOpenerAsOneArgumentWhateverItHolds)
{
    // Quotes, a semicolon, spaces and a command substitution would be split or run if a shell read
    // the address. One line of recorded output shows a single argument, and the absent file
    // "hacked" shows that the touch did not run.
    const char16_t* url = u"https://example.org/a b\"c';$(touch hacked)&x=1";
    ASSERT_TRUE(browser->openUrl(url));
    EXPECT_EQ(opener.arguments(), "https://example.org/a b\"c';$(touch hacked)&x=1\n");
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

TEST_F(BrowserTest, OnlyWebMailAndFileAddressesAreOpened)
{
    for (const char16_t* refused : {u"javascript:alert(1)", u"ftp://example.org/", u"smb://server/share",
                                    u"C:\\Windows\\system32\\calc.exe", u"http://example.org/\nsecond line",
                                    u"-display :1"})
        EXPECT_FALSE(browser->openUrl(refused)) << String(refused).text8();
    // The scheme is matched whatever its case, but the address is passed on as written, not
    // lowered.
    ASSERT_TRUE(browser->openUrl(u"HTTP://EXAMPLE.ORG/"));
    EXPECT_EQ(opener.arguments(), "HTTP://EXAMPLE.ORG/\n");
}

TEST_F(BrowserTest, AMailIsAddressedOnceWithItsSubjectAndBodyEscaped)
{
    // With a null subject the body is the first field and so follows "?"; in the next call the
    // subject takes the "?" and the body follows "&". A "mailto:" already there is not doubled.
    ASSERT_TRUE(browser->mailTo(u"mailto:ann@example.org", nullptr, u"Hello & bye"));
    EXPECT_EQ(opener.arguments(), "mailto:ann@example.org?body=Hello%20%26%20bye\n");
    ASSERT_TRUE(browser->mailTo(u"ann@example.org", u"Version 2?", u"x"));
    EXPECT_EQ(opener.arguments(), "mailto:ann@example.org?subject=Version%202%3F&body=x\n");
}

std::vector<std::u16string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

TEST_F(BrowserTest, AFileOpensWithItsAnchorAndAMissingOneIsTold)
{
    const std::filesystem::path page = opener.folder / "my page.htm";
    std::ofstream(page) << "<html/>";
    const String native(page.string().c_str());
    // The space is escaped in the path and in the anchor alike, while the "#" between them stays a
    // plain separator.
    ASSERT_TRUE(browser->openFile(FNPath(native, FPath::kFile), u"part 2"));
    EXPECT_EQ(opener.arguments(), "file://" + opener.folder.string() + "/my%20page.htm#part%202\n");

    alerts.clear();
    setAlertFunction(recordAlert);
    const String missing((opener.folder / "missing.htm").string().c_str());
    EXPECT_FALSE(browser->openFile(FNPath(missing, FPath::kFile)));
    setAlertFunction(nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(u"could not be found"), std::u16string::npos);
}

TEST_F(BrowserTest, ALinkPressOpensItsAddressAtTheNextTurnAndFallsThroughWithoutABrowser)
{
    SharedRef<ULinkView> web(createLinkView(Rect(0, 0, 100, 20), u"Home page", u"http://example.org/"));
    SharedRef<ULinkView> mail(new ULinkView(Rect(0, 0, 100, 20), u"mailto:ann@example.org"));
    EXPECT_TRUE(web->getTooltipText().equals16(u"http://example.org/"));
    ASSERT_NE(web->getLabel(), nullptr);
    EXPECT_TRUE(web->getLabel()->getTitle().equals16(u"Home page"));

    // The added reference is for setCurrent; the fixture's SharedRef keeps its own, so the browser
    // outlives the later setCurrent(nullptr).
    browser->addRef();
    GHTMLBrowser::setCurrent(browser);
    Point where(5, 5);
    EXPECT_TRUE(web->onMouseDown(where));
    // The press only posts the opening, so the opener's record is read after this delivery.
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(opener.arguments(), "http://example.org/\n");
    EXPECT_TRUE(mail->onMouseDown(where));
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(opener.arguments(), "mailto:ann@example.org\n");

    GHTMLBrowser::setCurrent(nullptr);
    EXPECT_FALSE(web->onMouseDown(where));
}
} // namespace
