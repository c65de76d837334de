/*
 * Turns topic names into manual pages and hands the files to the desktop's opener. load creates
 * the single help object, reads the map into a topic table plus a document list, and then swaps in
 * language variants; showHelp looks a topic up there and openDocument finds the file. A separate
 * path parses an XML list into entries, builds a menu whose tags are entry indexes, and opens the
 * chosen entry when the menu's message comes back. The page prefixes and the menu tags are both
 * plain positions, so the order of documents and entries must stay as it was read.
 */
#include "ui/shell/uonlinehelp.h"

#include "base/fmessage.h"
#include "base/fstream.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fxmlparser2.h"
#include "files/languagetable.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "files/xmlhandler.h"
#include "platform/win32/shell32exec.h"
#include "ui/shell/ghtmlbrowser.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenu.h"
#include "ui/values/ukeycode.h"

#include <cstdlib>
#include <cstring>

namespace
{
const TranslatedText manualMissingText("Could not find the manual !\n");
const TranslatedText viewerMissingText("Could not find Acrobat Reader. Help can not be displayed.");

// Holds the one reference taken by load and given back by unload.
UOnlineHelp* theHelp = nullptr;

bool endHelp()
{
    UOnlineHelp::unload();
    return true;
}
OneTimeProcedure endHelpProcedure(false, endHelp, "UOnlineHelp", 50);

constexpr char kEnd = 0;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Appends the character unless the text is full.
void appendBounded(std::string& text, char c)
{
    if (text.size() < static_cast<std::size_t>(UOnlineHelp::kMaxText))
        text += c;
}

// A page of the help map names a file inside its document: no way out of
// the help folder.
bool isInsideDocument(const std::string& page)
{
    // The test for ".." applies anywhere in the text, so even "a..b.htm" is refused, and the colon
    // test covers drive letters. Separators further in are allowed, as in "sub/page.htm".
    return !page.empty() && page.find("..") == std::string::npos && page.find(':') == std::string::npos &&
           page[0] != '/' && page[0] != '\\';
}

// The user's interface language as its two-letter code; empty when none.
std::string interfaceLanguage()
{
    const char* code = LanguageTable::code(LanguageTable::instance().uiLanguageIndex());
    return code ? code : "";
}

bool pathExists(const FNPath& path)
{
    // exists takes a pointer to a path that is not const, hence the copy.
    FNPath copy(path);
    return FNFileSystem::instance()->exists(&copy);
}

String nativeOf(const FNPath& path)
{
    char16_t native[FNPath::kNativeSize] = {};
    path.toNative(native);
    return String(native);
}

// The file of that name and type in the folder, the type's extension added.
FNPath fileIn(const FNPath& folder, const String& name, const FFileType& type)
{
    FNPath file(name, folder, FPath::kFile);
    file.setFileType(type);
    file.addExtension(false);
    return file;
}
const char* attributeOf(const char** attributes, const char* name)
{
    // The list alternates names and values and ends with a null, so the loop steps by two and
    // stops at an incomplete pair.
    for (const char** at = attributes; at && at[0] && at[1]; at += 2)
        if (std::strcmp(at[0], name) == 0)
            return at[1];
    return nullptr;
}

bool isEmptyText(const char* text)
{
    return !text || !*text;
}

// Reads a documentation list: one entry per listed "doc", its title and
// file replaced by those of the "translation" in the user's language whose
// file exists.
class DocumentationReader : public XmlHandler
{
public:
    DocumentationReader(std::vector<UDocumentationEntry*>& entries, const FNPath& folder,
                        IDocumentationCondition* evaluator, std::string language)
        : entries(entries), folder(folder), evaluator(evaluator), language(std::move(language))
    {
    }
    ~DocumentationReader() override
    {
        // An entry is still pending here when parsing stopped inside a "doc" element; it never
        // reached the list, so the reader has to release it.
        if (pending)
            pending->release();
    }

