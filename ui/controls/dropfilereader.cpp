/*
 * Forwards drag queries to one replaceable reader function.
 */
#include "ui/controls/dropfilereader.h"

namespace
{
// Constant-initialised, so a reader installed during another file's static initialisation is not
// reset afterwards.
DropFileReader installed = nullptr;
} // namespace

DropFileReader setDropFileReader(DropFileReader reader)
{
    DropFileReader previous = installed;
    installed = reader;
    return previous;
}

FPath* dropFileAt(CmObject* data, std::int32_t index)
{
    return data && installed && index >= 0 ? installed(data, index) : nullptr;
}
