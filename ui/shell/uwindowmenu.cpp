/*
 * Carries the fixed part's size into copies; their overflow list starts empty.
 */
#include "ui/shell/uwindowmenu.h"

UWindowMenu::UWindowMenu(const char16_t* title, std::uint32_t flags) : UMenu(title, flags, nullptr)
{
}

UWindowMenu::UWindowMenu(const UWindowMenu& other) : UMenu(other), firstWindowIndex(other.firstWindowIndex)
{
}
