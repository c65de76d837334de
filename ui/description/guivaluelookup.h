#pragma once

// Values that templates bind controls to by a key alone, without a
// controller defining them ("ctrl:bool:true" one per controller,
// "glob:int:0:127:64" one for the program). The component library's GUI
// value registry makes them; it lies above this library and installs its
// lookup during static initialisation. Until then no such value is found.
//
// Threads: install during static initialisation; lookups on the main
// thread (the view builder).

class IController;
class UValue;

// The value of the key for the controller with a reference for the caller,
// or null when the key names none.
using GuiValueLookup = UValue* (*)(const char* key, IController* controller);

// Null removes it.
void setGuiValueLookup(GuiValueLookup lookup);
[[nodiscard]] UValue* findGuiValue(const char* key, IController* controller);
