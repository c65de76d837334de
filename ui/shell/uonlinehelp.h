#pragma once

// UOnlineHelp: the program's manuals. A help map ("help map.txt" in the
// "Help" folder beside the program) lists the help documents ("<manual>")
// and maps topic names to pages in them ("Main Window: main.htm"); F1 in a
// window, the dialogs' help buttons and the help switches show the page of
// a topic (OnlineHelp, onlinehelp.h, which load installs).
//
// A help document is a folder of HTML pages beside the map ("Help/manual/
// main.htm"), or else a compiled help file ("Help/manual.chm"); either is
// handed to the desktop's opener (the browser's, ghtmlbrowser.h), the page
// of the compiled file as the address's anchor. "toc" and "index" show the
// document itself. PDF manuals ("documentation" beside the program) open
// the same way. Documents in the user's language ("manual_de") are taken
// when they exist.
//
// A documentation list (an XML file of "doc" elements with "file", "title"
// and an optional "condition", each with "translation"s by language "id")
// fills the "Documentation" menu (createDocumentationMenu); a document
// with a condition is listed only when the given condition evaluator
// answers 0 for it. Choosing an item opens its file with the desktop's
// opener.
//
// The help map is outside input: a key and a value with its "[n]" prefix
// hold at most 255 characters (longer ones are cut), a ":" inside a value
// ends the reading, and a document number in a page is held to the
// documents that exist.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "files/fnpath.h"
#include "ui/shell/onlinehelp.h"

#include <map>
#include <string>
#include <vector>

class FStream;
class UMenu;

// Decides whether a document of a documentation list that carries a
// condition is listed.
class IDocumentationCondition : public FUnknown
{
public:
    // 0 when the document is listed.
    virtual std::int32_t evaluate(const char* condition) = 0;
};

// One document of the documentation list: its title and file.
class UDocumentationEntry : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UDocumentationEntry, CmObject)

    UDocumentationEntry(const ConstString& title, const FNPath& file) : title(title), file(file) {}
    CmObject* clone() const override { return new UDocumentationEntry(*this); }

    const FString& getTitle() const { return title; }
    const FNPath& getFile() const { return file; }
    void set(const ConstString& newTitle, const FNPath& newFile)
    {
        title.assign(newTitle);
        file = newFile;
    }

private:
    FString title;
    FNPath file;
};

class UOnlineHelp : public CmObject, public OnlineHelp
{
public:
    DECLARE_CLASS_NAMES(UOnlineHelp, CmObject)

    static constexpr std::int32_t kMaxText = 255;

    // The file types of the compiled help documents ("Help File", .chm) and
    // of the PDF manuals ("PDF File", .pdf).
    static const FFileType& helpFileType();
    static const FFileType& pdfFileType();

    UOnlineHelp() = default;
    UOnlineHelp(const UOnlineHelp& other);
    ~UOnlineHelp() override;
    UOnlineHelp& operator=(const UOnlineHelp&) = delete;

    CmObject* clone() const override { return new UOnlineHelp(*this); }

    // Makes the help object when there is none (installing it as the online
    // help) and reads the help map; false when it cannot be opened or the
    // reading stopped at a ":" in a value.
    static bool load();
    // The help object, or null before load.
    static UOnlineHelp* get();
    // Ends the help object (exit; tests).
    static void unload();

    bool showHelp(const char* topic) override;
    // Opens a PDF manual of that name from the folder, or from
    // "documentation" beside the program when null.
    bool openDocumentation(const char16_t* name, const FNPath* folder);

    // Fills the documentation entries from the list file once; false when
    // there are entries already, no file, or it cannot be read (a list that
    // is no well-formed XML leaves no entries).
    bool readDocumentation(const FNPath* file, IDocumentationCondition* evaluator);
    // The same from a stream, its files relative to the folder, with the
    // translations of that two-letter language code (null: the user's
    // interface language).
    bool readDocumentation(FStream& stream, const FNPath& listFolder, IDocumentationCondition* evaluator,
                           const char* languageCode = nullptr);
    // A new "Documentation" menu of the entries (item tag = entry index,
    // receiver this help), or null when there are none. The caller owns it.
    UMenu* createDocumentationMenu(const FNPath* file, IDocumentationCondition* evaluator);
    const std::vector<UDocumentationEntry*>& getDocumentationEntries() const { return entries; }
    // "MenuSelect": opens the file of the entry of that tag; when it cannot,
    // the user is told that the manual was not found. Handled whatever the
    // tag.
    std::int32_t receiveMessage(FMessage* message) override;

    // Reads a help map from the stream; false when it stopped at a ":" in a
    // value (what was read stays).
    bool readHelpMap(FStream& stream);
    // Takes the documents in the user's language (two-letter code; nothing
    // for "us" or an empty one) where such files exist.
    void chooseLanguageVariants(const char* languageCode);
    void setFolder(const FNPath& path) { folder = path; }
    const FNPath& getFolder() const { return folder; }

    const std::vector<FString>& getDocuments() const { return documents; }
    // The page stored for the topic; empty when none.
    String lookUp(const char* topic) const;

private:
    bool openDocument(std::int32_t index, const String& page);

    FNPath folder{FPath::kFolder};
    std::map<std::string, String> helpMap;
    std::vector<FString> documents;
    std::vector<UDocumentationEntry*> entries;
};
