#pragma once

// The framework controller that a plug-in's templates are built with. A
// plug-in hands the wizard service its own controller object
// (IPlugController), which speaks in parameters, not in values; the
// component library above this one wraps it in a framework controller
// (UPluginController) and installs its maker during static initialisation.
// Until then a plug-in's controller object is not understood and its
// templates build without a controller.
//
// Threads: install during static initialisation; calls on the main thread.

class FUnknown;
class IController;

// The plug-in's controller object (borrowed) wrapped, with one reference for
// the caller; null when it made none.
using PluginControllerMaker = IController* (*)(FUnknown* plugController);

// Null removes it.
void setPluginControllerMaker(PluginControllerMaker maker);
[[nodiscard]] IController* makePluginController(FUnknown* plugController);
