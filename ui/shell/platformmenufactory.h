#pragma once

// The seam through which a framework menu gets its native side. The
// platform half of the shell installs its factory at start-up; tests install
// one that records what the menu is told. Without a factory a menu cannot
// be attached (createPlatformMenu answers null) and stays detached.
//
// Threads: install before the first menu is attached; main thread only.

class CmObject;
class IPlatformMenu;

// Makes the platform menu of the owner: a menu bar for a menu bar
// (UMenuBar), else a popup menu (UMenu). One reference for the caller; null
// when the native menu could not be made.
using PlatformMenuFactory = IPlatformMenu* (*)(CmObject* owner);

// Null removes the factory. Answers the one installed before.
PlatformMenuFactory setPlatformMenuFactory(PlatformMenuFactory factory);

[[nodiscard]] IPlatformMenu* createPlatformMenu(CmObject* owner);
