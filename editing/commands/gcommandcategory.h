#pragma once

// GCommandCategory: the commands of one category, in registration order.
// The category owns them.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <vector>

class GCommand;

class GCommandCategory : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GCommandCategory, CmObject)

    // The title is the translated name.
    explicit GCommandCategory(const char* name = nullptr);
    // Copies of the commands.
    GCommandCategory(const GCommandCategory& other);
    GCommandCategory& operator=(const GCommandCategory&) = delete;
    ~GCommandCategory() override;
    CmObject* clone() const override { return new GCommandCategory(*this); }

    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    const std::vector<GCommand*>& getCommands() const { return commands; }

    // The first command of that name; borrowed, null when none.
    GCommand* findCommand(const char* commandName) const;
    // Takes over the caller's reference.
    void addCommand(GCommand* command);
    // Releases the command; false when it is not here.
    bool removeCommand(GCommand* command);

private:
    FString name;
    FString title;
    std::vector<GCommand*> commands;
};
