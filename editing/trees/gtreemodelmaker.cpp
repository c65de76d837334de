// The tree model's maker for the libraries below this one (the archives'
// trees, files/treemodelmaker.h), installed during static initialisation.

#include "editing/trees/gtree.h"
#include "files/treemodelmaker.h"

namespace
{
class GTreeModelMaker : public TreeModelMaker
{
public:
    CmObject* makeTree(const ConstString& title, CmObject* rootObject, std::uint32_t flags) override
    {
        return new GTree(title, rootObject, flags);
    }
};

GTreeModelMaker treeMaker;
const bool treeMakerInstalled = (TreeModelMaker::install(&treeMaker), true);
} // namespace