    // A "doc" opens a pending entry and a matching "translation" inside it overwrites that entry.
    // A "doc" lacking a title or file is not skipped, so a translation may still supply the entry.
    void startElement(IXmlParser*, const char* name, const char** attributes) override
    {
        const std::string element(name);
        const char* file = attributeOf(attributes, "file");
        const char* title = attributeOf(attributes, "title");
        if (element == "doc")
        {
            skipping = false;
            const char* condition = attributeOf(attributes, "condition");
            // A condition with no evaluator to judge it leaves the document out, just as a nonzero
            // answer does.
            if (condition && (!evaluator || evaluator->evaluate(condition) != 0))
            {
                // Stays set until the element ends, so that the translations of a left-out
                // document cannot create an entry after all.
                skipping = true;
                return;
            }
            if (!isEmptyText(file) && !isEmptyText(title))
                take(title, file);
            return;
        }
        if (element != "translation" || skipping)
            return;
        const char* id = attributeOf(attributes, "id");
        if (!id || language != id || isEmptyText(file) || isEmptyText(title))
            return;
        // Only a translation is checked for its file; the entry from "doc" is listed even if its
        // file is absent, and that shows when it is chosen.
        if (pathExists(fileOf(file)))
            take(title, file);
    }

    void endElement(IXmlParser*, const char* name) override
    {
        if (std::strcmp(name, "doc") != 0)
            return;
        skipping = false;
        // The reference moves from the reader to the list. Clearing pending afterwards keeps the
        // destructor from releasing the entry a second time.
        if (pending)
            entries.push_back(pending);
        pending = nullptr;
    }

private:
    FNPath fileOf(const char* file) const
    {
        String name;
        name.fromUtf8(file);
        return FNPath(name, folder, FPath::kFile);
    }
    void take(const char* title, const char* file)
    {
        String text;
        text.fromUtf8(title);
        // The first call for a document creates the entry and later ones replace its contents, so
        // the last matching translation wins.
        if (pending)
            pending->set(text, fileOf(file));
        else
            pending = new UDocumentationEntry(text, fileOf(file));
    }

    std::vector<UDocumentationEntry*>& entries;
    const FNPath folder;
    IDocumentationCondition* evaluator;
    const std::string language;
    UDocumentationEntry* pending = nullptr;
    bool skipping = false;
};
} // namespace

UOnlineHelp::UOnlineHelp(const UOnlineHelp& other)
    : CmObject(other), OnlineHelp(other), folder(other.folder), helpMap(other.helpMap), documents(other.documents)
{
    // Each help object releases its entries in its destructor, so a copy needs clones of its own
    // instead of the same pointers.
    for (UDocumentationEntry* entry : other.entries)
        entries.push_back(static_cast<UDocumentationEntry*>(entry->clone()));
}

UOnlineHelp::~UOnlineHelp()
{
    for (UDocumentationEntry* entry : entries)
        entry->release();
}

bool UOnlineHelp::load()
{
    // The object is created and installed before the map is opened. When that fails, help requests
    // still reach showHelp, which reports the missing manual.
    if (!theHelp)
    {
        theHelp = new UOnlineHelp;
        OnlineHelp::install(theHelp);
    }
    const FNPath* applicationFolder = getApplicationFolder();
    if (!applicationFolder)
        return false;
    FNPath helpFolder(String(u"Help"), *applicationFolder, FPath::kFolder);
    FNPath mapFile(String(u"help map.txt"), helpFolder, FPath::kFile);
    SharedRef<FStream> stream(
        FNFileSystem::instance()->openStream(&mapFile, FFileStream::kRead | FFileStream::kShareRead, nullptr));
    if (!stream)
        return false;
    // The old map is dropped only once the new stream is open, so a failed reload keeps what was
    // there. The folder must be set before the language variants are chosen, since they are looked
    // up in it.
    theHelp->folder = helpFolder;
    theHelp->helpMap.clear();
    theHelp->documents.clear();
    const bool complete = theHelp->readHelpMap(*stream);
    // This runs even if reading stopped early, because the documents read up to then stay in use.
    theHelp->chooseLanguageVariants(interfaceLanguage().c_str());
    return complete;
}

UOnlineHelp* UOnlineHelp::get()
{
    return theHelp;
}

void UOnlineHelp::unload()
{
    if (!theHelp)
        return;
    // The object is uninstalled and the global cleared before the release, so neither leads to an
    // object that is being destroyed.
    OnlineHelp::install(nullptr);
    UOnlineHelp* help = theHelp;
    theHelp = nullptr;
    help->release();
}

