#include "platform/win32/user32dc.h"

#include "platform/win32/devicecontext.h"

HDC GetDC(HWND window)
{
    if (window)
        return nullptr;
    return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    std::shared_ptr<win32::gdi::DeviceContext> context = win32::gdi::contextOf(dc);
    if (!context || context->contextKind() != win32::gdi::DeviceContext::Kind::Display)
        return 0;
    return DeleteDC(dc) ? 1 : 0;
}
