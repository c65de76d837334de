#pragma once

// The command manager as plug-ins see it: plain functions and texts.
// IPlugCommandManager registers and fires commands and lists the
// categories and commands; a plug-in takes part in command dispatch through
// IPlugCommandHandler (and, to claim actions for editing,
// IPlugCommandEditorHandler). A plug-in gets the manager from the class
// registry under either interface ID.
//
// Result codes: 0 success, 1 "no", E_INVALIDARG a bad index or a missing
// output pointer, E_FAIL refused. Texts are 8-bit unless marked; text
// pointers handed out stay valid while their category or command exists,
// except those of the two title operations, which the next call overwrites.
//
// Threads: the main thread, except executeCommand (any thread).

#include "base/funknown.h"

#include <cstdint>

class IPlugCommandHandler : public FUnknown
{
public:
    // 0 handled (or, when checking, able to), E_FAIL refused, else not
    // handled.
    virtual std::int32_t interpret(const char* category, const char* name, bool checkOnly) = 0;

    static constexpr FUID iid{0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711};
};

class IPlugCommandEditorHandler : public FUnknown
{
public:
    // 0 when the plug-in claims the action for editing.
    virtual std::int32_t canEdit(const char* category, const char* name) = 0;

    static constexpr FUID iid{0x6B9BCBD8, 0xB24F4DFA, 0xA50E2FB9, 0xEC5D18F7};
};

class IPlugCommandManager : public FUnknown
{
public:
    virtual std::int32_t registerCommand(const char* category, const char* name) = 0;
    virtual std::int32_t unregisterCommand(const char* category, const char* name) = 0;
    virtual std::int32_t addCommandHandler(IPlugCommandHandler* handler) = 0;
    virtual std::int32_t removeCommandHandler(IPlugCommandHandler* handler) = 0;
    virtual std::int32_t executeCommand(const char* category, const char* name) = 0;
    virtual std::int32_t canExecuteCommand(const char* category, const char* name) = 0;
    virtual std::int32_t getCategoryCount() = 0;
    virtual std::int32_t getCategoryName(std::int32_t index, const char** name) = 0;
    virtual std::int32_t getCategoryIndex(const char* name) = 0;
    virtual std::int32_t getCategoryTitle(std::int32_t index, const char** title) = 0;
    virtual std::int32_t getCommandCount(std::int32_t categoryIndex) = 0;
    virtual std::int32_t getCommandName(std::int32_t categoryIndex, std::int32_t commandIndex, const char** name) = 0;
    virtual std::int32_t getCommandTitle(std::int32_t categoryIndex, std::int32_t commandIndex,
                                         const char** title) = 0;
    virtual std::int32_t getCommandIndex(std::int32_t categoryIndex, const char* name) = 0;
    virtual std::int32_t getLastCommand(const char** category, const char** name) = 0;
    virtual std::int32_t getCategoryTitleW(std::int32_t index, const char16_t** title) = 0;
    virtual std::int32_t getCommandTitleW(std::int32_t categoryIndex, std::int32_t commandIndex,
                                          const char16_t** title) = 0;

    static constexpr FUID iid{0x762F3F61, 0x11D14115, 0x92F97AC6, 0xF239460F};
    // The second ID under which the manager answers.
    static constexpr FUID iid2{0x0BE41FFD, 0xB3594C96, 0x8F5E80F4, 0x9AD84303};
};