// Reads the map one character at a time through a small state machine. After "<manual>" as the
// first document, the line "Main Window: main.htm" is stored under "Main Window" as "[0]main.htm",
// the bracketed number telling showHelp which document holds the page.
bool UOnlineHelp::readHelpMap(FStream& stream)
{
    enum class State
    {
        Start,
        Key,
        ValueStart,
        Value,
        Comment
    };
    State state = State::Start;
    std::string key;
    std::string value;
    std::string prefix;
    std::int32_t pendingSpaces = 0;
    bool namesDocument = false;

    char buffer[4096];
    std::int64_t filled = 0;
    std::int64_t at = 0;
    bool ended = false;
    // The next byte; the end of the stream reads as 0, once.
    auto next = [&]() -> char
    {
        if (at == filled)
        {
            filled = stream.readRaw(buffer, sizeof buffer);
            at = 0;
            // A read error counts as the end of the stream. The zero returned here still passes
            // through the state machine once, which stores a last line that has no line break.
            if (filled <= 0)
            {
                filled = 0;
                ended = true;
                return kEnd;
            }
        }
        return buffer[at++];
    };
    // Spaces are only counted until another character follows. Inner spaces are thus kept and
    // trailing ones dropped: "Main Window :" yields the key "Main Window".
    auto writePending = [&](std::string& text)
    {
        for (; pendingSpaces > 0; --pendingSpaces)
            appendBounded(text, ' ');
    };

    while (!ended)
    {
        const char c = next();
        switch (state)
        {
        case State::Start:
            if (c == kEnd || isLineEnd(c) || c == ' ')
                break;
            key.clear();
            pendingSpaces = 0;
            namesDocument = false;
            if (c == '/')
            {
                // One slash alone does not make a comment, so the character after it is read as
                // well; if it is no slash, both begin the key.
                const char second = next();
                if (second == kEnd)
                    return true;
                if (second == '/')
                {
                    state = State::Comment;
                    break;
                }
                key = {c, second};
            }
            else if (c == '<')
                namesDocument = true;
            else
                key = c;
            state = State::Key;
            break;
        case State::Key:
            // A line that ends before a colon is dropped without an error. A ">" closes a document
            // name only if the line's text began with "<"; otherwise it is part of the key.
            if (c == ' ')
                ++pendingSpaces;
            else if (c == kEnd || isLineEnd(c))
                state = State::Start;
            else if (c == '>' && namesDocument)
            {
                // The size is taken before the document is added, so it equals the new document's
                // index. The prefix then applies to all following topics until the next document
                // name.
                prefix = "[" + std::to_string(documents.size()) + "]";
                documents.emplace_back(key.c_str());
                state = State::Start;
            }
            else if (c == ':')
                state = State::ValueStart;
            else
            {
                writePending(key);
                appendBounded(key, c);
            }
            break;
        case State::ValueStart:
            if (c == ' ')
                break;
            // A topic with nothing after its colon is not stored, so showHelp treats it as
            // unknown.
            if (c == kEnd || isLineEnd(c))
                state = State::Start;
            else
            {
                value = prefix;
                appendBounded(value, c);
                pendingSpaces = 0;
                state = State::Value;
            }
            break;
        case State::Value:
            // A colon in the value gives up the whole reading, and the topic on this line is lost
            // with it.
            if (c == ' ')
                ++pendingSpaces;
            else if (c == ':')
                return false;
            else if (c == kEnd || isLineEnd(c))
            {
                // The key can be empty when a line starts with "<:", since the "<" is not kept. A
                // topic that occurs again replaces the earlier page.
                if (!key.empty() && !value.empty())
                    helpMap[key] = String(value.c_str());
                state = State::Start;
            }
            else
            {
                writePending(value);
                appendBounded(value, c);
            }
            break;
        case State::Comment:
            if (isLineEnd(c))
                state = State::Start;
            break;
        }
    }
    return true;
}

void UOnlineHelp::chooseLanguageVariants(const char* languageCode)
{
    if (!languageCode || !*languageCode || std::string(languageCode) == "us")
        return;
    // Names are replaced in place, so the numbers in the stored pages keep pointing at the right
    // document. With "de", "manual" becomes "manual_de" if either a compiled file or a folder of
    // that name exists. A second call on the same list would look for "manual_de_de"; load
    // rebuilds the list first.
    for (FString& document : documents)
    {
        String variant(document);
        variant.append16(u"_");
        variant.append8(languageCode);
        if (pathExists(fileIn(folder, variant, helpFileType())) ||
            pathExists(FNPath(variant, folder, FPath::kFolder)))
            document = variant;
    }
}

