/*
 * Looks up user interface texts by their source text, in tables filled from a translation
 * document. load() finds the language code, reads the document, whose reader calls back
 * addLanguage and addTranslation, and then settles on a language the document lists. stringTable
 * holds the current language and baseLanguage the "us" texts used as a fallback; both point into
 * pool, which keeps the copies. The static functions work on the one registered Translator, and
 * Face offers lookup and loading through ITranslator.
 */
#include "files/translator.h"

#include "base/cmstring.h"
#include "base/metaclass.h"
#include "base/sharedref.h"
#include "base/translationlanguage.h"
#include "files/commontexts.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/languagetable.h"
#include "files/resourcestreamreference.h"
#include "files/safesave.h"
#include "files/translationdocument.h"
#include "files/useralert.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace
{

constexpr const char16_t* kConfigName = u"lang.cfg";
constexpr const char16_t* kDocumentName = u"translation.xml";
constexpr const char* kBuiltInCode = "us";

// Set and cleared on the main thread by static construction and
// destruction; read from any thread afterwards.
Translator* globalTranslator = nullptr;
// The language preference's maker; installed from above (setLanguageOffer).
Translator::LanguageOffer languageOffer = nullptr;

bool sameText(const char16_t* a, const char16_t* b)
{
    return std::u16string_view(a) == std::u16string_view(b);
}

bool isSourceMarker(const char16_t* text)
{
    return text[0] == u'=' && text[1] == 0;
}

// Asks the table at each call, so a later change of the index is seen without installing the
// function again.
std::uint16_t languageInUse()
{
    return LanguageTable::langID(LanguageTable::instance().uiLanguageIndex());
}

// The translator of the program, built by static initialisation and
// destroyed at exit.
Translator programTranslator;

// Makes no new object: each request gets the interface of the registered translator, or null when
// there is none.
FUnknown* createTranslatorInterface()
{
    Translator* translator = Translator::instance();
    return translator ? translator->getInterface() : nullptr;
}

MetaClass translatorByID1(nullptr, createTranslatorInterface, &ITranslator::iid);
MetaClass translatorByID2(nullptr, createTranslatorInterface, &ITranslator::iid2);

} // namespace

// Only the sources count, so a key with a null translation can be used to search. An entry without
// a source equals nothing, not even another such entry.
bool TranslationEntry::operator==(const TranslationEntry& other) const
{
    return source && other.source && sameText(source, other.source);
}

// Must agree with operator==: equal sources give equal buckets. Only the first kHashedCharacters
// characters enter, so long texts with the same beginning share a bucket and are told apart by the
// comparison. With 101 buckets "ab" gives 97, then (98 + 97 * 63) % 101 = 48.
std::int32_t TranslationEntry::hash(const TranslationEntry* entry, std::int32_t bucketCount)
{
    if (!entry->source || bucketCount <= 0)
        return 0;
    std::uint32_t h = 0;
    for (std::int32_t i = 0; i < kHashedCharacters && entry->source[i]; ++i)
        h = (entry->source[i] + h * 63) % static_cast<std::uint32_t>(bucketCount);
    return static_cast<std::int32_t>(h);
}

Translator::Translator(LanguageTable& languageTable) : languageTable(languageTable)
{
    // The list owns its names, which loadTranslationResource in Face adds with new and does not
    // delete.
    loadedResources.setOwnership(CmContainer::kOwning);
    // The pointer is null before any constructor runs, so the first Translator registers itself
    // and later ones leave it alone.
    if (!globalTranslator)
        globalTranslator = this;
}

Translator::~Translator()
{
    // Once the registered translator is gone, translate() hands back the source itself.
    if (globalTranslator == this)
        globalTranslator = nullptr;
}

Translator* Translator::instance()
{
    return globalTranslator;
}

const char16_t* Translator::translate(const char16_t* source)
{
    if (!source)
        return nullptr;
    return globalTranslator ? globalTranslator->lookup(source) : source;
}

bool Translator::isLoaded()
{
    return globalTranslator && globalTranslator->enabled;
}

const char16_t* Translator::untranslate(const char16_t* text)
{
    return globalTranslator ? globalTranslator->sourceOf(text) : nullptr;
}

