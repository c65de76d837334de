/*
 * Keeps one clipboard for the whole process: a list of memory blocks by format number, and at most
 * one data object that renders further formats on demand. A request is answered from the held
 * blocks first, then by the data object or, without one, by converting the other text format, and
 * the result is held for the next request. One mutex guards all of this state, and the helpers
 * ending in Locked expect the caller to hold it. Rendering, enumerating and releasing the object
 * happen outside the lock; only its AddRef is called under it.
 */
#include "platform/win32/processclipboard.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32memory.h"
#include "platform/win32/ole32dataobject.h"
#include "platform/win32/user32clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace win32
{

namespace
{

// The blocks belong to the clipboard, which frees them when they are replaced or cleared, so a
// handle that clipboardGet gave out lasts only until then. No format appears twice in the list.
struct Clipboard
{
    std::mutex lock;
    // The blocks held or rendered, in the order they came; guarded by lock.
    std::vector<std::pair<UINT, HGLOBAL>> blocks;
    // The data object put there through OLE (counted), or null; guarded by lock.
    IDataObject* object = nullptr;
    // Increased by every change of content, so that a rendering finished
    // outside the lock is kept only for the content it was made from.
    unsigned generation = 0;
};

Clipboard& clipboard()
{
    static Clipboard* shared = new Clipboard; // never destroyed: controls may copy at exit
    return *shared;
}

HGLOBAL findLocked(const Clipboard& c, UINT format)
{
    for (const auto& [number, block] : c.blocks)
        if (number == format)
            return block;
    return nullptr;
}

// Keeps a rendered block unless one is held already; answers the one kept.
HGLOBAL keepLocked(Clipboard& c, UINT format, HGLOBAL made)
{
    if (!made)
        return nullptr;
    // Two threads may render the same format at once. The first block stays, because its handle
    // may already be in a caller's hands, and the later one is freed.
    if (HGLOBAL held = findLocked(c, format))
    {
        GlobalFree(made);
        return held;
    }
    c.blocks.emplace_back(format, made);
    return made;
}

// Empties the content; answers the data object to release outside the lock.
IDataObject* clearLocked(Clipboard& c)
{
    for (const auto& entry : c.blocks)
        GlobalFree(entry.second);
    c.blocks.clear();
    // Makes a rendering still under way for the old content fail its generation check in
    // clipboardGet.
    ++c.generation;
    // The clipboard's reference passes to the caller, since the object's Release may run foreign
    // code that calls back into the clipboard and would then wait for the lock.
    return std::exchange(c.object, nullptr);
}

// The text of a CF_UNICODETEXT block, up to its terminator or its end.
std::u16string wideTextOf(const std::vector<BYTE>& bytes)
{
    // An odd last byte is dropped: 7 bytes give 3 characters. Without a terminator in the block,
    // the whole of it is text.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    text.resize(std::find(text.begin(), text.end(), u'\0') - text.begin());
    return text;
}

std::string narrowTextOf(const std::vector<BYTE>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    text.resize(std::find(text.begin(), text.end(), '\0') - text.begin());
    return text;
}

HGLOBAL wideBlock(const std::u16string& text)
{
    // The terminator is part of the block, so "ab" takes 6 bytes.
    return globalBlockOf(text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// One text format made from the other, with the system code page.
HGLOBAL convertedText(UINT format, HGLOBAL from)
{
    const std::vector<BYTE> bytes = globalBytesOf(from);
    if (format == CF_TEXT)
    {
        const std::u16string wide = wideTextOf(bytes);
        // The first call only measures. The length passed leaves out the terminator, so the size
        // does too, and the block below adds one byte for it: "abc" measures 3 and fills 4 bytes.
        // Empty text measures 0 and gives a block with just the terminator.
        const int size = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()),
                                             static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(std::max(size, 0)), '\0');
        if (size > 0)
            WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()),
                                static_cast<int>(wide.size()), narrow.data(), size, nullptr, nullptr);
        return globalBlockOf(narrow.c_str(), narrow.size() + 1);
    }
    const std::string narrow = narrowTextOf(bytes);
    const int size =
        MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), static_cast<int>(narrow.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(std::max(size, 0)), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), static_cast<int>(narrow.size()),
                            reinterpret_cast<LPWSTR>(wide.data()), size);
    return wideBlock(wide);
}

FORMATETC formatOf(UINT format)
{
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// A copy of what the data object renders for the format, or null.
HGLOBAL render(IDataObject* object, UINT format)
{
    FORMATETC wanted = formatOf(format);
    STGMEDIUM medium{};
    if (FAILED(object->GetData(&wanted, &medium)))
        return nullptr;
    HGLOBAL block = nullptr;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        // The medium goes back to its owner below, so the clipboard needs a block of its own that
        // outlives it.
        const std::vector<BYTE> bytes = globalBytesOf(medium.hGlobal);
        block = globalBlockOf(bytes.data(), bytes.size());
    }
    ReleaseStgMedium(&medium);
    return block;
}

