/*
 * Lets code that knows only the interfaces draw through the framework's own graphics objects. A
 * context keeps the device its operations work on, so one has to come through the constructor or
 * setDevice before drawing shows anything. The offscreen context inherits those operations and
 * adds the choice of a bitmap, which therefore comes first there. A polygon is filled point by
 * point through its interface, then passed as an FUnknown to drawPolygon or drawPolyline.
 */
#pragma once

// Drawing for code outside the framework (ihostview.h): HostDrawContext
// forwards IHostDrawContext to a framework draw device; without a device
// every drawing does nothing. HostOffscreenContext draws into a bitmap of
// its own (made by class ID, as IHostOffscreen), which the client may then
// draw elsewhere. UHostPolygon is the point list the client fills for the
// polygon operations (also made by class ID).
//
// Threads: main thread only.

#include "base/fobject.h"
#include "base/cmobject.h"
#include "components/ihostview.h"
#include "ui/graphics/upolygon.h"

class UBitmap;
class UDrawDevice;

class HostDrawContext : public FObject, public IHostDrawContext
{
public:
    // Counted.
    explicit HostDrawContext(UDrawDevice* device = nullptr);
    ~HostDrawContext() override;
    // Not copyable: the device is a raw pointer with a counted reference, and a memberwise copy
    // would hold it without having counted it.
    HostDrawContext(const HostDrawContext&) = delete;
    HostDrawContext& operator=(const HostDrawContext&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // The qualified call goes straight to the count in FObject, so references taken through the
    // interface and through the object add up in one place.
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    void setDevice(UDrawDevice* newDevice);
    // Adds no reference, and is null for a context without a device.
    UDrawDevice* getDevice() const { return device; }

    std::int32_t setPen(std::int32_t rgb, std::int32_t width, float alpha) override;
    std::int32_t setBrush(std::int32_t rgb, float alpha) override;
    std::int32_t setFont(const char16_t* face, std::int32_t size, std::int32_t style, float scale) override;
    std::int32_t setFontObject(FUnknown* font) override;
    std::int32_t setFontColor(std::int32_t rgb) override;
    std::int32_t drawLine(const Point& from, const Point& to) override;
    std::int32_t drawRect(const Rect& rect, std::int32_t mode) override;
    std::int32_t drawEllipse(const Rect& rect, std::int32_t mode) override;
    std::int32_t drawPolygon(FUnknown* polygon, std::int32_t mode) override;
    std::int32_t drawPolyline(FUnknown* polygon) override;
    std::int32_t drawString(const char16_t* text, const Rect& rect, std::int32_t alignment,
                            std::int32_t flags) override;
    std::int32_t getStringWidth(const char16_t* text, std::int32_t* width) override;
    std::int32_t drawBitmap(FUnknown* bitmap, const Rect& source, const Rect& target) override;
    std::int32_t drawBitmapAt(FUnknown* bitmap, const Point& point) override;
    std::int32_t setClipRect(const Rect& rect) override;
    std::int32_t getClipRect(Rect* rect) override;
    std::int32_t scrollRect(const Rect& rect, const Point& delta) override;
    std::int32_t drawBitmapTiled(FUnknown* bitmap, const Rect& target, const Rect& margins,
                                 std::int32_t kind) override;

private:
    UDrawDevice* device = nullptr;
};

// IHostOffscreen brings a second FUnknown base beside the one in IHostDrawContext, so
// queryInterface, addRef and release are overridden again here to serve both.
class HostOffscreenContext : public HostDrawContext, public IHostOffscreen
{
public:
    // Starts with neither device nor bitmap, as the base constructor's argument defaults to null.
    HostOffscreenContext() = default;
    ~HostOffscreenContext() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t useBitmap(FUnknown* bitmap) override;
    std::int32_t createBitmap(std::int32_t width, std::int32_t height) override;
    std::int32_t getBitmap(FUnknown** bitmap, std::int32_t minimumAlpha) override;

private:
    bool take(UBitmap* newBitmap);

    // Counted.
    UBitmap* bitmap = nullptr;
};

class UHostPolygon : public CmObject, public IHostPolygon
{
public:
    DECLARE_CLASS_NAMES(UHostPolygon, CmObject)

    UHostPolygon() = default;
    // CmObject(other) has to be named, because a base left out of a written copy constructor is
    // default-constructed; the interface base has no data to copy.
    UHostPolygon(const UHostPolygon& other) : CmObject(other), IHostPolygon(), polygon(other.polygon) {}
    CmObject* clone() const override { return new UHostPolygon(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t addPoint(const Point& point) override;
    std::int32_t clear() override;

    // Refers to the member itself, so it shows later changes to the points and is good only while
    // the object lives.
    const UPolygon& getPolygon() const { return polygon; }

private:
    UPolygon polygon;
};
