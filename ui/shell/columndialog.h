#pragma once

// The column dialog: runs the template "chooseColumnsDlg" of the
// UColumnsController modally, editing the list live (Cancel restores it),
// and returns when the dialog closes. Installed as the column header's
// "More..." at start-up.
//
// Threads: main thread only.

class UColumnList;

void runColumnDialog(UColumnList* list);
