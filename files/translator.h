#pragma once

// Translator: the texts of one language. It reads the user's choice of
// language from "lang.cfg" in the settings folder, the translation document
// "translation.xml" from the application folder (or, failing that, from the
// program's RCDATA resource of that name), keeps the translations of the
// chosen language, and answers lookups by the American English source text.
// Texts in the code reach it through TranslatedText.
//
// The program has one global translator, built by static initialisation; a
// further instance (a test's) works on its own but does not replace the
// global one. The application loads it once at start (load), before any
// window is built. A choice of language (selectLanguage) takes effect at the
// next start.
//
// Every code, name, source and translation kept lives in the translator's
// pool, at a fixed address until the translator is destroyed, so lookups
// hand out pointers into it.
//
// Thread contract: loading and every other change happen on the main
// thread at start-up; afterwards the tables are only read, and translate,
// untranslate and the other lookups may be called from any thread without
// a lock.

#include "base/cmlinkedlist.h"
#include "base/tarray.h"
#include "base/thashtable.h"
#include "files/itranslationsink.h"
#include "files/itranslator.h"
#include "files/languagetable.h"
#include "files/stringpool.h"

#include <atomic>
#include <cstdint>

class FPath;
class String;

// One translation of the current language, or of the built-in language.
struct TranslationEntry
{
    const char16_t* source = nullptr;
    const char16_t* translation = nullptr;

    // Sources equal, case-sensitive.
    bool operator==(const TranslationEntry& other) const;
    // h := (character + h * 63) mod bucketCount over at most the first
    // kHashedCharacters characters of the source.
    static std::int32_t hash(const TranslationEntry* entry, std::int32_t bucketCount);
    static constexpr std::int32_t kHashedCharacters = 30;
};

// One language the document declared.
struct TranslationLanguage
{
    const char* code = nullptr;
    const char16_t* name = nullptr;

    bool operator==(const TranslationLanguage& other) const { return code == other.code; }
};

class Translator final : public ITranslationSink
{
public:
    static constexpr std::int32_t kBucketCount = 2048;
    // A translation document larger than this is not read.
    static constexpr std::int64_t kLargestDocument = 64 * 1024 * 1024;

    // Empty and not enabled; becomes the global translator when there is
    // none yet. Loading sets the language in use in languageTable (the
    // program's table; a test gives one of its own).
    explicit Translator(LanguageTable& languageTable = LanguageTable::instance());
    // Stops being the global translator.
    ~Translator();
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // The global translator; null before it is built and after it is gone.
    static Translator* instance();

    // The global translator's translation of source: source itself when it
    // has none, when there is no global translator or it is not loaded, and
    // when translation is switched off; null for null.
    static const char16_t* translate(const char16_t* source);
    // Whether the global translator was loaded: until then translations are
    // not final.
    static bool isLoaded();
    // The global translator's source of a translated text (case-sensitive);
    // null when there is none or translation is switched off.
    static const char16_t* untranslate(const char16_t* text);

    // The same as translate and untranslate, for this translator.
    const char16_t* lookup(const char16_t* source) const;
    const char16_t* sourceOf(const char16_t* text) const;

    // Reads "lang.cfg", then the document (the application folder's
    // "translation.xml", else the program's resource of that name); keeps
    // the translations of the chosen language when the document declares
    // it, else falls back to American English ("us"), and makes the
    // language the one in use (LanguageTable::setCurrentIndex); the global
    // translator also makes it the language of date and time texts and
    // translates the base library's texts (translationlanguage.h). With switchedOff nothing is read and
    // nothing is translated.
    void load(bool switchedOff);

    // The current language code, or the system language's code when none is
    // set.
    const char* uiLanguageCode() const;
    // Chooses the language at index of the language list for the next
    // start: writes its code to "lang.cfg" and tells the user to restart.
    // Nothing when translation is switched off, no language is loaded, the
    // index is outside the list, or the language is the current one.
    void selectLanguage(std::int32_t index);
    // The index of the current language in the language list; 0 when it is
    // not there.
    std::int32_t currentLanguageIndex() const;
    std::int32_t languageCount() const { return languages.count(); }
    // The declared language at index; null outside the list.
    const TranslationLanguage* languageAt(std::int32_t index) const;

    // Reads a document held in memory (errors are shown to the user).
    bool loadTranslationText(const char* document, std::int32_t size, bool takeNames);
    // Reads a document file whole (errors are shown): false when it cannot
    // be opened, is empty, larger than kLargestDocument, or not read whole,
    // or when the document has an error.
    bool loadTranslationFile(FPath* path, bool takeNames);
    // Reads a module's RCDATA resource in place as a document (errors are
    // shown); the null module is the program. False when it is missing.
    bool loadTranslationResource(HMODULE module, const char16_t* resourceName, bool takeNames);
    // Checks a document: see TranslationDocument::validate.
    static bool validateTranslationText(const char* document, std::int32_t size, String& message,
                                        std::int32_t& line);

    // Offers the user the choice of language: the preferences, which sit
    // above this library, install it. The global translator calls it at the
    // end of load (not when switched off); without one nothing is offered.
    using LanguageOffer = void (*)(Translator& translator);
    static void setLanguageOffer(LanguageOffer offer);

    // The translator's interface for components; not counted.
    ITranslator* getInterface() { return &face; }

    // ITranslationSink: a language is added unless one whose code starts
    // with the same two characters is there; a translation is kept when its
    // language is the current one (the first of a source wins; "=" stands
    // for the source), or when it is a "us" text that differs from its
    // source. 0 when taken, 1 when ignored.
    std::int32_t addLanguage(const char* code, const char16_t* name) override;
    std::int32_t addTranslation(const char16_t* source, const char* code, const char16_t* text) override;

private:
    class Face final : public ITranslator
    {
    public:
        explicit Face(Translator& owner) : owner(owner) {}

        std::int32_t queryInterface(const FUID& iid, void** obj) override;
        std::uint32_t addRef() override { return 1; }
        std::uint32_t release() override { return 1; }
        std::int32_t loadTranslationText(const char* document, std::int32_t size,
                                         std::int32_t* errorLine) override;
        std::int32_t notImplemented() override;
        std::int32_t getLanguageCode(char* code) override;
        std::int32_t translateInto(const char16_t* source, char16_t* buffer, std::int32_t length) override;
        void translate(const char16_t* source) override;
        std::int32_t loadTranslationResource(HMODULE module, const char16_t* resourceName,
                                             const char16_t* listName) override;

    private:
        Translator& owner;
    };

    void readLanguageConfig();
    void readDocument();
    void checkCurrentLanguage();
    bool isCurrentLanguage(const char* code) const;

    // Mutable because the containers' lookups are not const; lookups change
    // nothing.
    mutable THashTable<TranslationEntry> stringTable{TranslationEntry::hash, kBucketCount};
    mutable TArray<TranslationLanguage> languages{0, 16};
    mutable TArray<TranslationEntry> baseLanguage{0, 16}; // "us" texts that differ from their sources
    const char* currentLanguage = nullptr;                // configuredCode or a code of the LanguageTable
    char configuredCode[3] = {};
    StringPool pool;
    CmLinkedList loadedResources; // list names (CmString), owned
    std::atomic<bool> enabled{false};
    bool switchedOff = false;
    LanguageTable& languageTable;
    Face face{*this};
};
