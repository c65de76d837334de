#pragma once

// The standard folders of the running application, which native paths of the
// path kinds resolve against (FNPath::resolveKind): the settings folder, the
// temporary folder, the application folder and the system folder. The
// application sets them up once at start, before any settings file is read,
// on the main thread; until then every path kind fails to resolve.
//
// On this host the settings folder is the user's application-data folder
// ($XDG_CONFIG_HOME, default ~/.config), then the maker's folder (the vendor
// folder name, "Velmorant" unless the program names another),
// then the application's name made valid as a file name; both are created
// when missing. Without an application-data folder the settings folder is
// the application folder (the folder of the program file). When one of the
// two folders cannot be made (a file stands in its place, the disk refuses)
// there is no settings folder: paths inside it do not resolve, so nothing
// is read from it or written to it, and getSettingsFolderProblem tells which
// folder it was and why, for the user.

#include "base/fstring.h"

class FNPath;

// Fills the folders; true when the settings folder is the one below the
// application-data folder. Setting up again replaces them (tests use it
// with other environments).
bool setUpStandardFolders(const ConstString& applicationName);
// After a set-up whose settings folder could not be made: the folder that
// could not be made, as the program shows paths, and why (empty when the
// system did not say); false otherwise.
bool getSettingsFolderProblem(String& folder, String& reason);
// Forgets them again.
void tearDownStandardFolders();
bool standardFoldersAreSetUp();

// The folders as paths of folder type, null before the set-up (and the
// settings folder when it could not be made). Borrowed.
const FNPath* getSettingsFolder();
const FNPath* getTempFolder();
const FNPath* getApplicationFolder();
const FNPath* getSystemFolder();
// The maker's folder of the common program files, null when the system
// reports no common program files folder. On this host that is the user's
// data folder ($XDG_DATA_HOME, default ~/.local/share), not the settings
// folder.
const FNPath* getCommonFilesFolder();
// The program file's name without its folder; empty before the set-up.
String getApplicationFileName();

// The maker's folder name that the next set-up uses.
void setVendorFolderName(const ConstString& name);
String getVendorFolderName();
