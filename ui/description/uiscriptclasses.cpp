/*
 * Offers drawing, views, scheme colours, skins, bitmaps, rectangles, timers and some application
 * services to UI scripts as objects. Each scriptable class has a record with its script name, a
 * create function and tables that give its properties and methods small ids; the engine's calls
 * arrive with such an id in setProperty, getProperty or invoke. Arguments are FVariants that pass
 * through the conversion helpers of FScriptObject, and objects handed back by a script are
 * recognised by the address of their class record. Objects are reference counted, and text results
 * are lent from members of the object.
 */
#include "ui/description/uiscriptclasses.h"

#include "base/fmessage.h"
#include "ui/description/fscriptcontext.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

#include <cmath>
#include <cstring>

MetaClass FScriptObject::metaClassRecord("FScriptObject", nullptr, nullptr, &CmObject::metaClassRecord);
MetaClass USDrawDevice::metaClassRecord("USDrawDevice", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USView::metaClassRecord("USView", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USScheme::metaClassRecord("USScheme", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USBitmap::metaClassRecord("USBitmap", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USRect::metaClassRecord("USRect", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USSkin::metaClassRecord("USSkin", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USTimer::metaClassRecord("USTimer", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USAlert::metaClassRecord("USAlert", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USConsole::metaClassRecord("USConsole", nullptr, nullptr, &FScriptObject::metaClassRecord);
MetaClass USApplication::metaClassRecord("USApplication", nullptr, nullptr, &FScriptObject::metaClassRecord);

namespace
{
constexpr std::int32_t kHandled = 0;
constexpr std::int32_t kNotHandled = 1;

UIScriptHost* scriptHost = nullptr;

// An array cannot have zero elements, so an empty table holds one entry marked kNoEntry, and its
// count is 1.
const ScriptPropertyInfo kNoProperties[] = {{ScriptClassInfo::kNoEntry, "", 0}};
const ScriptMethodInfo kNoMethods[] = {{ScriptClassInfo::kNoEntry, "", 1, 0}};

// Taking the array by reference lets the compiler supply its length; a plain pointer would not
// compile.
template <std::size_t N> constexpr std::int32_t countOf(const ScriptPropertyInfo (&)[N])
{
    return static_cast<std::int32_t>(N);
}
template <std::size_t N> constexpr std::int32_t countOf(const ScriptMethodInfo (&)[N])
{
    return static_cast<std::int32_t>(N);
}

std::int32_t argumentCount(const ScriptArguments* arguments)
{
    // Missing arguments count as 0, so a check of the count is enough before argument is called.
    return arguments && arguments->values ? arguments->count : 0;
}

const FVariant& argument(const ScriptArguments* arguments, std::int32_t index)
{
    // Not checked here: index must be below argumentCount, which also rules out null arguments.
    return arguments->values[index];
}

// A lent 8-bit text result, kept alive by holder.
void setLentText(FVariant* out, String& holder, const ConstString& text)
{
    // Callers pass a member as holder, because a local would be gone before the script reads the
    // text. The next read of the same property overwrites it. 65001 is the UTF-8 code page.
    holder.assign(text);
    holder.toMultiByte(65001);
    out->setString8(holder.text8());
}

IScriptObject* createWithoutArguments(FScriptObject* object)
{
    // No reference is added: the one from creation passes to the caller.
    return object;
}

// ---- Port ----
enum PortMethod : std::int8_t
{
    kLineTo,
    kMoveTo,
    kSetPen,
    kDrawString,
    kDrawBitmap
};
// The ids of these tables come back as the method or property number of a call, so a table and the
// code that evaluates its ids have to agree.
const ScriptMethodInfo kPortMethods[] = {
    {kLineTo, "lineTo", 2, 0},     {kMoveTo, "moveTo", 2, 0},         {kSetPen, "setPen", 1, 0},
    {kDrawString, "drawString", 3, 0}, {kDrawBitmap, "drawBitmap", 3, 0},
};

// ---- View ----
enum ViewProperty : std::int8_t
{
    kViewTitle,
    kViewWidth,
    kViewHeight
};
const ScriptPropertyInfo kViewProperties[] = {
    {kViewTitle, "title", 0}, {kViewWidth, "width", 0}, {kViewHeight, "height", 0}};

// ---- Scheme ----
const ScriptPropertyInfo kSchemeProperties[] = {{0, "margin", 0}, {USScheme::kFirstColor, "buttonface", 0}};
const ScriptMethodInfo kSchemeMethods[] = {{0, "getColor", 1, 0}};

// ---- Skin ----
enum SkinMethod : std::int8_t
{
    kGetBitmap,
    kAddBitmap
};
const ScriptMethodInfo kSkinMethods[] = {{kGetBitmap, "getBitmap", 1, 0}, {kAddBitmap, "addBitmap", 2, 0}};

// ---- Bitmap ----
const ScriptPropertyInfo kBitmapProperties[] = {{0, "width", 0}, {1, "height", 0}};
const ScriptMethodInfo kBitmapMethods[] = {{0, "getSection", 1, 0}};

// ---- Rect ----
enum RectProperty : std::int8_t
{
    kLeft,
    kTop,
    kRight,
    kBottom,
    kWidth,
    kHeight
};
const ScriptPropertyInfo kRectProperties[] = {{kLeft, "left", 0},   {kTop, "top", 0},       {kRight, "right", 0},
                                              {kBottom, "bottom", 0}, {kWidth, "width", 0}, {kHeight, "height", 0}};
const ScriptMethodInfo kRectMethods[] = {{0, "set", 4, 0}};

// ---- Timer ----
enum TimerProperty : std::int8_t
{
    kPeriod,
    kOnTimer
};
enum TimerMethod : std::int8_t
{
    kStart,
    kKill
};
const ScriptPropertyInfo kTimerProperties[] = {{kPeriod, "period", 0}, {kOnTimer, "onTimer", 0}};
const ScriptMethodInfo kTimerMethods[] = {{kStart, "start", 0, 0}, {kKill, "kill", 0, 0}};

const ScriptMethodInfo kAlertMethods[] = {{0, "warn", 1, 0}};
const ScriptMethodInfo kConsoleMethods[] = {{0, "print", 1, 0}};

enum ApplicationProperty : std::int8_t
{
    kName,
    kVersion
};
const ScriptPropertyInfo kApplicationProperties[] = {{kName, "name", 0}, {kVersion, "version", 0}};
const ScriptMethodInfo kApplicationMethods[] = {{0, "command", 3, 0}};

FScriptContext* hostOf(const ScriptArguments* arguments)
{
    // Walks from the calling script's context to its host object and checks the class before the
    // cast. The result is null when a link is missing or the host is of another class, so users of
    // it have to test for null.
    IScriptContext* caller = arguments ? arguments->context : nullptr;
    CmObject* host = caller ? unknownToCmObject(caller->getHost()) : nullptr;
    return host && host->isTypeOf("FScriptContext", true) ? static_cast<FScriptContext*>(host) : nullptr;
}

IScriptObject* createPort(const ScriptArguments*)
{
    return createWithoutArguments(new USDrawDevice);
}
IScriptObject* createView(const ScriptArguments*)
{
    return createWithoutArguments(new USView);
}
IScriptObject* createScheme(const ScriptArguments*)
{
    return createWithoutArguments(new USScheme);
}
IScriptObject* createSkin(const ScriptArguments*)
{
    return createWithoutArguments(new USSkin);
}
IScriptObject* createAlert(const ScriptArguments*)
{
    return createWithoutArguments(new USAlert);
}
IScriptObject* createApplication(const ScriptArguments*)
{
    return createWithoutArguments(new USApplication);
}
IScriptObject* createConsole(const ScriptArguments* arguments)
{
    // The console stays bound to the context of the script that creates it, whichever script calls
    // print later.
    return createWithoutArguments(new USConsole(hostOf(arguments)));
}

IScriptObject* createBitmap(const ScriptArguments* arguments)
{
    // Missing arguments fall back to 1 by 1 pixels and depth 0, so Bitmap(40) is 40 wide and 1
    // high.
    const std::int32_t count = argumentCount(arguments);
    const std::int32_t width = count > 0 ? FScriptObject::toCoordinate(argument(arguments, 0)) : 1;
    const std::int32_t height = count > 1 ? FScriptObject::toCoordinate(argument(arguments, 1)) : 1;
    const std::int32_t depth = count > 2 ? FScriptObject::toCoordinate(argument(arguments, 2)) : 0;
    // Sizes come from scripts: a bitmap is at least one pixel and at most
    // what a screen shows, so that a script cannot ask for gigabytes.
    constexpr std::int32_t kLargestSide = 16384;
    // A side of 16384 still passes and 16385 does not; 0.9 is cut to 0 and refused as well.
    // Refusal means a null object.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return nullptr;
    auto* bitmap = new UDIBitmap(Point(width, height), depth, nullptr);
    auto* object = new USBitmap(bitmap);
    // The script object took its own reference, so dropping this one leaves it as the bitmap's
    // owner.
    bitmap->release();
    return object;
}

IScriptObject* createRect(const ScriptArguments* arguments)
{
    Rect r;
    const std::int32_t count = argumentCount(arguments);
    // Two numbers are a size, so Rect(30, 20) gives the edges 0, 0, 30, 20. Four numbers are the
    // edges left, top, right and bottom. With any other count the rectangle keeps its default
    // value.
    if (count == 2)
        r = Rect(0, 0, FScriptObject::toCoordinate(argument(arguments, 0)),
                 FScriptObject::toCoordinate(argument(arguments, 1)));
    else if (count == 4)
        r = Rect(FScriptObject::toCoordinate(argument(arguments, 0)), FScriptObject::toCoordinate(argument(arguments, 1)),
                 FScriptObject::toCoordinate(argument(arguments, 2)),
                 FScriptObject::toCoordinate(argument(arguments, 3)));
    return new USRect(r);
}

IScriptObject* createTimer(const ScriptArguments* arguments)
{
    auto* timer = new USTimer(hostOf(arguments));
    const std::int32_t count = argumentCount(arguments);
    // Going through setProperty applies the same rules as an assignment in the script; a period of
    // 0, for example, is ignored.
    if (count > 0)
        timer->setProperty(kPeriod, &argument(arguments, 0));
    // The type is a set of flags, so the function flag is tested as a bit. A second argument of
    // another type is ignored, and the script can still assign onTimer later.
    if (count > 1 && (argument(arguments, 1).getType() & FVariant::kFunction))
        timer->setProperty(kOnTimer, &argument(arguments, 1));
    return timer;
}
} // namespace

// The address of each of these records identifies its class, as fromScriptValue compares pointers.
// A class must therefore have a single record.
const ScriptClassInfo USDrawDevice::classInfo = {"Port", createPort, countOf(kNoProperties), kNoProperties,
                                                 countOf(kPortMethods), kPortMethods};
const ScriptClassInfo USView::classInfo = {"View", createView, countOf(kViewProperties), kViewProperties,
                                           countOf(kNoMethods), kNoMethods};
const ScriptClassInfo USScheme::classInfo = {"Scheme", createScheme, countOf(kSchemeProperties), kSchemeProperties,
                                             countOf(kSchemeMethods), kSchemeMethods};
const ScriptClassInfo USSkin::classInfo = {"Skin", createSkin, countOf(kNoProperties), kNoProperties,
                                           countOf(kSkinMethods), kSkinMethods};
const ScriptClassInfo USBitmap::classInfo = {"Bitmap", createBitmap, countOf(kBitmapProperties), kBitmapProperties,
                                             countOf(kBitmapMethods), kBitmapMethods};
const ScriptClassInfo USRect::classInfo = {"Rect", createRect, countOf(kRectProperties), kRectProperties,
                                           countOf(kRectMethods), kRectMethods};
const ScriptClassInfo USTimer::classInfo = {"Timer", createTimer, countOf(kTimerProperties), kTimerProperties,
                                            countOf(kTimerMethods), kTimerMethods};
const ScriptClassInfo USAlert::classInfo = {"Alert", createAlert, countOf(kNoProperties), kNoProperties,
                                            countOf(kAlertMethods), kAlertMethods};
const ScriptClassInfo USConsole::classInfo = {"Console", createConsole, countOf(kNoProperties), kNoProperties,
                                              countOf(kConsoleMethods), kConsoleMethods};
const ScriptClassInfo USApplication::classInfo = {"Application", createApplication,
                                                  countOf(kApplicationProperties), kApplicationProperties,
                                                  countOf(kApplicationMethods), kApplicationMethods};

// ---- UIScriptHost ----

UIScriptHost* UIScriptHost::installed()
{
    return scriptHost;
}

void UIScriptHost::install(UIScriptHost* host)
{
    // Only the pointer is stored, so the host has to live until another one, or null, is
    // installed. The script objects ask for it at each call and test for null.
    scriptHost = host;
}

// ---- FScriptObject ----

std::int32_t FScriptObject::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IScriptObject::iid)
    {
        // The caller receives a reference of its own. The cast is needed because the IScriptObject
        // part can lie at another address than the whole object, and an untyped pointer could not
        // be adjusted afterwards.
        addRef();
        *obj = static_cast<IScriptObject*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t FScriptObject::setProperty(std::int8_t, const FVariant*)
{
    // The answer for classes that do not override an operation; the same holds for the two methods
    // below.
    return kNotHandled;
}

std::int32_t FScriptObject::getProperty(std::int8_t, FVariant*)
{
    return kNotHandled;
}

std::int32_t FScriptObject::invoke(std::int8_t, const ScriptArguments*, FVariant*)
{
    return kNotHandled;
}

double FScriptObject::toNumber(const FVariant& value)
{
    // Integers are tested first, then floating-point numbers. Text is not parsed: the string "12"
    // gives 0, as does an object.
    if (value.getType() & FVariant::kInteger)
        return static_cast<double>(value.getInt64());
    if (value.getType() & FVariant::kFloat)
        return value.getFloat();
    return 0.0;
}

std::int32_t FScriptObject::toCoordinate(const FVariant& value)
{
    // The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Numbers outside the range
    // end at its limits: 3000000000 becomes 2147483647. NaN fails each comparison and becomes 0.
    const double number = std::trunc(toNumber(value));
    // Out-of-range numbers (and NaN) would be undefined when converted.
    if (!(number > -2147483648.0 && number < 2147483647.0))
        return number > 0 ? 2147483647 : (number < 0 ? -2147483647 - 1 : 0);
    return static_cast<std::int32_t>(number);
}

const char* FScriptObject::toName(const FVariant& value)
{
    const char* text = value.getString8();
    // An empty name counts as none, which lets callers get by with one null test. The text is not
    // copied here.
    return text && *text ? text : nullptr;
}

bool FScriptObject::toText(const FVariant& value, String& out)
{
    // Integers keep all their digits, but %g writes six significant ones: 0.5 becomes "0.5" and
    // 1234567.0 becomes "1.23457e+06". For a type without a text form the result is false and out
    // stays as it was.
    const std::uint16_t type = value.getType();
    if (type & FVariant::kInteger)
        out.printf8("%lld", static_cast<long long>(value.getInt64()));
    else if (type & FVariant::kFloat)
        out.printf8("%g", value.getFloat());
    else if (type & FVariant::kString8)
        out.assign8(value.getString8() ? value.getString8() : "");
    else if (type & FVariant::kString16)
        out.assign16(value.getString16() ? value.getString16() : u"");
    else
        return false;
    return true;
}

RgbColor FScriptObject::colorFromScriptValue(std::int64_t value)
{
    // Scripts hold a colour as one integer with red in the lowest byte, then green, then blue,
    // while RgbColor has 16 bits per part. 0x0080FF gives red 0xFF00, green 0x8000 and blue 0.
    return RgbColor(static_cast<std::uint16_t>((value & 0xFF) * 256), static_cast<std::uint16_t>(((value >> 8) & 0xFF) * 256),
                    static_cast<std::uint16_t>(((value >> 16) & 0xFF) * 256));
}

std::int64_t FScriptObject::colorToScriptValue(const RgbColor& color)
{
    // The reverse of colorFromScriptValue keeps the upper byte of each part: red 0xFF00, green
    // 0x8000 and blue 0 give 0x0080FF again. Lower bits are lost, so 0xFFFF and 0xFF00 read the
    // same.
    return (color.red >> 8) | ((color.green >> 8) << 8) | ((color.blue >> 8) << 16);
}

FScriptObject* FScriptObject::fromScriptValue(const FVariant& value, const ScriptClassInfo& info)
{
    FUnknown* unknown = value.getObject();
    IScriptObject* object = nullptr;
    if (!unknown || unknown->queryInterface(IScriptObject::iid, reinterpret_cast<void**>(&object)) != 0 || !object)
        return nullptr;
    // The class record is this program's: the object is one of ours.
    FScriptObject* found = object->getClassInfo() == &info ? static_cast<FScriptObject*>(object) : nullptr;
    // This drops the reference that queryInterface added. The result is borrowed, so it must not
    // be used once the script value has let go of the object.
    object->release();
    return found;
}

// ---- USDrawDevice ----

USDrawDevice::~USDrawDevice()
{
    setDrawPort(nullptr);
}

void USDrawDevice::setDrawPort(UDrawPort* port)
{
    // The new port is referenced before the old one is released, so that setting the same port
    // again cannot destroy it in between.
    if (port)
        port->addRef();
    if (drawPort)
        drawPort->release();
    drawPort = port;
}

std::int32_t USDrawDevice::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant*)
{
    // Until setDrawPort has attached a port, no method is handled, whatever its arguments.
    if (!drawPort)
        return kNotHandled;
    const std::int32_t count = argumentCount(arguments);
    switch (method)
    {
    case kLineTo:
    case kMoveTo:
        if (count >= 2)
        {
            const Point point(toCoordinate(argument(arguments, 0)), toCoordinate(argument(arguments, 1)));
            if (method == kLineTo)
                drawPort->lineTo(point);
            else
                drawPort->moveTo(point);
        }
        break;
    case kSetPen:
        if (count >= 1)
            drawPort->setPen(UPen(colorFromScriptValue(argument(arguments, 0).getInt64())));
        break;
    case kDrawString:
        if (count >= 3)
        {
            String text;
            if (toText(argument(arguments, 0), text))
                drawPort->drawString(text.text16(), Point(toCoordinate(argument(arguments, 1)),
                                                          toCoordinate(argument(arguments, 2))));
        }
        break;
    case kDrawBitmap:
        if (count >= 3)
        {
            // Null for a value that is not a Bitmap object; nothing is drawn then.
            USBitmap* bitmap = USBitmap::fromScriptObject(argument(arguments, 0));
            if (bitmap && bitmap->getBitmap())
                drawPort->drawBitmapAt(bitmap->getBitmap(),
                                       Point(toCoordinate(argument(arguments, 1)), toCoordinate(argument(arguments, 2))),
                                       kBitmapTransparent);
        }
        break;
    default:
        break;
    }
    // Also reached with too few arguments or an unknown method, so such a call does nothing and
    // still counts as handled.
    return kHandled;
}

// ---- USView ----

std::int32_t USView::setProperty(std::int8_t id, const FVariant* value)
{
    if (!view || !value)
        return kNotHandled;
    if (id == kViewTitle)
    {
        String text;
        if (toText(*value, text))
            view->setTitle(text.text16());
    }
    // Only the title can be written; setting the width or height is accepted without effect.
    return kHandled;
}

std::int32_t USView::getProperty(std::int8_t id, FVariant* out)
{
    if (!view || !out)
        return kNotHandled;
    switch (id)
    {
    case kViewTitle:
        // The title is lent from titleText, so it lasts until the title is read again or this
        // object goes.
        setLentText(out, titleText, view->getTitle());
        break;
    case kViewWidth:
        out->setInt(view->getWidth());
        break;
    case kViewHeight:
        out->setInt(view->getHeight());
        break;
    default:
        break;
    }
    return kHandled;
}

// ---- USScheme ----

std::int32_t USScheme::setProperty(std::int8_t, const FVariant*)
{
    return kNotHandled;
}

std::int32_t USScheme::getProperty(std::int8_t id, FVariant* out)
{
    UScheme* scheme = UScheme::getDefault();
    if (!scheme || !out || id < 0 || id > kLastColor)
        return kNotHandled;
    // One range of ids serves two lists: those below kFirstColor are metric numbers as they stand,
    // and the rest are colours counted from kFirstColor, so that kFirstColor itself reads colour
    // 0.
    if (id < kFirstColor)
        out->setInt(scheme->getMetric(id));
    else
        out->setInt(colorToScriptValue(scheme->getColor(id - kFirstColor)));
    return kHandled;
}

std::int32_t USScheme::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result)
{
    UScheme* scheme = UScheme::getDefault();
    const char* name = argumentCount(arguments) >= 1 ? toName(argument(arguments, 0)) : nullptr;
    if (method != 0 || !name || !scheme || !result)
        return kNotHandled;
    // Standard colour 0 is the answer for an unknown name. It is assigned again after a failed
    // search, so that the result does not depend on what the search left in color.
    UColor color = UColor::standard(0);
    if (!scheme->findNamedColor(name, color))
        color = UColor::standard(0);
    result->setInt(colorToScriptValue(color));
    return kHandled;
}

// ---- USBitmap ----

USBitmap::USBitmap(UBitmap* held) : bitmap(held)
{
    if (bitmap)
        bitmap->addRef();
}

USBitmap::~USBitmap()
{
    if (bitmap)
        bitmap->release();
}

USBitmap* USBitmap::fromScriptObject(const FVariant& value)
{
    return static_cast<USBitmap*>(fromScriptValue(value, classInfo));
}

std::int32_t USBitmap::getProperty(std::int8_t id, FVariant* out)
{
    if (!bitmap || !out || (id != 0 && id != 1))
        return kNotHandled;
    out->setInt(id == 0 ? bitmap->getWidth() : bitmap->getHeight());
    return kHandled;
}

std::int32_t USBitmap::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result)
{
    if (method != 0 || argumentCount(arguments) < 1 || !bitmap || !result)
        return kNotHandled;
    USRect* area = USRect::fromScriptObject(argument(arguments, 0));
    // An empty area is refused before any copy is made, like a value that is not a Rect object.
    if (!area || area->getRect().isEmpty())
        return kNotHandled;
    UBitmap* section = bitmap->copyRect(area->getRect());
    if (!section)
        return kNotHandled;
    auto* object = new USBitmap(section);
    // The new object holds its own reference to the section, so the one from copyRect is no longer
    // needed.
    section->release();
    FVariant owned;
    owned.setObject(static_cast<IScriptObject*>(object));
    *result = owned; // the copy holds its own reference
    // The creation reference may go only now that result holds one; released earlier, the object
    // could be destroyed before the script gets it.
    object->release();
    return kHandled;
}

// ---- USRect ----

USRect* USRect::fromScriptObject(const FVariant& value)
{
    return static_cast<USRect*>(fromScriptValue(value, classInfo));
}

std::int32_t USRect::setProperty(std::int8_t id, const FVariant* value)
{
    if (!value)
        return kNotHandled;
    const std::int32_t edge = toCoordinate(*value);
    switch (id)
    {
    case kLeft:
        rect.left = edge;
        break;
    case kTop:
        rect.top = edge;
        break;
    case kRight:
        rect.right = edge;
        break;
    case kBottom:
        rect.bottom = edge;
        break;
    case kWidth:
    case kHeight: {
        // A size is stored by moving the far edge: with left at 10, a width of 30 puts right at
        // 40. The sum is formed in floating point and converted by toCoordinate, so a huge size
        // stops at the largest coordinate instead of overflowing.
        FVariant sum;
        sum.setFloat((id == kWidth ? rect.left : rect.top) + toNumber(*value));
        (id == kWidth ? rect.right : rect.bottom) = toCoordinate(sum);
        break;
    }
    default:
        break;
    }
    return kHandled;
}

std::int32_t USRect::getProperty(std::int8_t id, FVariant* out)
{
    if (!out)
        return kNotHandled;
    switch (id)
    {
    case kLeft:
        out->setInt(rect.left);
        break;
    case kTop:
        out->setInt(rect.top);
        break;
    case kRight:
        out->setInt(rect.right);
        break;
    case kBottom:
        out->setInt(rect.bottom);
        break;
    case kWidth:
        // Subtracted in 64 bits, because edges from scripts can span the whole range: from
        // -2147483648 to 2147483647 the width is 4294967295, which 32 bits with a sign cannot
        // hold. The height is formed the same way.
        out->setInt(static_cast<std::int64_t>(rect.right) - rect.left);
        break;
    case kHeight:
        out->setInt(static_cast<std::int64_t>(rect.bottom) - rect.top);
        break;
    default:
        break;
    }
    return kHandled;
}

std::int32_t USRect::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant*)
{
    // With fewer than four numbers the rectangle stays unchanged and the call still counts as
    // handled.
    if (method == 0 && argumentCount(arguments) >= 4)
        rect = Rect(toCoordinate(argument(arguments, 0)), toCoordinate(argument(arguments, 1)),
                    toCoordinate(argument(arguments, 2)), toCoordinate(argument(arguments, 3)));
    return kHandled;
}

// ---- USSkin ----

USSkin::~USSkin()
{
    clearCache();
}

void USSkin::clearCache()
{
    // The cache owns one reference to each object. A script that holds its own keeps the object
    // beyond this.
    for (auto& [name, bitmap] : cache)
        bitmap->release();
    cache.clear();
}

void USSkin::descriptionReloaded()
{
    // The cached objects wrap bitmaps from before the reload; with the cache empty, the next
    // getBitmap asks the description again.
    clearCache();
}

std::int32_t USSkin::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result)
{
    const std::int32_t count = argumentCount(arguments);
    const char* name = count >= 1 ? toName(argument(arguments, 0)) : nullptr;
    // The current wizard is preferred to one that merely exists. Without either there is no
    // description: bitmaps already cached are still found, but no new ones can be fetched or
    // added.
    UIWizard* wizard = UIWizard::current() ? UIWizard::current() : UIWizard::existingInstance();
    UIDescription* description = wizard ? wizard->getDescription() : nullptr;
    if (!name || !result)
        return kNotHandled;
    if (method == kGetBitmap)
    {
        auto found = cache.find(name);
        if (found == cache.end())
        {
            UBitmap* bitmap = description ? description->getResource(name, true) : nullptr;
            // A miss is not stored, so a later call with the same name searches again.
            if (!bitmap)
                return kNotHandled;
            // The creation reference stays with the cache, so that repeated calls with one name
            // give the same script object until the cache is cleared.
            found = cache.emplace(name, new USBitmap(bitmap)).first;
        }
        result->setObject(static_cast<IScriptObject*>(found->second));
        return kHandled;
    }
    if (method == kAddBitmap)
    {
        USBitmap* bitmap = count >= 2 ? USBitmap::fromScriptObject(argument(arguments, 1)) : nullptr;
        if (!bitmap || !bitmap->getBitmap() || !description)
            return kNotHandled;
        auto* element = new UIBitmapElement;
        element->setName(name);
        bitmap->getBitmap()->addRef();
        element->setBitmap(bitmap->getBitmap());
        description->getSection(UIResourcesElement::kType)->addChild(element);
        return kHandled;
    }
    return kNotHandled;
}

// ---- USTimer ----

USTimer::USTimer(FScriptContext* owner) : context(owner)
{
}

USTimer::~USTimer()
{
    // The platform timer was given a pointer to this object, so it has to end before the object
    // does.
    stop();
}

void USTimer::stop()
{
    if (!timer)
        return;
    timer->stop();
    timer->release();
    // Null marks the timer as stopped: start creates a new one only then, and a second stop
    // returns at once.
    timer = nullptr;
}

std::int32_t USTimer::setProperty(std::int8_t id, const FVariant* value)
{
    if (!value)
        return kNotHandled;
    if (id == kPeriod)
    {
        // Zero keeps the former period, and so does whatever converts to zero, such as 0.5 or a
        // text. The value is only stored: a timer that already runs keeps its interval until it is
        // stopped and started again.
        const std::int32_t newPeriod = toCoordinate(*value);
        if (newPeriod != 0)
            period = newPeriod;
    }
    else if (id == kOnTimer)
        function = value->getFunction();
    return kHandled;
}

std::int32_t USTimer::getProperty(std::int8_t id, FVariant* out)
{
    if (!out)
        return kNotHandled;
    if (id == kPeriod)
        out->setInt(period);
    else if (id == kOnTimer)
        out->setFunction(function);
    return kHandled;
}

std::int32_t USTimer::invoke(std::int8_t method, const ScriptArguments*, FVariant* result)
{
    // Starting a timer that already runs changes nothing and answers 1, as kill does even when
    // nothing runs. Only a start without a function answers 0.
    std::int64_t answer = 1;
    if (method == kStart && !timer)
    {
        // A period below 1 ms ticks at the shortest interval the system's
        // timers have: taken as an unsigned interval, a negative one would
        // be weeks, and the timer would never tick.
        if (function)
            timer = WinPlatformTimer::create(this, static_cast<std::uint32_t>(period > 0 ? period : 1));
        else
        {
            // Without an engine the error goes unreported, but the script still sees the answer 0.
            if (context && context->getEngineContext())
                context->getEngineContext()->reportError("Timer::onTimer not assigned!", 0);
            answer = 0;
        }
    }
    else if (method == kKill)
        stop();
    if (result)
        result->setInt(answer);
    return kHandled;
}

void USTimer::tick()
{
    // Both ways in, the platform timer's callback and the "Timer" message, end here. Without an
    // engine or a function the tick passes and the timer goes on.
    if (!context || !function || !context->getEngineContext())
        return;
    // The object may go while its function runs (a script that drops the
    // last reference to its timer).
    addRef();
    FVariant answer;
    ScriptArguments none;
    // The function decides whether the timer continues: a nonzero integer keeps it running, while
    // 0, an answer that is not an integer or a failed call stops it. callFunction reports success
    // as 0.
    const bool called = context->getEngineContext()->callFunction(0, function, &none, &answer) == 0;
    if (!called || !(answer.getType() & FVariant::kInteger) || answer.getInt64() == 0)
        stop();
    // This may be the last reference, so no member may be used after it.
    release();
}

std::int32_t USTimer::receiveMessage(FMessage* message)
{
    // The answer 1 marks the message as taken; other messages get 0 and have no effect.
    if (!message || !message->isNamed("Timer"))
        return 0;
    tick();
    return 1;
}

void USTimer::onTimer(WinPlatformTimer*)
{
    tick();
}

// ---- USAlert, USConsole, USApplication ----

std::int32_t USAlert::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant*)
{
    String text;
    // Numbers are shown as text too, but an empty text raises no warning. Without an installed
    // host the warning is dropped, and the script is not told.
    if (method == 0 && argumentCount(arguments) >= 1 && toText(argument(arguments, 0), text) && text.length() > 0)
        if (UIScriptHost* host = UIScriptHost::installed())
            host->warn(text);
    return kHandled;
}

std::int32_t USConsole::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant*)
{
    String text;
    // context is null when no host was found for the script that created the object; the text is
    // then dropped, as it is when the context has no console.
    if (method == 0 && argumentCount(arguments) >= 1 && toText(argument(arguments, 0), text) && text.length() > 0)
        if (ScriptConsole* console = context ? context->getConsole() : nullptr)
            console->deferWrite(text);
    return kHandled;
}

std::int32_t USApplication::getProperty(std::int8_t id, FVariant* out)
{
    UIScriptHost* host = UIScriptHost::installed();
    String text;
    if (!host || !out)
        return kNotHandled;
    // If the host has no name to give, the second test cannot match and the last branch answers
    // not handled. Name and version are lent from separate members, so reading one leaves the
    // other's text intact.
    if (id == kName && host->getApplicationName(text))
        setLentText(out, nameText, text);
    else if (id == kVersion && host->getApplicationVersion(text))
        setLentText(out, versionText, text);
    else
        return kNotHandled;
    return kHandled;
}

std::int32_t USApplication::invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result)
{
    UIScriptHost* host = UIScriptHost::installed();
    const std::int32_t count = argumentCount(arguments);
    // With fewer than two arguments both stay null and the call is refused below, so a command
    // needs a category and a name that are not empty.
    const char* category = count >= 2 ? toName(argument(arguments, 0)) : nullptr;
    const char* name = count >= 2 ? toName(argument(arguments, 1)) : nullptr;
    if (method != 0 || !host || !category || !name)
        return kNotHandled;
    // Only an integer 0 as the third argument makes this a question; when it is missing, 1 or a
    // text, the host is passed true. The kOwner flag is masked out because it can accompany the
    // type, and the comparison is for equality.
    const bool askOnly = count >= 3 && (argument(arguments, 2).getType() & ~FVariant::kOwner) == FVariant::kInteger &&
                         argument(arguments, 2).getInt64() == 0;
    const bool done = host->command(category, name, !askOnly);
    // The script learns whether the host accepted the command from this number, since the return
    // value is kHandled either way.
    if (result)
        result->setInt(done ? 1 : 0);
    return kHandled;
}
