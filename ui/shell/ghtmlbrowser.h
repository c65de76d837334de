#pragma once

// GHTMLBrowser: opens web addresses, mail addresses and local HTML files
// with the desktop's programs. Every address goes to the opener, a program
// named by the setting "Opener" of the defaults group "GHTMLBrowser"
// ("xdg-open" unless the user set another), which gets the address as its
// one argument: no command interpreter sees it. Only web ("http://",
// "https://"), mail ("mailto:") and file addresses are opened.
//
// The current browser (getCurrent) is made at start-up and ended at exit;
// link views (ulinkview.h) and the other users ask it to open their
// addresses. Its post functions defer the work to the next idle turn, so
// that a click's handling ends before a program starts.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FNPath;

// Gets every address before the opener; true when it took it.
class UrlHandler
{
public:
    virtual ~UrlHandler() = default;
    virtual bool openUrl(const char16_t* url) = 0;
};

class GHTMLBrowser : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GHTMLBrowser, CmObject)

    static constexpr const char* kSettingsGroup = "GHTMLBrowser";
    static constexpr const char* kOpenerKey = "Opener";
    static constexpr const char16_t* kDefaultOpener = u"xdg-open";

    explicit GHTMLBrowser(std::int32_t kind = 0);
    GHTMLBrowser(const GHTMLBrowser& other) = default;
    ~GHTMLBrowser() override;
    GHTMLBrowser& operator=(const GHTMLBrowser&) = delete;

    CmObject* clone() const override { return new GHTMLBrowser(*this); }
    // "openURL" and "mailTo" with "address": 1; others 0.
    std::int32_t receiveMessage(FMessage* message) override;

    static GHTMLBrowser* getCurrent();
    // Takes over the caller's reference; the previous one is released.
    static void setCurrent(GHTMLBrowser* browser);

    bool openUrl(const char16_t* url);
    // "mailto:" (unless the address holds it), the address, then
    // "?subject=..." and "body=..." when given, each escaped.
    bool mailTo(const char16_t* address, const char16_t* subject = nullptr, const char16_t* body = nullptr);
    // Tells the user when the file is missing.
    bool openFile(const FNPath& file, const char16_t* anchor = nullptr);
    void postOpenUrl(const char16_t* url);
    void postMailTo(const char16_t* address);
    // Not owned.
    void setUrlHandler(UrlHandler* handler) { urlHandler = handler; }

    std::int32_t getKind() const { return kind; }
    // The opener program of the setting.
    static String getOpener();

private:
    void post(const char* name, const char16_t* address);

    std::int32_t kind = 0;
    UrlHandler* urlHandler = nullptr;
};

// Looks like a web address: a scheme before ":", a rest after the first "/"
// and one more character, and a last part after the rest's last ".".
bool isUrlText(const char16_t* text);
// Looks like a mail address: a user before the first "@", a domain after
// it and a last part after the domain's last ".".
bool isMailAddressText(const char16_t* text);
