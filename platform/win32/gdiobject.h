#pragma once

// The GDI objects behind handles and the table that names them. Handles are
// never reused, so a stale handle fails. An object knows how many device
// context states (current or saved) hold it: such an object cannot be
// deleted, and a bitmap can be selected into one context only.
//
// Threads: the table has its own lock; an object's selection count is atomic.

#include "platform/win32/gdi32.h"
#include "platform/win32/gdisurface.h"

#include <atomic>
#include <memory>
#include <pixman.h>

namespace win32::gdi
{

class GdiObject
{
public:
    explicit GdiObject(DWORD kind) : kind_(kind) {}
    virtual ~GdiObject() = default;
    // GetObject: fills the buffer (or answers the size needed when it is null).
    virtual int describe(int size, void* buffer) const
    {
        (void)size;
        (void)buffer;
        return 0;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    DWORD kind() const { return kind_; }
    bool isStock() const { return stock_; }
    void markStock() { stock_ = true; }
    int selections() const { return selections_.load(); }
    void addSelection() { ++selections_; }
    void removeSelection() { --selections_; }

private:
    DWORD kind_;
    bool stock_ = false;
    std::atomic<int> selections_{0};
};

// A counted hold of an object by a context state; copies hold it too.
template <class T> class Selected
{
public:
    Selected() = default;
    explicit Selected(std::shared_ptr<T> object, HGDIOBJ handle) : object_(std::move(object)), handle_(handle)
    {
        if (object_)
            object_->addSelection();
    }
    Selected(const Selected& other) : Selected(other.object_, other.handle_) {}
    Selected& operator=(const Selected& other)
    {
        Selected copy(other);
        std::swap(object_, copy.object_);
        std::swap(handle_, copy.handle_);
        return *this;
    }
    ~Selected()
    {
        if (object_)
            object_->removeSelection();
    }
    T* get() const { return object_.get(); }
    T* operator->() const { return object_.get(); }
    HGDIOBJ handle() const { return handle_; }

private:
    std::shared_ptr<T> object_;
    HGDIOBJ handle_ = nullptr;
};

class PenObject : public GdiObject
{
public:
    explicit PenObject(DWORD kind) : GdiObject(kind) {}
    int describe(int size, void* buffer) const override;
    DWORD style = PS_SOLID; // style, end cap, join and type bits
    int width = 1;
    COLORREF color = 0;

    int lineStyle() const { return static_cast<int>(style & PS_STYLE_MASK); }
    bool isNull() const { return lineStyle() == PS_NULL; }
    // Dotted pens set every second pixel along the line.
    bool isDotted() const { return lineStyle() == PS_DOT || lineStyle() == PS_ALTERNATE; }
};

class BitmapObject;

class BrushObject : public GdiObject
{
public:
    BrushObject() : GdiObject(OBJ_BRUSH) {}
    int describe(int size, void* buffer) const override;
    UINT style = BS_SOLID;
    COLORREF color = 0;
    // The pattern of BS_PATTERN: a copy of the bitmap's pixels at creation,
    // so that the bitmap may be deleted afterwards as on Windows.
    std::shared_ptr<Surface> pattern;
    HBITMAP patternHandle = nullptr;
};

class BitmapObject : public GdiObject
{
public:
    explicit BitmapObject(std::shared_ptr<Surface> s, bool dib)
        : GdiObject(OBJ_BITMAP), surface(std::move(s)), dibSection(dib)
    {
    }
    int describe(int size, void* buffer) const override;
    std::shared_ptr<Surface> surface;
    bool dibSection;
};

class RegionObject : public GdiObject
{
public:
    RegionObject() : GdiObject(OBJ_REGION) { pixman_region32_init(&region); }
    ~RegionObject() override { pixman_region32_fini(&region); }
    pixman_region32_t region;
};

class FontObject;

// The handle table.
[[nodiscard]] HGDIOBJ addObject(std::shared_ptr<GdiObject> object);
[[nodiscard]] std::shared_ptr<GdiObject> findObject(HGDIOBJ handle);
// Removes the entry; the object lives on while something still holds it.
[[nodiscard]] bool removeObject(HGDIOBJ handle);

template <class T> std::shared_ptr<T> findObjectOf(HGDIOBJ handle, DWORD kind)
{
    std::shared_ptr<GdiObject> object = findObject(handle);
    if (!object || object->kind() != kind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

} // namespace win32::gdi
