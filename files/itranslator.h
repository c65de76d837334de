#pragma once

// ITranslator: the program's translator as components reach it, by
// queryInterface or by creating either of its two class IDs (which give the
// global translator's interface, or null when there is none). The object is
// static: addRef and release do not count.

#include "base/funknown.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class ITranslator : public FUnknown
{
public:
    // Reads the translations of a document held in memory, without its
    // language names (errors are shown to the user). 0 when read, 1 on
    // failure; errorLine, when given, gets the line of the error (0 when
    // read).
    virtual std::int32_t loadTranslationText(const char* document, std::int32_t size,
                                             std::int32_t* errorLine) = 0;
    // An operation that translators do not offer (E_NOTIMPL); its slot keeps
    // the places of the operations after it.
    virtual std::int32_t notImplemented() = 0;
    // Writes the current language code, or the system language's code when
    // none is set, into a buffer of 3 bytes. 0; E_INVALIDARG for no buffer.
    virtual std::int32_t getLanguageCode(char* code) = 0;
    // Writes the translation of source (source itself when it has none) into
    // buffer, cut to length - 1 characters, and a terminator. 0; E_INVALIDARG
    // for a null source or buffer or a length below 1.
    virtual std::int32_t translateInto(const char16_t* source, char16_t* buffer, std::int32_t length) = 0;
    // Looks the source up; the result is not passed back.
    virtual void translate(const char16_t* source) = 0;
    // Reads the translations (not the language names) of the module's RCDATA
    // resource of that name. A list name that was read before is not read
    // again; null reads every time. 0 when read or read before, 1 otherwise.
    virtual std::int32_t loadTranslationResource(HMODULE module, const char16_t* resourceName,
                                                 const char16_t* listName) = 0;

    static constexpr FUID iid{0xACA41C61, 0xEEA94EFE, 0x9C61A09F, 0xFC185D47};
    static constexpr FUID iid2{0x43634416, 0x41C14C3B, 0x85593DE8, 0xAA53E652};
};
