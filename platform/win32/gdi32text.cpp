/*
 * Creates fonts, draws and measures text, lists faces and registers font files. TextOutW and
 * ExtTextOutW both end in drawText, which takes font, colours and alignment from the context and
 * paints the background, the glyphs and then the underline and strikeout. Its painting is limited
 * to the device rectangles from textArea, so clipping is settled once and fillArea and paintGlyph
 * only intersect with them. Private font files are kept by the shared FontCatalog, while glyphs
 * and metrics come from a FontInstance.
 */
#include "platform/win32/gdi32text.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/fontobject.h"
#include "platform/win32/hostpath.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace win32::gdi;

namespace
{

// The cast relies on the state's font being a FontObject. Callers must expect null when no font
// can be had.
std::shared_ptr<FontInstance> selectedFont(DeviceContext& context)
{
    const auto* font = static_cast<const FontObject*>(context.state.font.get());
    return font ? font->instance() : nullptr;
}

// The metrics of the context's font as drawn by its instance.
TEXTMETRICW selectedMetrics(DeviceContext& context, const FontInstance& instance)
{
    return instance.metricsFor(static_cast<const FontObject*>(context.state.font.get())->logFont);
}

// Rectangles that do not meet give reversed edges, such as 8..5 for 0..5 and 8..12, so callers
// pass the result through isEmpty before using it.
RECT intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool isEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// The device pixels one text output may touch: the context's drawable area,
// within the clipping rectangle when one is given.
std::vector<RECT> textArea(DeviceContext& context, const RECT* clip)
{
    std::vector<RECT> area = context.drawableRects();
    if (clip)
    {
        for (RECT& r : area)
            r = intersect(r, *clip);
        std::erase_if(area, isEmpty);
    }
    return area;
}

void fillArea(Surface& surface, const std::vector<RECT>& area, const RECT& rect, std::uint32_t value)
{
    for (const RECT& r : area)
    {
        const RECT part = intersect(r, rect);
        if (isEmpty(part))
            continue;
        for (int y = part.top; y < part.bottom; ++y)
            surface.fillSpan(y, part.left, part.right, value);
    }
}

// Puts one glyph's coverage on the surface in the text colour (`value`, the
// surface's raw value of it). Palette surfaces take a pixel at half coverage.
void paintGlyph(Surface& surface, const std::vector<RECT>& area, const Glyph& glyph, int x0, int y0,
                std::uint32_t value)
{
    const RECT box{x0, y0, x0 + glyph.width, y0 + glyph.height};
    const int bits = surface.bitsPerPixel();
    for (const RECT& r : area)
    {
        const RECT part = intersect(r, box);
        if (isEmpty(part))
            continue;
        for (int y = part.top; y < part.bottom; ++y)
        {
            // Coverage is one byte per pixel, in rows of glyph.width without padding. y - y0
            // cannot be negative, since part lies within box.
            const std::uint8_t* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(y - y0) * glyph.width;
            if (bits == 32)
            {
                auto* row = reinterpret_cast<std::uint32_t*>(surface.row(y));
                for (int x = part.left; x < part.right; ++x)
                {
                    const std::uint32_t a = coverage[x - x0];
                    // Full coverage writes the colour outright and zero leaves the pixel alone;
                    // only the values between are blended.
                    if (a == 255)
                        row[x] = value;
                    else if (a)
                        row[x] = blendRgb(row[x], value, a);
                }
            }
            else
                for (int x = part.left; x < part.right; ++x)
                    surface.blendPixel(x, y, value, coverage[x - x0]);
        }
    }
}

bool drawText(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, int count,
              const INT* advances)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || count < 0 || (count > 0 && !text))
        return false;
    DcState& state = context->state;
    std::shared_ptr<FontInstance> font = selectedFont(*context);
    // Empty text needs no font, so a call with ETO_OPAQUE and a count of 0 can still fill its
    // rectangle.
    if (!font && count > 0)
        return false;

    int width = 0;
    if (count > 0)
    {
        if (advances)
            for (int i = 0; i < count; ++i)
                width += advances[i];
        else
            width = font->advanceOf(text, count);
    }

    const bool updatePosition = (state.textAlign & TA_UPDATECP) != 0;
    const POINT logical = updatePosition ? state.position : POINT{x, y};
    const POINT origin = context->toDevice(logical);
    int left = origin.x;
    // TA_CENTER contains the TA_RIGHT bit, so the field is masked with TA_CENTER and compared as a
    // whole. From x = 100, a width of 40 starts at 80 when centred and at 60 when right-aligned.
    switch (state.textAlign & TA_CENTER)
    {
    case TA_CENTER:
        left -= width / 2;
        break;
    case TA_RIGHT:
        left -= width;
        break;
    default:
        break;
    }
    // Centred text leaves the position alone and is ruled out first, because its bits would also
    // pass the TA_RIGHT test. This comes before the surface check, so the position moves even when
    // there is nothing to paint on.
    if (updatePosition && (state.textAlign & TA_CENTER) != TA_CENTER)
        state.position.x += (state.textAlign & TA_RIGHT) ? -width : width;

    Surface* surface = context->surface();
    if (!surface)
        return true;

    RECT clip{};
    if (rect)
        clip = context->toDevice(*rect);
    // rect limits the text only with ETO_CLIPPED; with ETO_OPAQUE alone it is just filled.
    const std::vector<RECT> area = textArea(*context, rect && (options & ETO_CLIPPED) ? &clip : nullptr);
    if (rect && (options & ETO_OPAQUE))
        fillArea(*surface, area, clip, surface->valueOf(state.bkColor));
    if (count == 0)
        return true;

    const TEXTMETRICW metrics = selectedMetrics(*context, *font);
    int baseline = origin.y;
    // Turns the y of the call into that of the baseline. With y = 100, ascent 12 and descent 3,
    // the default top alignment gives 112, TA_BOTTOM 97 and TA_BASELINE 100.
    switch (state.textAlign & TA_BASELINE)
    {
    case TA_BASELINE:
        break;
    case TA_BOTTOM:
        baseline -= metrics.tmDescent;
        break;
    default:
        baseline += metrics.tmAscent;
        break;
    }
    // The background must go down before the glyphs, whose edges blend with the pixels under them.
    if (state.bkMode == OPAQUE)
        fillArea(*surface, area,
                 RECT{left, baseline - metrics.tmAscent, left + width, baseline + metrics.tmDescent},
                 surface->valueOf(state.bkColor));

    const std::uint32_t value = surface->valueOf(state.textColor);
    int pen = left;
    // first and units tell which part of the text a glyph covers. With given advances those of all
    // its units are added, so first 3 and units 2 add advances[3] and advances[4], which keeps the
    // pen in step with the width summed above.
    font->forEachGlyph(text, count,
                       [&](const Glyph& glyph, int first, int units)
                       {
                           if (glyph.width > 0)
                               paintGlyph(*surface, area, glyph, pen + glyph.left, baseline - glyph.top,
                                          value);
                           if (!advances)
                               pen += glyph.advance;
                           else
                               for (int i = first; i < first + units; ++i)
                                   pen += advances[i];
                       });
    // offset counts down from the baseline, and the line spans the whole text width, spaces
    // included.
    const auto stroke = [&](FontStroke s)
    {
        fillArea(*surface, area,
                 RECT{left, baseline + s.offset, left + width, baseline + s.offset + s.thickness}, value);
    };
    if (metrics.tmUnderlined)
        stroke(font->underline());
    if (metrics.tmStruckOut)
        stroke(font->strikeOut());
    return true;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    LOGFONTW copy = *font;
    copy.lfFaceName[LF_FACESIZE - 1] = 0; // a face name from outside may lack its terminator
    return static_cast<HFONT>(addObject(std::make_shared<FontObject>(copy)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  static_cast<BYTE>(italic ? 1 : 0),
                  static_cast<BYTE>(underline ? 1 : 0),
                  static_cast<BYTE>(strikeOut ? 1 : 0),
                  static_cast<BYTE>(charSet),
                  static_cast<BYTE>(outPrecision),
                  static_cast<BYTE>(clipPrecision),
                  static_cast<BYTE>(quality),
                  static_cast<BYTE>(pitchAndFamily),
                  {}};
    // Stops one short of the array, which starts zeroed, so a name that is cut keeps its
    // terminator.
    if (faceName)
        for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i)
            font.lfFaceName[i] = faceName[i];
    return CreateFontIndirectW(&font);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    return drawText(dc, x, y, 0, nullptr, text, count, nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* advances)
{
    // A larger count would turn negative in the cast to int.
    if (count > 0x7FFFFFFFu)
        return FALSE;
    return drawText(dc, x, y, options, rect, text, static_cast<int>(count), advances) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    std::shared_ptr<FontInstance> font = selectedFont(*context);
    if (!font)
        return FALSE;
    size->cx = count > 0 ? font->advanceOf(text, count) : 0;
    size->cy = font->sizeMetrics().tmHeight;
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !metrics)
        return FALSE;
    std::shared_ptr<FontInstance> font = selectedFont(*context);
    if (!font)
        return FALSE;
    *metrics = selectedMetrics(*context, *font);
    return TRUE;
}

