/*
 * Splits a URL into protocol, host, port, file, user and password, and presents it as an FPath.
 * Those parts are the data; updatePath derives the path's directory, name and type from them, so
 * code that changes protocol, host, port or file has to call it afterwards. Text comes in through
 * setUrlText and goes out through toText, while descend and ascend walk the tree by editing the
 * file part. A protocol handler is created on first need by findHandler and belongs to one URL
 * object. UrlFace offers the same operations to components through IUrl.
 */
#include "files/furl.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/onetimeprocedure.h"
#include "files/fattributes.h"
#include "files/furlfilehandler.h"
#include "files/furlhandler.h"
#include "files/urlescape.h"

// Version 1 records carry user and password.
MetaClass FUrl::metaClassRecord("FUrl", createObject<FUrl>, nullptr, &FPath::metaClassRecord, 1);

namespace
{

// Components know the class only by the ID of IUrl.
FUnknown* createByClassID()
{
    return (new FUrl)->asUrlInterface();
}
MetaClass classIDRecord(nullptr, createByClassID, &IUrl::iid);

FUrlHandler* createFileHandler(FUrl* url)
{
    return new FUrlFileHandler(url);
}

bool registerFileHandler()
{
    return FUrlHandler::registerHandler("file", 0, createFileHandler);
}
OneTimeProcedure fileHandlerProcedure(true, registerFileHandler, "FUrlFileHandler", 50);

bool isFileProtocol(const ConstString& protocol)
{
    return protocol.equals8("file");
}

bool endsWithSlash(const ConstString& text)
{
    return text.length() > 0 && text.getChar16(text.length() - 1) == u'/';
}

// The part of text before index, and the part after index + skip.
void splitAt(const String& text, std::int32_t index, std::int32_t skip, String& before, String& after)
{
    String head;
    String tail;
    text.extract(head, 0, index);
    text.extract(tail, index + skip, -1);
    before.take(head);
    after.take(tail);
}

void appendPort(String& text, std::uint16_t port)
{
    String number;
    number.printInt64(port);
    text.append8(":").append(number);
}

} // namespace

FUrl::FUrl() : urlFace(*this)
{
    setEmpty();
    updatePath();
}

FUrl::FUrl(const ConstString& text) : FUrl()
{
    setUrlText(text);
}

FUrl::FUrl(const char* protocolText, const char* hostText, std::uint16_t portNumber, const char16_t* fileText,
           const char16_t* userText, const char16_t* passwordText)
    : urlFace(*this)
{
    setEmpty();
    protocol.assign8(protocolText ? protocolText : "");
    host.assign8(hostText ? hostText : "");
    host.trim();
    port = portNumber;
    file.assign16(fileText ? fileText : u"");
    file.trim();
    user.assign16(userText ? userText : u"");
    password.assign16(passwordText ? passwordText : u"");
    updatePath();
}

FUrl::FUrl(const char* protocolText, const char* hostText, const char16_t* fileText)
    : FUrl(protocolText, hostText, 0, fileText, nullptr, nullptr)
{
    // The delegated constructor has already derived the path with port 0; the directory contains
    // the port, so it is derived again after the lookup.
    lookupDefaultPort();
    updatePath();
}

FUrl::FUrl(const FUrl& other)
    : FPath(other), urlFace(*this), protocol(other.protocol), host(other.host), port(other.port),
      file(other.file), user(other.user), password(other.password)
{
    // A handler points back to its URL, so the copy gets one of its own instead of sharing the
    // other's.
    if (other.handler)
        findHandler();
}

FUrl::~FUrl()
{
    if (handler)
    {
        // Someone else may still hold a reference to the handler, so its pointer to this URL is
        // cleared before the release.
        handler->setUrl(nullptr);
        handler->release();
    }
}

void FUrl::setEmpty()
{
    protocol.assign8("");
    host.assign8("");
    port = 0;
    file.assign16(u"");
    user.assign16(u"");
    password.assign16(u"");
}

std::int32_t FUrl::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IUrl::iid)
    {
        // The interface is a member of this object, so the reference that keeps it alive is
        // counted on the URL itself.
        addRef();
        *obj = &urlFace;
        return 0;
    }
    return FPath::queryInterface(iid, obj);
}

