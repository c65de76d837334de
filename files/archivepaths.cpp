/*
 * Takes archive paths apart as text. A URL is first rewritten into the backslash form, so a single
 * set of parsers serves both kinds of path. Name and ID come from the directory text, or from the
 * name if that is empty; archiveRootOf joins them, and innerPathOf cuts that root off the full
 * text.
 */
#include "files/archivepaths.h"

#include "base/sharedref.h"
#include "files/fpath.h"
#include "files/furl.h"
#include "files/urlescape.h"

namespace
{
constexpr const char16_t* kSchemes[] = {u"qpxsound:", u"tunemantle:", u"vqb:"};

String wide(const ConstString& text)
{
    String copy(text);
    copy.text16();
    return copy;
}

const FUrl* urlOf(const FPath* path)
{
    return path && path->isTypeOf("FUrl", true) ? static_cast<const FUrl*>(path) : nullptr;
}

// The archive path text of a URL: scheme, ":\", the host as the archive ID,
// then the file unescaped with "\" for "/".
String archiveTextOfUrl(const FUrl& url)
{
    String text(url.getProtocol());
    text.append16(u":\\").append(url.getHost());
    String file(url.getFile());
    // Unescaping comes before the replacement, so an escaped "%2F" also ends up as a backslash.
    // The file "/My%20Docs/a" becomes "\My Docs\a".
    urlUnescape(file);
    file.replaceChar16(u'/', u'\\');
    if (!file.isEmpty() && file.getChar16(0) != u'\\')
        text.append16(u"\\");
    text.append(file);
    return text;
}

// The path's full text; a URL's archive path text.
String fullTextOf(const FPath* path)
{
    if (const FUrl* url = urlOf(path))
        return archiveTextOfUrl(*url);
    String text;
    path->getFullPath(text);
    return text;
}

// The directory, or the name when the directory is empty.
String archiveTextOf(const FPath* path)
{
    if (urlOf(path))
    {
        // The rewritten path is a plain one, so the recursion ends after one step. The text is
        // returned as a copy because this object goes away on return.
        SharedRef<FPath> plain(toArchivePathObject(path));
        return archiveTextOf(plain.get());
    }
    return path->directory().isEmpty() ? String(path->name()) : String(path->directory());
}
} // namespace

FPath* toArchivePathObject(const FPath* path)
{
    if (!path)
        return nullptr;
    if (const FUrl* url = urlOf(path))
        return new FPath(archiveTextOfUrl(*url), FPath::kFile);
    // The caller owns one reference whichever branch ran and must release it.
    const_cast<FPath*>(path)->addRef();
    return const_cast<FPath*>(path);
}

bool isArchiveSchemeText(const ConstString& text)
{
    const String copy = wide(text);
    for (const char16_t* scheme : kSchemes)
    {
        const ConstString prefix(scheme);
        if (copy.length() >= prefix.length() && copy.compare(0, prefix, prefix.length(), false) == 0)
            return true;
    }
    return false;
}

bool isArchiveSchemePath(const FPath* path)
{
    return path && isArchiveSchemeText(fullTextOf(path));
}

std::int32_t findArchiveSeparator(const ConstString& text)
{
    const String copy = wide(text);
    const std::int32_t at = copy.findFirst(0, ConstString(u":\\"));
    if (at < 0)
        return -1;
    const std::int32_t backslash = copy.findFirstChar16(0, u'\\');
    // "Folder\C:\x" has its first backslash at 6, before the ":\" at 8, and yields -1. In
    // "C:\Data" the backslash at 2 belongs to the separator at 1, so 1 is returned.
    return backslash >= 0 && backslash < at ? -1 : at;
}

bool archiveIDTextOf(const ConstString& text, String& out)
{
    const String copy = wide(text);
    const std::int32_t separator = findArchiveSeparator(copy);
    // Below 1 also rejects a text that starts with ":\" and so has no name.
    if (separator < 1)
        return false;
    const std::int32_t start = separator + 2;
    const std::int32_t end = copy.findFirstChar16(start, u'\\');
    if (end < 0 && start >= copy.length())
        return false;
    out.assign16(u"");
    // For "C:\Data\x" the separator is 1, the start 3 and the end 7, which gives "Data" and then
    // "DATA".
    copy.extract(out, start, (end < 0 ? copy.length() : end) - start);
    out.toUpper();
    return true;
}

bool isArchiveRootText(const ConstString& text)
{
    const String copy = wide(text);
    const std::int32_t separator = findArchiveSeparator(copy);
    if (separator < 1)
        return false;
    const std::int32_t start = separator + 2;
    const std::int32_t next = copy.findFirstChar16(start, u'\\');
    if (next < 0)
        return copy.length() > start;
    // A backslash after the ID is allowed only as the last character; anything behind it lies
    // inside the archive.
    return next == copy.length() - 1;
}

bool archiveNameOf(const FPath* path, String& out)
{
    if (!path)
        return false;
    const String text = archiveTextOf(path);
    const std::int32_t separator = findArchiveSeparator(text);
    if (separator < 1)
        return false;
    out.assign16(u"");
    text.extract(out, 0, separator);
    return true;
}

bool archiveIDTextOfPath(const FPath* path, String& out)
{
    return path && archiveIDTextOf(archiveTextOf(path), out);
}

bool archiveRootOf(const FPath* path, String& out)
{
    String name;
    if (!archiveNameOf(path, name))
        return false;
    out.assign(name);
    out.append16(u":\\");
    // This root has no ID and ends in a backslash, so innerPathOf has to put the leading one back.
    if (name.equals16(u"file"))
        return true;
    String id;
    if (!archiveIDTextOfPath(path, id))
        return false;
    out.append(id);
    return true;
}

FPath* innerPathOf(const FPath* path)
{
    String root;
    if (!archiveRootOf(path, root))
        return nullptr;
    const String text = fullTextOf(path);
    // The root was built from the directory or name with its ID upper-cased, so the full text must
    // be checked against it before its length is cut off.
    if (text.length() < root.length() || text.compare(0, root, root.length(), true) != 0)
        return nullptr;
    String inner;
    text.extract(inner, root.length(), text.length() - root.length());
    // The root itself leaves nothing over and becomes "\" alone.
    if (inner.isEmpty() || inner.getChar16(0) != u'\\')
        inner.insert16(0, u"\\");
    return new FPath(inner, path->getPathType());
}