bool isText(UINT format)
{
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

UINT otherText(UINT format)
{
    return format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
}

} // namespace

void setClipboardText(std::u16string text)
{
    // Emptying first also drops a held CF_TEXT block or data object, which would otherwise go on
    // answering with the old text.
    clipboardEmpty();
    if (HGLOBAL block = wideBlock(text))
        clipboardPut(CF_UNICODETEXT, block);
}

std::u16string clipboardText()
{
    HGLOBAL block = clipboardGet(CF_UNICODETEXT);
    return block ? wideTextOf(globalBytesOf(block)) : std::u16string();
}

void clipboardEmpty()
{
    Clipboard& c = clipboard();
    IDataObject* object = nullptr;
    {
        std::lock_guard guard(c.lock);
        object = clearLocked(c);
    }
    if (object)
        object->Release();
}

void clipboardPut(UINT format, HGLOBAL block)
{
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    ++c.generation;
    for (auto& entry : c.blocks)
        if (entry.first == format)
        {
            // Putting the same handle again must not free it, as it stays in the list.
            if (entry.second != block)
                GlobalFree(entry.second);
            entry.second = block;
            return;
        }
    c.blocks.emplace_back(format, block);
}

HGLOBAL clipboardGet(UINT format)
{
    Clipboard& c = clipboard();
    IDataObject* object = nullptr;
    unsigned generation = 0;
    {
        std::lock_guard guard(c.lock);
        if (HGLOBAL held = findLocked(c, format))
            return held;
        // Without an object only the two text formats can be derived from each other. The
        // conversion runs under the lock and leaves the generation alone, since the content itself
        // is the same.
        if (!c.object && isText(format))
        {
            HGLOBAL other = findLocked(c, otherText(format));
            if (!other)
                return nullptr;
            HGLOBAL made = convertedText(format, other);
            if (made)
                c.blocks.emplace_back(format, made);
            return made;
        }
        if (!c.object)
            return nullptr;
        // The extra reference keeps the object alive while it renders unlocked, even if another
        // thread replaces the content. The generation noted here tells afterwards whether that
        // happened.
        object = c.object;
        object->AddRef();
        generation = c.generation;
    }
    HGLOBAL made = render(object, format);
    // The other text format, when the text had to be made from it; kept too.
    HGLOBAL other = nullptr;
    // The object may offer text in one width only; then that one is rendered and converted.
    if (!made && isText(format))
    {
        other = render(object, otherText(format));
        if (other)
            made = convertedText(format, other);
    }
    object->Release();
    std::lock_guard guard(c.lock);
    // If the generation was 4 at the start and another thread has emptied the clipboard since, it
    // is now 5, and keeping the block would bring old content back.
    if (c.generation != generation || !made)
    {
        // The content changed meanwhile: these renderings belong to nobody.
        GlobalFree(made);
        GlobalFree(other);
        return nullptr;
    }
    // For a format that is not text, other is null here and nothing is kept, whatever otherText
    // answers.
    keepLocked(c, otherText(format), other);
    return keepLocked(c, format, made);
}

bool clipboardHas(UINT format)
{
    const std::vector<UINT> formats = clipboardFormats();
    if (std::find(formats.begin(), formats.end(), format) != formats.end())
        return true;
    // Either text format counts as both, matching the conversion in clipboardGet.
    return isText(format) && std::find(formats.begin(), formats.end(), otherText(format)) != formats.end();
}

std::vector<UINT> clipboardFormats()
{
    Clipboard& c = clipboard();
    std::vector<UINT> formats;
    IDataObject* object = nullptr;
    {
        std::lock_guard guard(c.lock);
        for (const auto& entry : c.blocks)
            formats.push_back(entry.first);
        object = c.object;
        if (!object)
            return formats;
        object->AddRef();
    }
    IEnumFORMATETC* list = nullptr;
    if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &list)) && list)
    {
        FORMATETC format{};
        ULONG fetched = 0;
        // Formats already rendered are in the list from the held blocks, so they are skipped here
        // and keep their earlier place.
        while (list->Next(1, &format, &fetched) == S_OK && fetched == 1)
            if (std::find(formats.begin(), formats.end(), format.cfFormat) == formats.end())
                formats.push_back(format.cfFormat);
        list->Release();
    }
    object->Release();
    return formats;
}

void clipboardSetObject(IDataObject* object)
{
    Clipboard& c = clipboard();
    // The new reference is taken before the old one is released, so setting the object that is
    // already there does not destroy it.
    if (object)
        object->AddRef();
    IDataObject* previous = nullptr;
    {
        std::lock_guard guard(c.lock);
        previous = clearLocked(c);
        c.object = object;
    }
    if (previous)
        previous->Release();
}

unsigned clipboardGeneration()
{
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    return c.generation;
}

IDataObject* clipboardObject()
{
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    // Taken under the lock, so that no other thread can release the last reference before the
    // caller has its own.
    if (c.object)
        c.object->AddRef();
    return c.object;
}

} // namespace win32
