/*
 * Opens web addresses, mail links and local files through the Windows shell, using the opener
 * named in the settings. mailTo builds a link and hands it to openUrl, which offers it to the URL
 * handler before the shell; openFile goes to the shell directly. The post methods send the same
 * requests through the messenger, and receiveMessage carries them out later. One browser is shared
 * as the current one, made and ended by the two one-time procedures.
 */
#include "ui/shell/ghtmlbrowser.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "platform/win32/shell32exec.h"

#include <string>

namespace
{
const TranslatedText missingFileText(
    "The file %s could not be found.\nYou may want to check your installation...");

GHTMLBrowser* current = nullptr;

bool makeCurrentBrowser()
{
    if (FDefaults* group = FDefaultPool::instance().getDefaults(GHTMLBrowser::kSettingsGroup, 0, true))
        group->setWideStringIfMissing(GHTMLBrowser::kOpenerKey, GHTMLBrowser::kDefaultOpener);
    // A browser that was set earlier is kept.
    if (!current)
        GHTMLBrowser::setCurrent(new GHTMLBrowser(3));
    return true;
}
OneTimeProcedure makeBrowserProcedure(true, makeCurrentBrowser, "GHTMLBrowser", 50);

bool endCurrentBrowser()
{
    GHTMLBrowser::setCurrent(nullptr);
    return true;
}
OneTimeProcedure endBrowserProcedure(false, endCurrentBrowser, "GHTMLBrowser", 50);

// Percent-escapes what a mail link's subject or body may not hold as is.
std::u16string escapeQueryText(const char16_t* text)
{
    static const char16_t* const hex = u"0123456789ABCDEF";
    std::u16string escaped;
    for (const char16_t* c = text; *c; ++c)
    {
        const char16_t ch = *c;
        const bool plain = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                           ch == u'-' || ch == u'.' || ch == u'_' || ch == u'~';
        // Characters above 0x7F pass unchanged, so two hex digits are enough for the rest. "&" is
        // 0x26 and becomes "%26"; left as it is, it would end the subject and begin another field
        // of the link.
        if (plain || ch > 0x7F)
            escaped += ch;
        else
        {
            escaped += u'%';
            escaped += hex[(ch >> 4) & 0xF];
            escaped += hex[ch & 0xF];
        }
    }
    return escaped;
}

std::u16string textOf(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}
} // namespace

GHTMLBrowser::GHTMLBrowser(std::int32_t browserKind) : kind(browserKind) {}

GHTMLBrowser::~GHTMLBrowser()
{
    // Posted requests name this object as their receiver and must not outlive it. The casts take
    // the same route as in post, so that cancel gets the very pointer the messages were posted
    // with.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FUnknown*>(static_cast<IDependent*>(this)));
}

GHTMLBrowser* GHTMLBrowser::getCurrent()
{
    return current;
}

void GHTMLBrowser::setCurrent(GHTMLBrowser* browser)
{
    // The new browser is in place before the old one is released, so getCurrent does not return a
    // dying object. The reference passed in is taken over, and passing null just gives up the old
    // one.
    GHTMLBrowser* old = current;
    current = browser;
    if (old)
        old->release();
}

String GHTMLBrowser::getOpener()
{
    FDefaults* group = FDefaultPool::instance().getDefaults(kSettingsGroup, 0, false);
    // An opener stored as empty text counts as missing. The setting is read at each opening, so a
    // change applies from the next one.
    const char16_t* opener = group ? group->getWideString(kOpenerKey) : nullptr;
    return String(opener && *opener ? opener : kDefaultOpener);
}

bool GHTMLBrowser::openUrl(const char16_t* url)
{
    if (!url || !*url)
        return false;
    // A handler that answers false has declined, and the address goes on to the shell.
    if (urlHandler && urlHandler->openUrl(url))
        return true;
    const String opener = getOpener();
    return ShellOpenUrlW(opener.text16(), url) != FALSE;
}

