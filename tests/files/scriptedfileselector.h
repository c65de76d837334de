#pragma once

// ScriptedFileSelector: stands in for the platform's file dialog in tests.
// Installed for its lifetime, it chooses the paths the test gives (none:
// the dialog is cancelled) and remembers how the dialog was asked for.
// fullTextOf answers a path's full text, "(none)" for no path.

#include "base/fstring.h"
#include "files/fnpath.h"
#include "files/ufileselector.h"

#include <string>
#include <vector>

inline std::string fullTextOf(const FPath* path)
{
    if (!path)
        return "(none)";
    String full;
    path->getFullPath(full);
    return full.text8();
}

class ScriptedFileSelector : public FileSelectorPlatform
{
public:
    ScriptedFileSelector() { install(this); }
    ~ScriptedFileSelector() { install(nullptr); }

    void runDialog(UFileSelector& selector) override
    {
        ++runs;
        mode = selector.getMode();
        flags = selector.getFlags();
        types = selector.countFileTypes();
        startedIn = fullTextOf(selector.getStartPath());
        for (const std::string& text : choose)
            selector.addPath(new FNPath(String(text.c_str()), mode == UFileSelector::kChooseFolder
                                                                   ? FPath::kFolder
                                                                   : FPath::kFile));
        selector.finished(!choose.empty());
    }

    std::vector<std::string> choose;
    std::string startedIn;
    std::int32_t mode = -1;
    std::uint32_t flags = 0;
    std::int32_t types = 0;
    int runs = 0;
};
