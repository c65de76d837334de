/*
 * Holds one borrowed maker pointer; a later install replaces it, null clears it.
 */
#include "files/treemodelmaker.h"

namespace
{
TreeModelMaker* installedMaker = nullptr;
} // namespace

TreeModelMaker* TreeModelMaker::getInstance()
{
    return installedMaker;
}

void TreeModelMaker::install(TreeModelMaker* maker)
{
    installedMaker = maker;
}