// Tries the current language, then the "us" texts, then answers the source pointer itself, so a
// source that is not null never gives null. With German in use, a key "Save" that has only the
// "us" text "Save file" gives "Save file".
const char16_t* Translator::lookup(const char16_t* source) const
{
    if (!source || !enabled || switchedOff)
        return source;
    const TranslationEntry key{source, nullptr};
    // A miss also answers an entry; its null source tells it from a hit.
    if (!stringTable.isEmpty())
        if (const TranslationEntry* found = stringTable.lookup(key); found->source)
            return found->translation;
    if (const TranslationEntry* found = baseLanguage.lookup(key); found->source)
        return found->translation;
    return source;
}

// The reverse search goes through the entries one by one, and the first with this text wins when
// several sources share a translation. baseLanguage is searched only while the current language
// has no strings.
const char16_t* Translator::sourceOf(const char16_t* text) const
{
    if (!text || switchedOff)
        return nullptr;
    if (stringTable.isEmpty())
    {
        for (std::int32_t i = 0; i < baseLanguage.count(); ++i)
            if (const TranslationEntry* entry = baseLanguage.at(i); sameText(entry->translation, text))
                return entry->source;
        return nullptr;
    }
    std::unique_ptr<TIterator<TranslationEntry>> entries(stringTable.newIterator());
    while (!entries->isDone())
        if (const TranslationEntry* entry = entries->next(); sameText(entry->translation, text))
            return entry->source;
    return nullptr;
}

// The order matters: addTranslation sorts texts by currentLanguage, so the code must be known
// before the document is read, and the code can be checked only once the document's languages are
// listed. When switched off, the translator counts as loaded but reads nothing and installs no
// hooks.
void Translator::load(bool off)
{
    enabled = true;
    switchedOff = off;
    if (switchedOff)
        return;
    readLanguageConfig();
    readDocument();
    checkCurrentLanguage();
    languageTable.setCurrentIndex(LanguageTable::indexOfCode(currentLanguage));
    // The hooks lead to static functions that use the registered translator, so no other object
    // may install them. The offer comes last, when the language list is complete.
    if (this == globalTranslator)
    {
        setTranslationLanguageSource(languageInUse);
        setTextTranslation(translate);
        if (languageOffer)
            languageOffer(*this);
    }
}

void Translator::setLanguageOffer(LanguageOffer offer)
{
    languageOffer = offer;
}

// The file holds two bytes of language code. A missing or shorter file, or a zero byte among the
// two, leaves no valid code, and the user interface language is taken instead.
void Translator::readLanguageConfig()
{
    std::memset(configuredCode, 0, sizeof configuredCode);
    FNPath path(kConfigName, FNPath::kSettingsFolder, FPath::kFile, nullptr, false);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FStream* stream =
        path.isResolved()
            ? fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr)
            : nullptr;
    if (stream)
    {
        if (stream->readRaw(&configuredCode[0], 1) != 1 || stream->readRaw(&configuredCode[1], 1) != 1)
            std::memset(configuredCode, 0, sizeof configuredCode);
        fileSystem.closeStream(stream);
    }
    // currentLanguage points into configuredCode and is no copy, so the array must not change
    // while the language is in use.
    currentLanguage = std::strlen(configuredCode) == 2 ? configuredCode
                                                       : LanguageTable::code(languageTable.uiLanguageIndex());
}

// The file in the application folder goes before the built-in resource, which is read when the
// file is missing or fails. Strings of the current language taken before such a failure stay, and
// the resource adds only those still lacking.
void Translator::readDocument()
{
    FNPath path(kDocumentName, FNPath::kApplicationFolder, FPath::kFile, nullptr, false);
    if (path.isResolved() && loadTranslationFile(&path, true))
        return;
    loadTranslationResource(nullptr, kDocumentName, true);
}

void Translator::checkCurrentLanguage()
{
    for (std::int32_t i = 0; i < languages.count(); ++i)
        if (std::strncmp(languages.at(i)->code, currentLanguage, 2) == 0)
            return;
    // These strings belong to a language the document does not list. If "fr" is configured but
    // only "de" and "us" are listed, the French strings go and lookups fall through to the "us"
    // texts in baseLanguage.
    stringTable.removeAll();
    currentLanguage = kBuiltInCode;
}

