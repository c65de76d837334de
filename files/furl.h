#pragma once

// FUrl: a URL as a path. Its text is split into protocol, host, port, file,
// user and password; the path part (directory, name, path type) is always
// derived from them (updatePath), so FPath's operations see the URL's
// folder and last name with "/" as the separator. A URL is opened through
// the handler (FUrlHandler) registered for its protocol, looked up on first
// use and kept while the URL lives.
//
// The file is kept as given: the escaping setters store it escaped, the
// text setter stores it as it appears in the text. Comparisons are
// case-sensitive.
//
// The password is held in memory for the handler; neither stored form
// keeps it (the binary form writes an empty text where it goes, the
// attribute form leaves "Password" out), so URLs saved in documents or
// settings carry no secret.
//
// Not thread-safe: a URL and its handler are used by one thread at a time.

#include "base/fstring.h"
#include "files/fpath.h"
#include "files/iurl.h"

#include <cstdint>

class FUrlHandler;

class FUrl : public FPath
{
public:
    DECLARE_CMOBJECT_CLASS(FUrl, FPath)

    FUrl();
    explicit FUrl(const ConstString& text);
    // Host and file are trimmed; no default port is looked up. Null texts
    // read as empty.
    FUrl(const char* protocol, const char* host, std::uint16_t port, const char16_t* file,
         const char16_t* user, const char16_t* password);
    // Port 0 then the protocol's default port; no user and password.
    FUrl(const char* protocol, const char* host, const char16_t* file);
    // The copy gets a handler of its own when the source had one.
    FUrl(const FUrl& other);
    FUrl& operator=(const FUrl&) = delete;
    ~FUrl() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    IUrl* asUrlInterface() { return &urlFace; }

    // Copies every component and the path part; drops this URL's handler
    // and, when the other URL had one, looks one up for the new protocol.
    void assign(const FUrl& other);
    using FPath::assign;

    // Splits the text (trimmed) into the components: "protocol://", user
    // information before "@" (user ":" password), host, ":" port, "/" file.
    // A part that the text does not have keeps its previous value, except
    // that a text without a port takes the protocol's default port.
    void setUrlText(const ConstString& text);
    // protocol "://" host [":" port] "/" file; for "file" protocol "://"
    // file. False when the result is empty.
    bool toText(String& out) const;
    // Derives the path part from the components.
    void updatePath();
    void setFile(const ConstString& text, bool escape);
    // The default port of the first handler record of the protocol; false,
    // port unchanged, when there is none.
    bool lookupDefaultPort();
    // Makes the handler of the protocol when there is none yet; false when
    // no record makes one.
    bool findHandler();
    // Null until findHandler made one. Borrowed.
    FUrlHandler* getHandler() const { return handler; }

    const String& getProtocol() const { return protocol; }
    const String& getHost() const { return host; }
    std::uint16_t getPort() const { return port; }
    const String& getFile() const { return file; }
    const String& getUser() const { return user; }
    const String& getPassword() const { return password; }
    void setPort(std::uint16_t value) { port = value; }

    bool isEqual(const CmObject* other) const override;
    // Protocol, host, port (16 bits), file, user and password; the password
    // is written empty. Records of class version 0 end after the file.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new FUrl(*this); }

    // The name part is stored escaped; the components do not change.
    void setName(const ConstString& text) override;
    bool makeUniqueName() override { return false; }
    // Appends "/" (when the file does not end in one) and the escaped name,
    // and a final "/" for a folder.
    void descend(const ConstString& childName, std::uint16_t type) override;
    // Cuts the file after its last "/" but one; false when the file is empty.
    bool ascend() override;
    bool isRoot() const override { return file.isEmpty(); }
    bool getFullPath(String& out) const override { return toText(out); }

private:
    void setEmpty();

    class UrlFace : public IUrl
    {
    public:
        explicit UrlFace(FUrl& url) : url(url) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return url.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return url.addRef(); }
        std::uint32_t release() override { return url.release(); }
        std::int32_t setUrlText(const char16_t* text) override;
        std::int32_t getUrlText(char16_t* buffer) override;
        std::int32_t setComponents(const char* protocol, const char* host, std::uint16_t port,
                                   const char16_t* file) override;
        std::int32_t openStream(IByteStream** stream) override;

    private:
        FUrl& url;
    };

    UrlFace urlFace;
    FUrlHandler* handler = nullptr;
    FString protocol;
    FString host;
    std::uint16_t port = 0;
    FString file;
    FString user;
    FString password;
};
