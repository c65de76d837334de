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
// The help map is outside input: a key and a value with its "[n]" prefix
// hold at most 255 characters (longer ones are cut), a ":" inside a value
// ends the reading, and a document number in a page is held to the
// documents that exist.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "files/fnpath.h"
#include "ui/shell/onlinehelp.h"

#include <map>
#include <string>
#include <vector>

class FStream;

class UOnlineHelp : public CmObject, public OnlineHelp
{
public:
    DECLARE_CLASS_NAMES(UOnlineHelp, CmObject)

    static constexpr std::int32_t kMaxText = 255;

    UOnlineHelp() = default;
    UOnlineHelp(const UOnlineHelp& other) = default;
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
};
