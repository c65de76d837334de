#pragma once

// FCompositeController: a controller made of named controllers, asked in
// turn. FControllerEntry is one named controller of the list.

#include "base/cmlinkedlist.h"
#include "base/fstring.h"
#include "ui/values/fcontroller.h"

class FControllerEntry : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FControllerEntry, CmObject)

    // Holds the controller with a reference.
    FControllerEntry(const char* name = nullptr, IController* controller = nullptr);
    FControllerEntry(const FControllerEntry& other);
    FControllerEntry& operator=(const FControllerEntry&) = delete;
    ~FControllerEntry() override;
    CmObject* clone() const override { return new FControllerEntry(*this); }

    const FString& getName() const { return name; }
    IController* getController() const { return controller; }

private:
    FString name;
    IController* controller = nullptr;
};

class FCompositeController : public FController
{
public:
    // Keeps FController's names and record.
    FCompositeController();
    FCompositeController(const FCompositeController&) = delete;
    FCompositeController& operator=(const FCompositeController&) = delete;

    // Asks each controller in turn: 1 ends the walk (1); a 2 is remembered
    // (2 at the end). A message sent back while the walk runs answers 0.
    std::int32_t handleMessage(FMessage* message) override;
    bool supports(const char* name) override;
    // With the path flag a name with dots is resolved part by part; else,
    // or when that fails, the entry of exactly that name.
    IController* getSubController(const char* name) override;

    // Answers the controller.
    IController* addController(const char* name, IController* controller);
    void removeController(IController* controller);
    // Borrowed; null outside the list.
    IController* getControllerAt(std::int32_t index) const;
    const char* getControllerNameAt(std::int32_t index) const;

    void setPathNames(bool on) { pathNames = on; }

private:
    CmLinkedList entries;
    bool pathNames = false;
    bool busy = false;
};