bool Translator::isCurrentLanguage(const char* code) const
{
    return currentLanguage && std::strcmp(code, currentLanguage) == 0;
}

// Before load() has set a language, the system's language answers.
const char* Translator::uiLanguageCode() const
{
    return currentLanguage ? currentLanguage : LanguageTable::code(languageTable.systemLanguageIndex());
}

// Only stores the choice for the next start: currentLanguage and the tables stay as they are, so
// the running program keeps its language.
void Translator::selectLanguage(std::int32_t index)
{
    const TranslationLanguage* language = languageAt(index);
    if (switchedOff || !language || isCurrentLanguage(language->code))
        return;
    // Exactly two bytes; a shorter code is padded with zero bytes, which
    // reads back as no choice.
    char code[2] = {};
    for (std::size_t i = 0; i < sizeof code && language->code[i]; ++i)
        code[i] = language->code[i];
    FNPath path(kConfigName, FNPath::kSettingsFolder, FPath::kFile, nullptr, true);
    if (path.isResolved())
        (void)saveFileSafely(
            path, [&code](FStream* stream)
            { return stream->writeRaw(code, sizeof code) == static_cast<std::int64_t>(sizeof code); });
    // The user is told even when the choice could not be written.
    showAlert(CommonTexts::restartForLanguage.text());
}

// Answers 0 also when no language matches or the list is empty, so languageAt() may still give
// null for the result.
std::int32_t Translator::currentLanguageIndex() const
{
    for (std::int32_t i = 0; currentLanguage && i < languages.count(); ++i)
        if (std::strcmp(languages.at(i)->code, currentLanguage) == 0)
            return i;
    return 0;
}

const TranslationLanguage* Translator::languageAt(std::int32_t index) const
{
    return index >= 0 && index < languages.count() ? languages.at(index) : nullptr;
}

// The text needs no terminating zero, as its size goes with it. What is kept from it is copied
// into pool, so the caller may free it afterwards.
bool Translator::loadTranslationText(const char* document, std::int32_t size, bool takeNames)
{
    if (!document || size < 0)
        return false;
    return TranslationDocument(*this, document, size, takeNames).read(true);
}

