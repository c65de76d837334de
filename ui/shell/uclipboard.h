#pragma once

// UClipboard: the framework clipboard over the platform's OLE clipboard.
// setData exports a data source (OleDataObject); getData answers what is on
// the clipboard as a data source: the very source this program put there
// (found through the data object's interface query), or the content of
// another program read through OleImportDataSource and wrapped in a
// UDataConverter, so that its files, text and bitmap also appear as
// objects. No private format is registered.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/funknown.h"

#include <cstdint>

class IDataSource;
class UDataConverter;

class IClipboard : public FUnknown
{
public:
    static constexpr FUID iid{0xB02CEF0B, 0x81D14D14, 0x8A4E7B5A, 0x5D0B3A3F};

    // Takes over the caller's reference to the source; null empties the
    // clipboard. The result carries no meaning.
    virtual std::int32_t setData(IDataSource* source) = 0;
    // Borrowed, valid until the clipboard's content changes; never null.
    virtual IDataSource* getData() = 0;
};

class UClipboard : public CmObject, public IClipboard
{
public:
    DECLARE_CLASS_NAMES(UClipboard, CmObject)

    UClipboard() = default;
    // Shares the import wrapper.
    UClipboard(const UClipboard& other);
    UClipboard& operator=(const UClipboard&) = delete;
    ~UClipboard() override;

    CmObject* clone() const override { return new UClipboard(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t setData(IDataSource* source) override;
    IDataSource* getData() override;

private:
    void replaceImport(UDataConverter* wrapper);

    // The wrapper of the last content read from another program, or of
    // nothing when the clipboard could not be read; counted.
    UDataConverter* importWrapper = nullptr;
};

// The one clipboard, made on first use and released at exit.
IClipboard* getClipboard();
