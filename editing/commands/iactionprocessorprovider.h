#pragma once

// IActionProcessorProvider: offered by a window's controller whose window
// has an undo history of its own. In an application whose windows carry
// their own menu bars, the Undo and Redo items of each window are titled
// after its provider's processor.

#include "base/funknown.h"

class GActionProcessorBase;

class IActionProcessorProvider : public FUnknown
{
public:
    // Borrowed; null when the window has none.
    virtual GActionProcessorBase* getActionProcessor() = 0;

    static constexpr FUID iid{0x5C0E7A21, 0x93B44D6E, 0x8F12A4C7, 0x3E9D5B60};
};
