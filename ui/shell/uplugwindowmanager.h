#pragma once

// Window factories of plug-ins. A plug-in registers an IPlugWindowFactory
// with the host service UPlugWindowManager (made by its class ID, which is
// also its interface ID); the host wraps it in a UPlugWindowFactory, which
// takes part in window layouts (uwindowlayout.h) like the program's own
// factories: its windows are those whose settings name is the plug-in's ID.
//
// Threads: main thread only.

#include "base/fobject.h"
#include "ui/shell/uwindowfactory.h"

#include <cstdint>

class IWindow;

class IPlugWindowFactory : public FUnknown
{
public:
    virtual const char* getID() = 0;
    // 0: the window takes part in layouts of the mode.
    virtual std::int32_t canStore(IWindow* window, std::int32_t mode) = 0;
    // An object (usually a controller) whose window is the one made; the
    // caller's reference.
    virtual FUnknown* createWindow(std::int32_t mode) = 0;
};

class IPlugWindowManager : public FUnknown
{
public:
    virtual std::int32_t registerFactory(IPlugWindowFactory* factory) = 0;
    // 1 when no factory of that ID is registered.
    virtual std::int32_t unregisterFactory(IPlugWindowFactory* factory) = 0;

    static constexpr FUID iid{0x23F569F3, 0x6EBE44D6, 0x9C0364CE, 0x6908C3E8};
};

class UPlugWindowFactory : public UWindowFactory
{
public:
    DECLARE_CLASS_NAMES(UPlugWindowFactory, UWindowFactory)

    // Takes a reference to the plug-in's factory.
    explicit UPlugWindowFactory(IPlugWindowFactory* factory);
    ~UPlugWindowFactory() override;
    UPlugWindowFactory(const UPlugWindowFactory&) = delete;
    UPlugWindowFactory& operator=(const UPlugWindowFactory&) = delete;
    CmObject* clone() const override { return nullptr; }

    const char* getWindowClassName() override;
    bool isFactoryOf(UWindow* window) override;
    bool acceptsWindow(UWindow* window, std::int32_t mode) override;
    UWindow* createWindow(std::int32_t mode) override;
    bool storeAttributes(UWindow* window, FAttributes* attributes, std::int32_t mode) override;

    IPlugWindowFactory* getPlugFactory() const { return plugFactory; }

private:
    IPlugWindowFactory* plugFactory;
};

class UPlugWindowManager : public FObject, public IPlugWindowManager
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t registerFactory(IPlugWindowFactory* factory) override;
    std::int32_t unregisterFactory(IPlugWindowFactory* factory) override;
};
