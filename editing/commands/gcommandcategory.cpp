/*
 * Holds the commands of one category with one reference on each: addCommand takes it over,
 * removeCommand and the destructor give it back. Lookup goes through the list in order, so the
 * first of two equal names wins.
 */
#include "editing/commands/gcommandcategory.h"

#include "editing/commands/gcommand.h"
#include "files/translator.h"

#include <algorithm>

MetaClass GCommandCategory::metaClassRecord("GCommandCategory", createObject<GCommandCategory>, nullptr,
                                            &CmObject::metaClassRecord);

GCommandCategory::GCommandCategory(const char* categoryName) : name(categoryName)
{
    String wide(name);
    title.assign16(Translator::translate(wide.text16()));
}

GCommandCategory::GCommandCategory(const GCommandCategory& other)
    : CmObject(other), name(other.name), title(other.title)
{
    // Cloned, not shared, so a later change to a copied command leaves the original alone.
    for (GCommand* command : other.commands)
        commands.push_back(static_cast<GCommand*>(command->clone()));
}

GCommandCategory::~GCommandCategory()
{
    for (GCommand* command : commands)
        command->release();
}

GCommand* GCommandCategory::findCommand(const char* commandName) const
{
    for (GCommand* command : commands)
        if (command->getName().equals8(commandName))
            return command;
    return nullptr;
}

void GCommandCategory::addCommand(GCommand* command)
{
    if (command)
        commands.push_back(command);
}

bool GCommandCategory::removeCommand(GCommand* command)
{
    auto found = std::find(commands.begin(), commands.end(), command);
    if (found == commands.end())
        return false;
    // Out of the list before the release, which may be the last one and delete the command.
    commands.erase(found);
    command->release();
    return true;
}