const FFileType& UOnlineHelp::helpFileType()
{
    static const FFileType type(u"Help File", u"chm ", u"chm", u"chm", u"chm");
    return type;
}

const FFileType& UOnlineHelp::pdfFileType()
{
    static const FFileType type(u"PDF File", u"PDF ", u"pdf", u"pdf", u"pdf");
    return type;
}

String UOnlineHelp::lookUp(const char* topic) const
{
    auto found = helpMap.find(topic ? topic : "");
    return found == helpMap.end() ? String() : found->second;
}

bool UOnlineHelp::showHelp(const char* topic)
{
    if (!topic)
        return false;
    UController* controller = UController::get();
    constexpr std::int32_t allModifiers = UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kControl;
    // With Shift, Alt and Control all held down, the topic's name is shown instead of its page,
    // which tells which key the map needs.
    if (controller && (controller->getModifiers() & allModifiers) == allModifiers)
    {
        showAlert(String(topic), AlertKind::Information);
        return true;
    }
    // Past this point there is at least one document, which the fallback to document 0 and the
    // clamping below rely on.
    if (documents.empty())
    {
        showAlert(String(manualMissingText.text()), AlertKind::Warning);
        return false;
    }
    auto found = helpMap.find(topic);
    if (found == helpMap.end())
    {
        // These two names work without a map entry and open the first document with no page. Other
        // unknown topics answer false without an alert.
        const std::string name(topic);
        return (name == "toc" || name == "index") && openDocument(0, String());
    }
    std::string page = String(found->second).text8();
    std::int32_t index = 0;
    const std::size_t close = page.find(']');
    // "[1]main.htm" splits into document 1 and page "main.htm". A page stored before any document
    // name has no prefix and belongs to document 0.
    if (!page.empty() && page[0] == '[' && close != std::string::npos)
    {
        index = static_cast<std::int32_t>(std::atol(page.substr(1, close - 1).c_str()));
        // With two documents, a number of 7 becomes 1 and a negative one 0, which keeps the index
        // valid for openDocument; text that is no number reads as 0.
        index = std::max(0, std::min(index, static_cast<std::int32_t>(documents.size()) - 1));
        page.erase(0, close + 1);
    }
    return isInsideDocument(page) && openDocument(index, String(page.c_str()));
}

bool UOnlineHelp::openDocument(std::int32_t index, const String& page)
{
    // The index is not checked here; the caller must pass one that exists.
    const FString& document = documents[static_cast<std::size_t>(index)];
    const String opener = GHTMLBrowser::getOpener();
    std::string file = String(page).text8();
    std::string anchor;
    const std::size_t hash = file.find('#');
    // "main.htm#top" becomes the file "main.htm" and the anchor "top", because the file must be
    // tested on disk without its anchor.
    if (hash != std::string::npos)
    {
        anchor = file.substr(hash + 1);
        file.erase(hash);
    }
    // A folder of pages: the page itself, or the folder's first page.
    FNPath pages(document, folder, FPath::kFolder);
    // A folder takes precedence over a compiled file of the same name. Once it exists, a missing
    // page in it answers false and the compiled file is not tried.
    if (pathExists(pages))
    {
        FNPath target(String(file.empty() ? "index.htm" : file.c_str()), pages, FPath::kFile);
        const String anchorText(anchor.c_str());
        return pathExists(target) &&
               ShellOpenDocumentAtW(opener.text16(), nativeOf(target).text16(),
                                    anchor.empty() ? nullptr : anchorText.text16()) != FALSE;
    }
    const FNPath compiled = fileIn(folder, document, helpFileType());
    if (!pathExists(compiled))
    {
        showAlert(String(manualMissingText.text()), AlertKind::Warning);
        return false;
    }
    // A compiled file gets the whole page text, including any "#" part, since the page lies inside
    // the file and cannot be tested on disk.
    return ShellOpenDocumentAtW(opener.text16(), nativeOf(compiled).text16(),
                                page.isEmpty() ? nullptr : page.text16()) != FALSE;
}