void FUrl::assign(const FUrl& other)
{
    FPath::assign(other);
    protocol = other.protocol;
    host = other.host;
    port = other.port;
    file = other.file;
    user = other.user;
    password = other.password;
    // The old handler was created for the previous protocol, so it is detached and dropped; a new
    // one is made only if the other URL had one.
    if (handler)
    {
        handler->setUrl(nullptr);
        handler->release();
        handler = nullptr;
    }
    if (other.handler)
        findHandler();
}

void FUrl::setUrlText(const ConstString& text)
{
    String rest(text);
    rest.trim();
    const std::int32_t schemeEnd = rest.findFirst(0, ConstString("://"));
    if (schemeEnd >= 0)
    {
        String scheme;
        splitAt(rest, schemeEnd, 3, scheme, rest);
        protocol.take(scheme);
    }
    if (isFileProtocol(protocol))
    {
        file.take(rest);
        file.text16();
        updatePath();
        return;
    }
    // The path goes first so that an '@' or ':' inside it is not taken for user information or a
    // port. The slash itself is dropped and toText puts it back.
    const std::int32_t slash = rest.findFirstChar8(0, '/');
    if (slash >= 0)
    {
        String path;
        splitAt(rest, slash, 1, rest, path);
        file.take(path);
        file.text16();
    }
    // User information has to be removed before the port is searched, since "name:secret@host" has
    // a colon of its own.
    const std::int32_t at = rest.findFirstChar8(0, '@');
    if (at >= 0)
    {
        String userInfo;
        splitAt(rest, at, 1, userInfo, rest);
        const std::int32_t colon = userInfo.findFirstChar8(0, ':');
        if (colon >= 0)
        {
            String name;
            String secret;
            splitAt(userInfo, colon, 1, name, secret);
            user.take(name);
            password.take(secret);
        }
    }
    const std::int32_t colon = rest.findFirstChar8(0, ':');
    if (colon >= 0)
    {
        std::int64_t number = 0;
        // Text after the colon that does not scan as a number gives port 0; the default port is
        // looked up only when there is no colon at all.
        port = rest.scanInt64(number, colon + 1, true) ? static_cast<std::uint16_t>(number & 0xFFFF) : 0;
        String before;
        String after;
        splitAt(rest, colon, 1, before, after);
        rest.take(before);
    }
    host.take(rest);
    if (colon < 0)
        lookupDefaultPort();
    updatePath();
}

// User and password are left out of the text. Port 0 means none and is not written, while a port
// filled in from the protocol's default is.
bool FUrl::toText(String& out) const
{
    out.assign16(u"");
    out.append(protocol).append8("://");
    if (isFileProtocol(protocol))
    {
        out.append(file);
        return !out.isEmpty();
    }
    out.append(host);
    if (port != 0)
        appendPort(out, port);
    if (!file.isEmpty())
        out.append8("/").append(file);
    else if (!host.isEmpty())
        out.append8("/");
    return !out.isEmpty();
}

void FUrl::updatePath()
{
    String directory;
    directory.assign16(u"");
    directory.append(protocol).append8("://");
    String name(file);
    name.text16();
    if (isFileProtocol(protocol))
    {
        pathType = kFolder;
        if (endsWithSlash(name))
            name.remove(name.length() - 1, 1);
        else
            pathType = kFile;
        const std::int32_t last = name.findLastChar16(-1, u'/');
        if (last >= 0)
        {
            directory.append(name, last);
            name.remove(0, last + 1);
        }
    }
    else
    {
        directory.append(host);
        if (port != 0)
            appendPort(directory, port);
        // An empty file part stands for the root of the host: a folder with an empty name.
        pathType = kFolder;
        if (!name.isEmpty())
        {
            if (endsWithSlash(name))
                name.remove(name.length() - 1, 1);
            else
                pathType = kFile;
            const std::int32_t last = name.findLastChar16(-1, u'/');
            if (last >= 0)
            {
                directory.append8("/").append(name, last);
                name.remove(0, last + 1);
            }
        }
    }
    pathDirectory.take(directory);
    pathDirectory.text16();
    pathName.take(name);
    pathName.text16();
}

void FUrl::setFile(const ConstString& text, bool escape)
{
    file.assign(text);
    file.text16();
    if (escape)
        urlEscape(file);
    updatePath();
}

bool FUrl::lookupDefaultPort()
{
    std::uint16_t found = 0;
    if (!FUrlHandler::defaultPortOf(protocol, found))
        return false;
    port = found;
    return true;
}

bool FUrl::findHandler()
{
    // An existing handler is kept, so repeated calls work on the same one.
    if (handler)
        return true;
    handler = FUrlHandler::createFor(this);
    return handler != nullptr;
}

