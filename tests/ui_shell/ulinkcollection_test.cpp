// The link collection: links by ID in the chosen language.

#include "files/fmemorystream.h"
#include "ui/shell/ulinkcollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A plain copy of an entry's ID, title and URL, which can be compared whole and outlives the
// collection it was read from.
struct Link
{
    std::string id;
    std::u16string title;
    std::string url;
    bool operator==(const Link&) const = default;
};

// Loads the text for one language and copies the entries out in their order. The result of the
// load goes to read, if given; the entries are returned even when the load failed.
std::vector<Link> linksOf(const char* text, const char* language, bool* read = nullptr)
{
    ULinkCollection links;
    // The stream works on this writable copy, which has to stay in place until the load is done.
    std::string copy(text);
    FMemoryStream stream(copy.data(), static_cast<std::int64_t>(copy.size()));
    const bool complete = links.load(stream, language);
    if (read)
        *read = complete;
    std::vector<Link> found;
    for (ULinkCollectionEntry* entry : links.getEntries())
        found.push_back({entry->getID().text8(), entry->getTitle().text16(), String(entry->getUrl()).text8()});
    return found;
}

// "us" is listed first and so is the fallback. "support" has its blocks in the other order, which
// shows that they are chosen by name and not by place. "notitle" has URLs but no title and must
// not turn up in any result.
constexpr const char* kTwoLanguages = R"(<?xml version="1.0" encoding="UTF-8"?>
<LinkCollection>
  <languages><us/><de/></languages>
  <entry id="home">
    <us><title>Home</title><url>https://example.org/</url></us>
    <de><title>Startseite</title><url>https://example.org/de/</url></de>
  </entry>
  <entry id="notitle"><us><url>https://example.org/x</url></us><de><url>https://example.org/x</url></de></entry>
  <entry id="support">
    <de><title>Hilfe f&#252;r &lt;Ger&#228;te&gt;</title><url>mailto:hilfe@example.org</url></de>
    <us><title>Support</title><url>mailto:support@example.org</url></us>
  </entry>
</LinkCollection>)";

// Besides the choice of language this covers the character references, "&#252;" becoming u00FC,
// and the dropped entry without a title, which does not make the load fail.
TEST(LinkCollection, TakesTheUsersLanguageElseTheFirstListed)
{
    struct Case
    {
        const char* language;
        std::vector<Link> links;
    };
    const Case cases[] = {
        {"de",
         {{"home", u"Startseite", "https://example.org/de/"},
          {"support", u"Hilfe f\u00FCr <Ger\u00E4te>", "mailto:hilfe@example.org"}}},
        {"us", {{"home", u"Home", "https://example.org/"}, {"support", u"Support", "mailto:support@example.org"}}},
        // A language not offered: the first one listed.
        {"fr", {{"home", u"Home", "https://example.org/"}, {"support", u"Support", "mailto:support@example.org"}}},
    };
    for (const Case& c : cases)
    {
        bool read = false;
        EXPECT_EQ(linksOf(kTwoLanguages, c.language, &read), c.links) << c.language;
        EXPECT_TRUE(read) << c.language;
    }
}

// There is no list of languages here, so asking for "de" still gives the "us" block of "one". The
// entry "before" lies outside the collection and is passed over. The entry without an ID ends the
// reading, so "three" is never reached, yet the load counts as complete.
TEST(LinkCollection, WithoutLanguagesTheUsBlocksCountAndAnEntryWithoutIDEndsTheReading)
{
    const char* text = R"(<Links><ignored><entry id="before"><us><title>B</title><url>u</url></us></entry></ignored>
<LinkCollection>
  <entry id="one"><de><title>Eins</title><url>d</url></de><us><title>One</title><url>u1</url></us></entry>
  <entry><us><title>Lost</title><url>u</url></us></entry>
  <entry id="three"><us><title>Three</title><url>u3</url></us></entry>
</LinkCollection></Links>)";
    bool read = false;
    EXPECT_EQ(linksOf(text, "de", &read), (std::vector<Link>{{"one", u"One", "u1"}}));
    EXPECT_TRUE(read);

    ULinkCollection links;
    std::string copy(kTwoLanguages);
    FMemoryStream stream(copy.data(), static_cast<std::int64_t>(copy.size()));
    ASSERT_TRUE(links.load(stream, "us"));
    ASSERT_NE(links.find("support"), nullptr);
    EXPECT_TRUE(links.find("support")->getTitle().equals8("Support"));
    // An entry dropped while loading is as unknown to the lookup as an ID that never occurred.
    EXPECT_EQ(links.find("notitle"), nullptr);
    EXPECT_EQ(links.find("missing"), nullptr);
}

// The text breaks off inside the second entry's tag: the load answers false, but "a" was complete
// by then and stays.
TEST(LinkCollection, ABrokenFileFailsAndKeepsWhatWasRead)
{
    // Starts as the opposite of the expected answer, so a result that was never written would be
    // noticed.
    bool read = true;
    EXPECT_EQ(linksOf("<LinkCollection><entry id=\"a\"><us><title>A</title><url>u</url></us></entry><entry",
                      "us", &read),
              (std::vector<Link>{{"a", u"A", "u"}}));
    EXPECT_FALSE(read);
}
} // namespace
