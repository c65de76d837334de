/*
 * Loads a list of titled links from an XML stream, keeping one language's text for each, and looks
 * them up by id. load empties the list and runs a parser whose events LinkCollectionReader turns
 * into entries, pushed straight into the collection's own vector. The reader first settles on a
 * language from the languages block, then gathers id, title and url for each entry. The collection
 * holds one reference to each entry and gives it back in clear.
 */
#include "ui/shell/ulinkcollection.h"

#include "base/fstream.h"
#include "base/sharedref.h"
#include "files/fxmlparser2.h"
#include "files/languagetable.h"
#include "files/xmlhandler.h"

#include <cstring>
#include <string>

namespace
{
const char* attributeOf(const char** attributes, const char* name)
{
    // Names and values alternate and a null ends them; a null array counts as having no
    // attributes.
    for (const char** at = attributes; at && at[0] && at[1]; at += 2)
        if (std::strcmp(at[0], name) == 0)
            return at[1];
    return nullptr;
}

// Reads the collection's events into the list.
class LinkCollectionReader : public XmlHandler
{
public:
    LinkCollectionReader(std::vector<ULinkCollectionEntry*>& entries, std::string userLanguage)
        : entries(entries), userLanguage(std::move(userLanguage))
    {
    }

    void startElement(IXmlParser* parser, const char* name, const char** attributes) override
    {
        const std::string element(name);
        if (!inCollection)
        {
            // Everything before the LinkCollection start is ignored, so it need not be the root
            // element.
            inCollection = element == "LinkCollection";
            return;
        }
        if (element == "languages")
        {
            inLanguages = true;
            return;
        }
        if (inLanguages)
        {
            // The first listed language is the fallback and the user's own replaces it. With us,
            // de, fr listed, a user language of de gives us, then de, and fr changes nothing; a
            // user language of es stays at us.
            if (element == userLanguage || chosen.empty())
                chosen = element;
            return;
        }
        if (element == "entry")
        {
            if (chosen.empty())
                chosen = "us";
            const char* id = attributeOf(attributes, "id");
            if (!id)
            {
                // An entry without an id ends the whole reading; the entries before it are kept
                // and load still answers true.
                finish(parser);
                return;
            }
            entryID = id;
            title.clear();
            url.clear();
            return;
        }
        if (languageDepth == 0 && element == chosen && !entryID.empty())
        {
            languageDepth = 1;
            return;
        }
        if (languageDepth > 0)
        {
            // Inside the block a title start raises the depth from 1 to 2 and its end returns it
            // to 1; the block's own end gives 0. A child of another name sets field to null, so
            // its text is dropped.
            ++languageDepth;
            field = element == "title" ? &title : element == "url" ? &url : nullptr;
            if (field)
                field->clear();
        }
    }

    void endElement(IXmlParser* parser, const char* name) override
    {
        if (!inCollection)
            return;
        const std::string element(name);
        field = nullptr;
        if (languageDepth > 0)
        {
            --languageDepth;
            return;
        }
        if (element == "languages")
            inLanguages = false;
        else if (element == "entry")
        {
            // An entry lacking a title or url in the chosen language is left out; no other
            // language is tried for it.
            if (!entryID.empty() && !title.empty() && !url.empty())
            {
                String wideTitle, wideUrl;
                wideTitle.fromUtf8(title.c_str());
                wideUrl.fromUtf8(url.c_str());
                entries.push_back(new ULinkCollectionEntry(entryID.c_str(), wideTitle.text16(), wideUrl.text16()));
            }
            entryID.clear();
            title.clear();
            url.clear();
        }
        else if (element == "LinkCollection")
            finish(parser);
    }

    // Expat may hand one stretch of text over in several pieces.
    void characterData(IXmlParser*, const char* text, std::int32_t length) override
    {
        if (field && length > 0)
            field->append(text, static_cast<std::size_t>(length));
    }

    // Whether the reading ended where the collection says it ends.
    bool isFinished() const { return finished; }

private:
    void finish(IXmlParser* parser)
    {
        finished = true;
        parser->stop();
    }

    std::vector<ULinkCollectionEntry*>& entries;
    const std::string userLanguage;
    std::string chosen;
    bool inCollection = false;
    bool inLanguages = false;
    // Levels inside the chosen language's block of an entry (0 outside).
    std::int32_t languageDepth = 0;
    std::string entryID;
    std::string title;
    std::string url;
    std::string* field = nullptr;
    bool finished = false;
};
} // namespace

ULinkCollectionEntry::ULinkCollectionEntry(const char* id, const char16_t* title, const char16_t* url)
    : id(id ? id : ""), title(title ? title : u""), url(url ? url : u"")
{
}

ULinkCollection::ULinkCollection(const ULinkCollection& other) : CmObject(other)
{
    // Entries are cloned rather than shared, so each collection releases its own.
    for (ULinkCollectionEntry* entry : other.entries)
        entries.push_back(static_cast<ULinkCollectionEntry*>(entry->clone()));
}

ULinkCollection::~ULinkCollection()
{
    clear();
}

void ULinkCollection::clear()
{
    for (ULinkCollectionEntry* entry : entries)
        entry->release();
    entries.clear();
}

bool ULinkCollection::load(FStream& stream, const char* languageCode)
{
    clear();
    std::string language;
    if (languageCode)
        language = languageCode;
    else if (const char* code = LanguageTable::code(LanguageTable::instance().uiLanguageIndex()))
        language = code;
    SharedRef<LinkCollectionReader> reader(new LinkCollectionReader(entries, language));
    SharedRef<FXmlParser2> parser(new FXmlParser2(reader));
    if (!parser->isValid())
        return false;
    const bool parsed = parser->parse(&stream);
    // finish stops the parser early, so the flag counts as success whatever parse answers. On
    // false, entries read before the failure remain in the list.
    return parsed || reader->isFinished();
}

ULinkCollectionEntry* ULinkCollection::find(const char* id) const
{
    // With duplicate ids the first in list order wins; a null id matches nothing.
    for (ULinkCollectionEntry* entry : entries)
        if (id && entry->getID().equals8(id))
            return entry;
    return nullptr;
}
