#pragma once

// How values find the command objects ("GCommand") that their edits drive.
// The command manager lives in the editing library, which builds on this
// one; it installs its lookup when it starts. Until then no command is
// found.

class CmObject;

// The command of that category and name, or null. Borrowed.
using CommandFinder = CmObject* (*)(const char* category, const char* name);

void setCommandFinder(CommandFinder finder);
CmObject* findCommand(const char* category, const char* name);
