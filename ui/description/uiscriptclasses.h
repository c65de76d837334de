#pragma once

// The objects UI scripts see, one script class each, all FScriptObjects:
// "Port" (USDrawDevice), "View" (USView), "Scheme" (USScheme), "Skin"
// (USSkin), "Bitmap" (USBitmap), "Rect" (USRect), "Timer" (USTimer),
// "Alert" (USAlert), "Console" (USConsole) and "Application"
// (USApplication). The UI script context defines the globals and classes
// (uiscriptcontext.h).
//
// FScriptObject is the base of every object scripts see: it answers
// IScriptObject and, by default, handles no property and no method.
//
// Values: numbers are read as doubles (integers widened, anything else 0)
// and truncated toward zero for coordinates; colours are integers 0xBBGGRR;
// names are 8-bit texts that are not empty. Objects are accepted as a
// "Bitmap" or a "Rect" only when they are this program's objects of that
// class. Results 0 handled, 1 not handled.
//
// UIScriptHost is what the application offers scripts ("alert", "theApp"):
// an application that makes the UI script context installs it with the
// context; without it alerts show nothing and "theApp" answers nothing.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/rect.h"
#include "base/winplatformtimer.h"
#include "ui/description/scriptinterfaces.h"
#include "ui/description/uiwizardlistener.h"

#include <map>
#include <string>

class FScriptContext;
struct RgbColor;
class UBitmap;
class UDrawPort;
class UView;

class UIScriptHost
{
public:
    // Shows the text in a modal warning; returns when the user closed it.
    virtual void warn(const ConstString& text) = 0;
    // False when there is no application.
    [[nodiscard]] virtual bool getApplicationName(String& out) = 0;
    [[nodiscard]] virtual bool getApplicationVersion(String& out) = 0;
    // Whether the command manager performed the command (perform) or could
    // perform it (!perform).
    [[nodiscard]] virtual bool command(const char* category, const char* name, bool perform) = 0;

    [[nodiscard]] static UIScriptHost* installed();
    // Null removes it; the caller keeps ownership.
    static void install(UIScriptHost* host);

protected:
    ~UIScriptHost() = default;
};

class FScriptObject : public CmObject, public IScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(FScriptObject, CmObject)

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t setProperty(std::int8_t id, const FVariant* value) override;
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

    // Value conventions shared by the classes.
    [[nodiscard]] static double toNumber(const FVariant& value);
    [[nodiscard]] static std::int32_t toCoordinate(const FVariant& value);
    // A non-empty 8-bit text, else null.
    [[nodiscard]] static const char* toName(const FVariant& value);
    // The value as text (numbers as digits); false for other kinds.
    static bool toText(const FVariant& value, String& out);
    [[nodiscard]] static RgbColor colorFromScriptValue(std::int64_t value);
    [[nodiscard]] static std::int64_t colorToScriptValue(const RgbColor& color);
    // The object of the script class info held by the value; null for
    // anything else.
    [[nodiscard]] static FScriptObject* fromScriptValue(const FVariant& value, const ScriptClassInfo& info);
};

class USDrawDevice : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USDrawDevice, FScriptObject)
    static const ScriptClassInfo classInfo;
    ~USDrawDevice() override;
    CmObject* clone() const override { return nullptr; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

    // Keeps a reference; null releases the port held.
    void setDrawPort(UDrawPort* port);
    [[nodiscard]] UDrawPort* getDrawPort() const { return drawPort; }

private:
    UDrawPort* drawPort = nullptr;
};

class USView : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USView, FScriptObject)
    static const ScriptClassInfo classInfo;
    CmObject* clone() const override { return nullptr; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t setProperty(std::int8_t id, const FVariant* value) override;
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;

    // Not counted: attached only while a script runs for the view.
    void setView(UView* attached) { view = attached; }
    [[nodiscard]] UView* getView() const { return view; }

private:
    UView* view = nullptr;
    String titleText; // the 8-bit title lent to the engine
};

