#pragma once

// UPathListController: a controller that keeps a list of folders for a
// template. Its values, found by name: "addPath" (tag 0, a button) asks the
// user for a folder through the path dialog service and adds it unless the
// list holds it already; "removePath" (tag 1, a button) removes the entry
// that "pathList" (tag 2, a string list value of the folders' texts)
// selects. The folders themselves live in a path list that the owner
// hands in; the strings stand in the same order as its items.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/values/fcontroller.h"

class FNPath;
class FPath;
class FUnknown;
class UStringListValue;
class UValueContainer;

// The folders a path list controller edits. Counted.
class UPathList : public CmObject
{
public:
    virtual std::int32_t countPaths() = 0;
    // Borrowed; null outside the list. The item is an FPath or stands for
    // one through queryInterface.
    virtual FUnknown* getPathAt(std::int32_t index) = 0;
    // The list takes a reference of its own.
    virtual bool addPath(FPath* path) = 0;
    virtual bool removePath(FUnknown* item) = 0;
};

class UPathListController : public FController
{
public:
    DECLARE_CLASS_NAMES(UPathListController, FController)

    static constexpr std::int32_t kAddPathTag = 0;
    static constexpr std::int32_t kRemovePathTag = 1;
    static constexpr std::int32_t kPathListTag = 2;

    UPathListController();
    // A copy of the values (reporting to the copy) and the same path list,
    // with a reference of its own.
    UPathListController(const UPathListController& other);
    ~UPathListController() override;
    CmObject* clone() const override { return new UPathListController(*this); }

    UValue* findValue(const char* name) override;
    // Borrowed.
    UStringListValue* getPathStrings() const;
    UPathList* getPathList() const { return pathList; }

    // Counted; null: none. The strings are rebuilt from the list's items.
    void setPathList(UPathList* list);
    // An item of the list is a path equal to path.
    bool containsPath(const FNPath& path) const;

    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void addFromDialog();
    void removeSelected();

    UValueContainer* values;
    UPathList* pathList = nullptr;
};