bool FUrl::isEqual(const CmObject* other) const
{
    const auto* url = dynamic_cast<const FUrl*>(other);
    return url && protocol.equals(url->protocol) && host.equals(url->host) && port == url->port &&
           file.equals(url->file) && user.equals(url->user) && password.equals(url->password);
}

bool FUrl::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // The fields are read in the order writeBinary writes them, and reading stops at the first
    // failure.
    bool complete =
        protocol.read(*stream) && host.read(*stream) && stream->readInt16(port) && file.read(*stream);
    if (complete && archive.getVersion() >= 1)
        complete = user.read(*stream) && password.read(*stream);
    // Done after a failed read too, so that the path matches whatever parts were read.
    updatePath();
    return complete;
}

bool FUrl::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // The password is never stored; an empty string takes its place because readBinary expects the
    // field in version 1 records.
    const String noPassword(u"");
    return protocol.write(*stream) && host.write(*stream) && stream->writeInt16(port) &&
           file.write(*stream) && user.write(*stream) && noPassword.write(*stream) && archive.status() == 0;
}

bool FUrl::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("Protocol", protocol, true);
    attributes->setString("Host", host, true);
    attributes->setInt64("Port", port);
    // Empty file and user are simply left out; restoreAttributes clears all parts first, so a
    // missing attribute comes back empty.
    if (!file.isEmpty())
        attributes->setString("File", file, true);
    if (!user.isEmpty())
        attributes->setString("User", user, true);
    return true;
}

bool FUrl::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    setEmpty();
    attributes->getString("Protocol", protocol);
    attributes->getString("Host", host);
    std::int64_t number = 0;
    if (attributes->getInt64("Port", number))
        port = static_cast<std::uint16_t>(number);
    attributes->getString("File", file);
    attributes->getString("User", user);
    // Documents written elsewhere may still carry one.
    attributes->getString("Password", password);
    updatePath();
    return true;
}

void FUrl::setName(const ConstString& text)
{
    String escaped(text);
    urlEscape(escaped);
    pathName.take(escaped);
    pathName.text16();
}

// Appends a child to the file part: "a/b" with the folder "c" becomes "a/b/c/", and an empty file
// gets no leading slash. Only the new name is escaped, so what is already there is not escaped
// twice.
void FUrl::descend(const ConstString& childName, std::uint16_t type)
{
    file.text16();
    if (!file.isEmpty() && !endsWithSlash(file))
        file.append8("/");
    String escaped(childName);
    urlEscape(escaped);
    file.append(escaped);
    if (type == kFolder)
        file.append8("/");
    updatePath();
}

// Drops the last component and keeps the slash before it, so the result counts as a folder:
// "a/b/c" becomes "a/b/", then "a/", then empty. An empty file has no parent and gives false.
bool FUrl::ascend()
{
    if (file.isEmpty())
        return false;
    file.text16();
    if (endsWithSlash(file))
        file.remove(file.length() - 1, 1);
    const std::int32_t last = file.findLastChar16(-1, u'/');
    if (last >= 0)
        file.remove(last + 1, -1);
    else
        file.assign16(u"");
    updatePath();
    return true;
}

std::int32_t FUrl::UrlFace::setUrlText(const char16_t* text)
{
    url.setUrlText(ConstString(text));
    return 0;
}

std::int32_t FUrl::UrlFace::getUrlText(char16_t* buffer)
{
    if (!buffer)
        return E_INVALIDARG;
    String text;
    url.toText(text);
    // Up to kTextBufferSize - 1 characters are requested, so the caller's buffer has to hold
    // kTextBufferSize.
    text.copyTo16(buffer, 0, kTextBufferSize - 1);
    return 0;
}

std::int32_t FUrl::UrlFace::setComponents(const char* protocol, const char* host, std::uint16_t port,
                                          const char16_t* file)
{
    // Built aside and assigned as a whole, which also empties user and password and drops the old
    // handler. A port of 0 stays 0 here.
    FUrl built(protocol, host, port, file, nullptr, nullptr);
    url.assign(built);
    return 0;
}

std::int32_t FUrl::UrlFace::openStream(IByteStream** stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    // Without a handler for the protocol, or when it fails to open, the result is 1 and the
    // caller's pointer stays null.
    if (!url.findHandler() || !url.handler->open())
        return 1;
    FStream* opened = url.handler->getStream();
    *stream = opened;
    return 0;
}
