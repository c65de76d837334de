#pragma once

// ScriptedDialog: a path dialog service for tests. It records how it was
// asked and answers the path set in answer (cancelled while that is empty).
// InstalledDialog installs one for a scope.

#include "base/fstring.h"
#include "files/fnpath.h"
#include "ui/values/pathdialogservice.h"

#include <string>

class ScriptedDialog : public PathDialogService
{
public:
    bool run(const Request& request, FNPath& out) override
    {
        ++runs;
        lastMode = request.mode;
        if (request.start)
            request.start->getFullPath(startText);
        if (answer.empty())
            return false;
        out.setFullPath(ConstString(answer.c_str()), out.getPathType());
        return true;
    }
    int runs = 0;
    std::int32_t lastMode = -1;
    String startText;
    std::u16string answer;
};

class InstalledDialog
{
public:
    explicit InstalledDialog(PathDialogService* service) { PathDialogService::install(service); }
    ~InstalledDialog() { PathDialogService::install(nullptr); }
};