bool Translator::loadTranslationFile(FPath* path, bool takeNames)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    const std::int64_t size = fileSystem.getFileSize(path);
    // The upper limit also guards the cast to 32 bits at the end, so it must stay within that
    // range.
    if (size <= 0 || size > kLargestDocument)
        return false;
    FStream* stream = fileSystem.openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return false;
    std::unique_ptr<char[]> document(new char[static_cast<std::size_t>(size)]);
    std::int64_t filled = 0;
    // One read may deliver less than was asked for, so it is repeated until the buffer is full. If
    // the file ends early, nothing of it is parsed.
    while (filled < size)
    {
        const std::int64_t got = stream->readRaw(document.get() + filled, size - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    fileSystem.closeStream(stream);
    return filled == size && loadTranslationText(document.get(), static_cast<std::int32_t>(size), takeNames);
}

bool Translator::loadTranslationResource(HMODULE module, const char16_t* resourceName, bool takeNames)
{
    if (!resourceName)
        return false;
    ResourceStreamReference resource(ResourceStreamReference::kData, resourceName, module);
    const std::int32_t size = resource.getSize();
    if (size <= 0 || size > kLargestDocument)
        return false;
    SharedRef<FMemoryStream> document(resource.openStream());
    // The reference holds the stream, and with it the data, until the parsing is done.
    return document && document->getSize() == size &&
           loadTranslationText(reinterpret_cast<const char*>(document->getData()), size, takeNames);
}

bool Translator::validateTranslationText(const char* document, std::int32_t size, String& message,
                                         std::int32_t& line)
{
    return TranslationDocument::validate(document, size, message, line);
}

// The first entry for a code wins, compared by two characters only: after "en" a code "en-GB" is
// ignored. The answer is 0 in each case, so a repeated language does not disturb the reading.
std::int32_t Translator::addLanguage(const char* code, const char16_t* name)
{
    if (!code || !name)
        return 0;
    for (std::int32_t i = 0; i < languages.count(); ++i)
        if (std::strncmp(languages.at(i)->code, code, 2) == 0)
            return 0;
    TranslationLanguage language{pool.copy(code), pool.copy(name)};
    if (language.code && language.name)
        languages.add(language);
    return 0;
}

// Answers 0 when the text was stored and 1 when it was not. Neither is E_FAIL, so repeated keys
// and texts of other languages are passed over and the reader goes on.
std::int32_t Translator::addTranslation(const char16_t* source, const char* code, const char16_t* text)
{
    if (!source || !code || !text)
        return 1;
    // Pointing text at source lets the pointer comparison below store a single copy for both.
    if (isSourceMarker(text))
        text = source;
    if (isCurrentLanguage(code))
    {
        // The first translation of a source wins, which also lets texts loaded earlier hold
        // against later documents.
        if (stringTable.contains(TranslationEntry{source, nullptr}))
            return 1;
        TranslationEntry entry;
        entry.source = pool.copy(source);
        entry.translation = text == source ? entry.source : pool.copy(text);
        return entry.source && entry.translation && stringTable.add(entry) ? 0 : 1;
    }
    if (std::strcmp(code, kBuiltInCode) == 0)
    {
        // A "us" text equal to its source needs no entry, since lookup() ends with the source
        // anyway. For the current language it is stored, because there it must win over a
        // differing "us" text.
        if (sameText(text, source))
            return 1;
        TranslationEntry entry{pool.copy(source), pool.copy(text)};
        return entry.source && entry.translation && baseLanguage.add(entry) ? 0 : 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The interface

std::int32_t Translator::Face::queryInterface(const FUID& iid, void** obj)
{
    if (iid == FUnknown::iid || iid == ITranslator::iid || iid == ITranslator::iid2)
    {
        *obj = static_cast<ITranslator*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::int32_t Translator::Face::loadTranslationText(const char* document, std::int32_t size,
                                                   std::int32_t* errorLine)
{
    // Set first, so the caller finds 0 after a success or bad arguments as well.
    if (errorLine)
        *errorLine = 0;
    if (!document || size < 0)
        return 1;
    // Language names are not taken here, so documents loaded through the interface add strings but
    // no languages to choose from.
    TranslationDocument reader(owner, document, size, false);
    if (reader.read(true))
        return 0;
    if (errorLine)
        *errorLine = reader.getErrorLine();
    return 1;
}

std::int32_t Translator::Face::notImplemented()
{
    return E_NOTIMPL;
}

// The caller's buffer must hold 3 characters. strncpy writes no terminator after two characters,
// so it is set separately.
std::int32_t Translator::Face::getLanguageCode(char* code)
{
    if (!code)
        return E_INVALIDARG;
    const char* current = owner.uiLanguageCode();
    std::strncpy(code, current ? current : "", 2);
    code[2] = 0;
    return 0;
}

std::int32_t Translator::Face::translateInto(const char16_t* source, char16_t* buffer, std::int32_t length)
{
    if (!source || !buffer || length < 1)
        return E_INVALIDARG;
    const char16_t* text = owner.lookup(source);
    // One place is kept for the terminating zero, and longer texts are cut: with length 4 "Open"
    // arrives as "Ope", with length 1 only the zero is written.
    const std::size_t available = static_cast<std::size_t>(length) - 1;
    const std::size_t count = text ? std::min(std::char_traits<char16_t>::length(text), available) : 0;
    std::char_traits<char16_t>::copy(buffer, text ? text : u"", count);
    buffer[count] = 0;
    return 0;
}

void Translator::Face::translate(const char16_t* source)
{
    (void)owner.lookup(source);
}

std::int32_t Translator::Face::loadTranslationResource(HMODULE module, const char16_t* resourceName,
                                                       const char16_t* listName)
{
    // A list already loaded under this name counts as a success and is not read again. Without a
    // name the resource is read at each call.
    if (listName)
    {
        const CmString name(listName);
        if (owner.loadedResources.containsEqual(&name))
            return 0;
    }
    if (!owner.loadTranslationResource(module, resourceName, false))
        return 1;
    // The name is recorded only after a successful load, so a failed one can be tried again.
    if (listName)
        owner.loadedResources.add(new CmString(listName));
    return 0;
}
