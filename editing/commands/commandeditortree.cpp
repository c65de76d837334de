#include "editing/commands/commandeditortree.h"

namespace
{
// Installed once at start-up, read on the main thread.
CommandEditorTree::Maker installedMaker = nullptr;
} // namespace

void CommandEditorTree::setMaker(Maker maker)
{
    installedMaker = maker;
}

CommandEditorTree::Maker CommandEditorTree::getMaker()
{
    return installedMaker;
}