bool UOnlineHelp::openDocumentation(const char16_t* name, const FNPath* given)
{
    if (!name || !*name)
        return false;
    FNPath documentation(FPath::kFolder);
    if (given)
        documentation = *given;
    else if (const FNPath* applicationFolder = getApplicationFolder())
        documentation = FNPath(String(u"documentation"), *applicationFolder, FPath::kFolder);
    const std::string code = interfaceLanguage();
    FNPath file;
    bool found = false;
    // The localized manual is tried first, such as "guide_de" for "guide", and the plain name
    // serves as fallback when that file is absent.
    if (!code.empty() && code != "us")
    {
        String localized(name);
        localized.append16(u"_");
        localized.append8(code.c_str());
        file = fileIn(documentation, localized, pdfFileType());
        found = pathExists(file);
    }
    if (!found)
    {
        file = fileIn(documentation, String(name), pdfFileType());
        found = pathExists(file);
    }
    if (!found)
    {
        String text(manualMissingText.text());
        // The path shown is the last one tried, so it is the plain name and not the localized one.
        // The message text ends in a line break, which puts the path on a line of its own.
        text.append(nativeOf(file));
        showAlert(text, AlertKind::Warning);
        return false;
    }
    const String opener = GHTMLBrowser::getOpener();
    if (ShellOpenDocumentW(opener.text16(), nativeOf(file).text16()))
        return true;
    // The file was found above, so a failure to open it is put down to the viewer.
    showAlert(String(viewerMissingText.text()), AlertKind::Warning);
    return false;
}

bool UOnlineHelp::readDocumentation(const FNPath* file, IDocumentationCondition* evaluator)
{
    if (!entries.empty() || !file)
        return false;
    FNPath path(*file);
    SharedRef<FStream> stream(
        FNFileSystem::instance()->openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr));
    if (!stream)
        return false;
    FNPath listFolder(path);
    // Going up one level turns the path of the list into its folder, against which the file names
    // in the list are resolved.
    static_cast<void>(listFolder.ascend());
    return readDocumentation(*stream, listFolder, evaluator);
}

bool UOnlineHelp::readDocumentation(FStream& stream, const FNPath& listFolder, IDocumentationCondition* evaluator,
                                    const char* languageCode)
{
    if (!entries.empty())
        return false;
    // The reader appends straight to the member list while parsing, so entries can already be
    // there when the parse fails.
    SharedRef<DocumentationReader> reader(new DocumentationReader(
        entries, listFolder, evaluator, languageCode ? std::string(languageCode) : interfaceLanguage()));
    SharedRef<FXmlParser2> parser(new FXmlParser2(reader));
    if (parser->isValid() && parser->parse(&stream))
        return true;
    // Removes what a broken list left behind. The list must end up empty, or the check at the top
    // would refuse every later attempt.
    for (UDocumentationEntry* entry : entries)
        entry->release();
    entries.clear();
    return false;
}

UMenu* UOnlineHelp::createDocumentationMenu(const FNPath* file, IDocumentationCondition* evaluator)
{
    static const TranslatedText documentationText("Documentation");
    // The result is ignored because false also means that the entries were read earlier; a second
    // call then builds another menu from them.
    static_cast<void>(readDocumentation(file, evaluator));
    if (entries.empty())
        return nullptr;
    auto* menu = new UMenu(documentationText.text(), 0, nullptr);
    // The tag is the position in the entries, which receiveMessage uses to find the file again.
    for (std::size_t i = 0; i < entries.size(); ++i)
        menu->addItem(entries[i]->getTitle().text16(), static_cast<std::int32_t>(i), this);
    return menu;
}

std::int32_t UOnlineHelp::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("MenuSelect"))
        return CmObject::receiveMessage(message);
    const auto tag = message->getInt("Tag");
    // A tag outside the entries opens nothing but still counts as handled, so the base class does
    // not see the message.
    if (tag < 0 || tag >= static_cast<std::int64_t>(entries.size()))
        return 1;
    const FNPath& file = entries[static_cast<std::size_t>(tag)]->getFile();
    const String opener = GHTMLBrowser::getOpener();
    // The file is tested first, so the opener is not called for a missing one; both failures end
    // in the same alert.
    if (!pathExists(file) || !ShellOpenDocumentW(opener.text16(), nativeOf(file).text16()))
        showAlert(String(manualMissingText.text()), AlertKind::Warning);
    return 1;
}
