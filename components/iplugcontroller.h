#pragma once

// The interfaces of a plug-in's own controller object, as the framework's
// plug-in controller (uplugincontroller.h) uses them, and IViewDescription,
// which the framework hands to a plug-in that makes a template's custom
// view. Result codes: 0 success.

#include "base/funknown.h"
#include "base/rect.h"

#include <cstdint>

class IEmbeddedViewOld;
class IMessageData;
class IPlugParameter;

class IPlugController : public FUnknown
{
public:
    virtual std::int32_t getParameter(const char* name, IPlugParameter** parameter) = 0;
};

class IPlugFeatureQuery : public FUnknown
{
public:
    virtual std::int32_t queryFeature(const char* name) = 0;
    static constexpr FUID iid{0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D};
};

class IPlugViewFactoryOld : public FUnknown
{
public:
    virtual std::int32_t createView(const char* name, const Rect& size, IEmbeddedViewOld** view) = 0;
    virtual std::int32_t queryFeature(const char* name) = 0;
    static constexpr FUID iid{0x5DB44BA4, 0xF1F741D5, 0xBD3121B9, 0x58BA994B};
};

class IPlugViewFactory : public FUnknown
{
public:
    // In: an IViewDescription of the template element; out: the view made.
    virtual std::int32_t createView(const char* name, const Rect& size, FUnknown** view) = 0;
    static constexpr FUID iid{0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116};
};

class IPlugSubControllers : public FUnknown
{
public:
    virtual std::int32_t getSubController(const char* name, IPlugController** controller) = 0;
    static constexpr FUID iid{0xE9E38A1D, 0xBFA84FBF, 0xA35B5F00, 0x907B66E1};
};

class IPlugCommandTarget : public FUnknown
{
public:
    // 0 handled, E_FAIL refused, anything else not handled.
    virtual std::int32_t interpretCommand(const char* category, const char* name, bool checkOnly) = 0;
    static constexpr FUID iid{0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711};
};

class IPlugApplyHandler : public FUnknown
{
public:
    virtual std::int32_t apply() = 0;
    static constexpr FUID iid{0x4E1CA221, 0x835F4145, 0xAA605EE8, 0x1C07BE14};
};

class IPlugSelectionListener : public FUnknown
{
public:
    virtual std::int32_t selectionChanged(IMessageData* message) = 0;
    static constexpr FUID iid{0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03};
};

class IPlugUIDescription : public FUnknown
{
public:
    virtual std::int32_t getController(const char* name, IPlugController** controller) = 0;
    // templateName: a buffer of 128 bytes or null; data: a buffer of the
    // size reported or null; size: out, or null.
    virtual std::int32_t getDescription(const char* name, char* templateName, char* data,
                                        std::int32_t* size) = 0;
    static constexpr FUID iid{0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};
    static constexpr std::int32_t kTemplateNameSize = 128;
};

class IPlugResourceFiles : public FUnknown
{
public:
    virtual std::int32_t reserved1() = 0;
    virtual std::int32_t reserved2() = 0;
    // With a null buffer only the size is reported.
    virtual std::int32_t readFile(const char16_t* path, void* buffer, std::int32_t* size) = 0;
    static constexpr FUID iid{0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70};
};

class IPlugEditorFactoryOld : public FUnknown
{
public:
    virtual std::int32_t getEditorSize(const char* name, Rect& size) = 0;
    virtual std::int32_t createEditor(const char* name, const Rect& size, IEmbeddedViewOld** view) = 0;
    static constexpr FUID iid{0xBB0E69FE, 0x9D7242C8, 0xB875F92A, 0xBE66FAAA};
};

// The template element for which a plug-in's view factory makes a view.
class IViewDescription : public FUnknown
{
public:
    virtual const char* getName() = 0;
    virtual const char* getTitle() = 0;
    virtual const char* getTooltip() = 0;
    virtual const char* getAttribute(const char* name) = 0;
    virtual std::int32_t getAttributeNumber(const char* name, std::int32_t defaultValue) = 0;
    virtual std::int32_t countProperties() = 0;
    virtual const char* getPropertyName(std::int32_t index) = 0;
    virtual const char* getPropertyValue(std::int32_t index) = 0;
    virtual const char* getProperty(const char* name) = 0;
    virtual std::int32_t getIntProperty(const char* name, std::int32_t defaultValue) = 0;
    virtual bool getBoolProperty(const char* name, bool defaultValue) = 0;
    static constexpr FUID iid{0xA06AB933, 0xE27C4279, 0xA90D7BCB, 0x0CB10074};
};