int EnumFontsW(HDC dc, LPCWSTR faceName, FONTENUMPROCW callback, LPARAM data)
{
    if (!contextOf(dc) || !callback)
        return 0;
    // This is the answer when no face matches. Otherwise the callback's last answer is returned,
    // and 0 from it ends the listing.
    int answer = 1;
    for (const ListedFace& face : FontCatalog::instance().listFaces())
    {
        if (faceName && !win32::sameNameIgnoringCase(face.name, faceName))
            continue;
        LOGFONTW font{};
        // A negative height asks for a character size rather than a cell height. Once the font is
        // realised its cell height replaces this value, or 0 when realising fails, since metrics
        // is then still zeroed.
        font.lfHeight = -12;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = face.charSet;
        font.lfPitchAndFamily = face.pitchAndFamily;
        std::copy_n(face.name.begin(), std::min<std::size_t>(face.name.size(), LF_FACESIZE - 1),
                    font.lfFaceName);
        TEXTMETRICW metrics{};
        const FaceFile file = FontCatalog::instance().resolve(font.lfFaceName, FW_NORMAL, false);
        if (std::shared_ptr<FontInstance> instance = FontInstance::realize(font, file))
            metrics = instance->metricsFor(font);
        font.lfHeight = metrics.tmHeight;
        answer = callback(&font, &metrics, TRUETYPE_FONTTYPE, data);
        if (answer == 0)
            break;
    }
    return answer;
}

int AddFontResourceExW(LPCWSTR fileName, DWORD, void*)
{
    win32::HostPath path;
    if (!fileName || win32::resolveHostPath(fileName, path) != 0 || path.lastMissing)
        return 0;
    return FontCatalog::instance().addPrivateFile(path.path);
}

BOOL RemoveFontResourceExW(LPCWSTR fileName, DWORD, void*)
{
    win32::HostPath path;
    // Unlike AddFontResourceExW, this does not refuse a path whose last part is missing, so a font
    // can be taken out after its file is gone.
    if (!fileName || win32::resolveHostPath(fileName, path) != 0)
        return FALSE;
    return FontCatalog::instance().removePrivateFile(path.path) ? TRUE : FALSE;
}
