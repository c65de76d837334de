/*
 * Keeps one reader function and puts both questions to it: a null out only asks for text, a real
 * one fetches it.
 */
#include "ui/values/droptextreader.h"

namespace
{
DropTextReader installed = nullptr;
} // namespace

DropTextReader setDropTextReader(DropTextReader reader)
{
    DropTextReader previous = installed;
    installed = reader;
    return previous;
}

bool dropOffersText(CmObject* data)
{
    return data && installed && installed(data, nullptr);
}

bool readDropText(CmObject* data, String& out)
{
    return data && installed && installed(data, &out);
}