bool GHTMLBrowser::mailTo(const char16_t* address, const char16_t* subject, const char16_t* body)
{
    std::u16string text;
    const std::u16string given = textOf(address);
    // An address that already holds "mailto:" is not given a second one. Subject and body are
    // joined to it escaped, the address as given: subject "Q&A" and body "Hi" add
    // "?subject=Q%26A&body=Hi".
    if (given.find(u"mailto:") == std::u16string::npos)
        text = u"mailto:";
    text += given;
    if (subject || body)
        text += u'?';
    if (subject)
        text += u"subject=" + escapeQueryText(subject);
    if (body)
    {
        if (subject)
            text += u'&';
        text += u"body=" + escapeQueryText(body);
    }
    return openUrl(text.c_str());
}

bool GHTMLBrowser::openFile(const FNPath& file, const char16_t* anchor)
{
    FNPath path(file);
    char16_t native[FNPath::kNativeSize] = {};
    path.toNative(native);
    // Checked before the shell is called, so that the user is told which file is missing. An empty
    // anchor is passed on as null, the same as none.
    if (!FNFileSystem::instance()->exists(&path))
    {
        String text;
        text.printChecked(missingFileText.text(), String(native));
        showAlert(text, AlertKind::Warning);
        return false;
    }
    const String opener = getOpener();
    return ShellOpenDocumentAtW(opener.text16(), native, anchor && *anchor ? anchor : nullptr) != FALSE;
}

void GHTMLBrowser::post(const char* name, const char16_t* address)
{
    FMessenger* messenger = FMessenger::instance();
    // A null address posts nothing. An empty one is posted, but receiveMessage does not open it.
    if (!messenger || !address)
        return;
    auto* message = new FMessage(name);
    message->setString("address", address);
    messenger->post(static_cast<FUnknown*>(static_cast<IDependent*>(this)), message);
}

void GHTMLBrowser::postOpenUrl(const char16_t* url)
{
    post("openURL", url);
}

void GHTMLBrowser::postMailTo(const char16_t* address)
{
    post("mailTo", address);
}

std::int32_t GHTMLBrowser::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool open = message->isNamed("openURL");
    if (!open && !message->isNamed("mailTo"))
        return 0;
    const char16_t* address = message->getString("address");
    if (address && *address)
    {
        if (open)
            openUrl(address);
        else
            mailTo(address);
    }
    // Tells that the message was one of the two known names, not that something was opened; the
    // results of openUrl and mailTo are not passed on.
    return 1;
}

bool isUrlText(const char16_t* text)
{
    const std::u16string all = textOf(text);
    const std::size_t colon = all.find(u':');
    const std::size_t slash = all.find(u'/');
    if (all.empty() || colon == std::u16string::npos || slash == std::u16string::npos)
        return false;
    const std::u16string scheme = all.substr(0, colon);
    const std::u16string rest = slash + 2 <= all.size() ? all.substr(slash + 2) : std::u16string();
    const std::size_t dot = rest.rfind(u'.');
    const std::u16string last = dot == std::u16string::npos ? rest : rest.substr(dot + 1);
    return !scheme.empty() && !rest.empty() && !last.empty();
}

bool isMailAddressText(const char16_t* text)
{
    const std::u16string all = textOf(text);
    // The first "@" divides the text and both sides must hold something. As in isUrlText, a domain
    // without a dot passes and one that ends in a dot does not: "a@b" is accepted, "a@b." refused.
    const std::size_t at = all.find(u'@');
    if (all.empty() || at == std::u16string::npos)
        return false;
    const std::u16string user = all.substr(0, at);
    const std::u16string domain = all.substr(at + 1);
    const std::size_t dot = domain.rfind(u'.');
    const std::u16string last = dot == std::u16string::npos ? domain : domain.substr(dot + 1);
    return !user.empty() && !domain.empty() && !last.empty();
}
