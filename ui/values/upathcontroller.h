#pragma once

// UPathController: a value container that lets a template edit one file or
// folder path by value names: the string value "pathString" (tag 100) shows
// the path's text, and the button value "browse" (tag 101) asks the user
// through the path dialog service. The held path's dependents are told
// after every edit of the text, accepted or not. With kMustExist a typed or
// chosen path that does not exist is refused and the text shows the held
// path again.
//
// Threads: main thread only.

#include "ui/values/uvaluecontainer.h"

class FNPath;
class UStringValue;

class UPathController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UPathController, UValueContainer)

    static constexpr std::int32_t kPathStringTag = 100;
    static constexpr std::int32_t kBrowseTag = 101;
    // Options.
    static constexpr std::int32_t kMustExist = 0x1;

    // A folder controller; with a path that path is set (counted), without
    // one an empty folder path is held.
    explicit UPathController(FNPath* path);
    // An empty path of the kind.
    explicit UPathController(bool folder);
    // The same path (with a reference of its own), kind and options; the
    // values are copied as a container copies them and report to the copy.
    UPathController(const UPathController& other);
    ~UPathController() override;
    CmObject* clone() const override { return new UPathController(*this); }

    // Borrowed.
    FNPath* getPath() const { return path; }
    UStringValue* getPathString() const { return pathString; }
    bool isFolder() const { return folder; }
    void setOptions(std::int32_t newOptions) { options = newOptions; }
    std::int32_t getOptions() const { return options; }

    // A different path replaces the held one (null: only that); a path
    // makes the kind its own and the text follows it.
    void setPath(FNPath* newPath);
    // The text becomes the held path's, when it differs.
    void updateText();
    // Takes the text as the held path and tells the path's dependents;
    // with kMustExist a path that does not exist is refused and the text
    // shows the held path again.
    void applyText();
    [[nodiscard]] bool checkPath(FNPath& candidate) const;

    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void makeValues();
    void browse();

    FNPath* path = nullptr;
    bool folder;
    std::int32_t options = 0;
    UStringValue* pathString = nullptr;
};
