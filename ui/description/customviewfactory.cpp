/*
 * Keeps one process-wide hook that createCustomView() calls; without a hook or a class name the
 * answer is null.
 */
#include "ui/description/customviewfactory.h"

#include <utility>

namespace
{
CustomViewFactory installedFactory = nullptr;
} // namespace

CustomViewFactory setCustomViewFactory(CustomViewFactory factory)
{
    return std::exchange(installedFactory, factory);
}

UView* createCustomView(const char* className, UIDescription* description)
{
    return installedFactory && className ? installedFactory(className, description) : nullptr;
}