class USScheme : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USScheme, FScriptObject)
    static const ScriptClassInfo classInfo;
    // Ids 0 to 17 are the metrics, 18 to 56 the colours.
    static constexpr std::int8_t kFirstColor = 18;
    static constexpr std::int8_t kLastColor = 56;
    CmObject* clone() const override { return new USScheme; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t setProperty(std::int8_t id, const FVariant* value) override;
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;
};

class USBitmap : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USBitmap, FScriptObject)
    static const ScriptClassInfo classInfo;
    // Keeps a reference to the bitmap.
    explicit USBitmap(UBitmap* bitmap);
    ~USBitmap() override;
    USBitmap(const USBitmap&) = delete;
    CmObject* clone() const override { return nullptr; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

    [[nodiscard]] UBitmap* getBitmap() const { return bitmap; }
    [[nodiscard]] static USBitmap* fromScriptObject(const FVariant& value);

private:
    UBitmap* bitmap;
};

class USRect : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USRect, FScriptObject)
    static const ScriptClassInfo classInfo;
    explicit USRect(const Rect& r = Rect()) : rect(r) {}
    CmObject* clone() const override { return new USRect(rect); }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t setProperty(std::int8_t id, const FVariant* value) override;
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

    [[nodiscard]] const Rect& getRect() const { return rect; }
    [[nodiscard]] static USRect* fromScriptObject(const FVariant& value);

private:
    Rect rect;
};

class USSkin : public FScriptObject, public UIWizardListener
{
public:
    DECLARE_CMOBJECT_CLASS(USSkin, FScriptObject)
    static const ScriptClassInfo classInfo;
    ~USSkin() override;
    CmObject* clone() const override { return nullptr; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;
    // Empties the cache of bitmaps.
    void descriptionReloaded() override;

private:
    void clearCache();
    // Each counted.
    std::map<std::string, USBitmap*> cache;
};

class USTimer : public FScriptObject, public ITimerCallback
{
public:
    DECLARE_CMOBJECT_CLASS(USTimer, FScriptObject)
    static const ScriptClassInfo classInfo;
    static constexpr std::int32_t kDefaultPeriod = 100;
    // context: of the script that made the timer, not counted; may be null.
    explicit USTimer(FScriptContext* context);
    ~USTimer() override;
    USTimer(const USTimer&) = delete;
    CmObject* clone() const override { return nullptr; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t setProperty(std::int8_t id, const FVariant* value) override;
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;
    // The message "Timer" is one tick.
    std::int32_t receiveMessage(FMessage* message) override;
    void onTimer(WinPlatformTimer* timer) override;

    [[nodiscard]] bool isRunning() const { return timer != nullptr; }
    [[nodiscard]] std::int32_t getPeriod() const { return period; }

private:
    // Calls the function; a failing call or a result that is not a
    // non-zero integer stops the timer.
    void tick();
    void stop();

    FScriptContext* context;
    std::int32_t period = kDefaultPeriod;
    void* function = nullptr;
    WinPlatformTimer* timer = nullptr;
};

class USAlert : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USAlert, FScriptObject)
    static const ScriptClassInfo classInfo;
    CmObject* clone() const override { return new USAlert; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;
};

class USConsole : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USConsole, FScriptObject)
    static const ScriptClassInfo classInfo;
    // The context whose console the object writes to; not counted.
    explicit USConsole(FScriptContext* context) : context(context) {}
    CmObject* clone() const override { return new USConsole(context); }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

private:
    FScriptContext* context;
};

class USApplication : public FScriptObject
{
public:
    DECLARE_CMOBJECT_CLASS(USApplication, FScriptObject)
    static const ScriptClassInfo classInfo;
    CmObject* clone() const override { return new USApplication; }
    const ScriptClassInfo* getClassInfo() override { return &classInfo; }
    std::int32_t getProperty(std::int8_t id, FVariant* out) override;
    std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) override;

private:
    String nameText, versionText; // lent to the engine
};
