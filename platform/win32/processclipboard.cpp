#include "platform/win32/processclipboard.h"

#include <mutex>

namespace win32
{

namespace
{

struct Clipboard
{
    std::mutex lock;
    std::u16string text; // guarded by lock
};

Clipboard& clipboard()
{
    static Clipboard* shared = new Clipboard; // never destroyed: controls may copy at exit
    return *shared;
}

} // namespace

void setClipboardText(std::u16string text)
{
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    c.text = std::move(text);
}

std::u16string clipboardText()
{
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    return c.text;
}

} // namespace win32
