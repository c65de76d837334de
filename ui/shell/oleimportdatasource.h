#pragma once

// OleImportDataSource: the platform's data object of another program (the
// clipboard's, or one dropped here) read as a data source: text (16-bit
// preferred, else 8-bit), rich text and the dropped files as native paths
// (shell links replaced by their targets). Such data carries no framework
// objects. The files are read once, when first asked for; the texts at
// every call.
//
// Threads: main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "platform/win32.h"
#include "ui/shell/idatasource.h"

class OleImportDataSource : public CmObject, public IDataSource
{
public:
    DECLARE_CLASS_NAMES(OleImportDataSource, CmObject)

    // Adds a reference to the data object (may be null).
    explicit OleImportDataSource(IDataObject* dataObject);
    // Shares the data object.
    OleImportDataSource(const OleImportDataSource& other);
    OleImportDataSource& operator=(const OleImportDataSource&) = delete;
    ~OleImportDataSource() override;

    CmObject* clone() const override { return new OleImportDataSource(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    IDataObject* getDataObject() const { return dataObject; }
    // Replaces the data object, taking over the caller's reference.
    void setDataObject(IDataObject* newDataObject);

    bool hasObjects() override { return false; }
    std::int32_t countObjects() override { return 0; }
    CmObject* getObject(std::int32_t) override { return nullptr; }
    bool hasText() override;
    bool getText(String& out) override;
    bool hasRichText() override;
    bool getRichText(String& out) override;
    bool hasFiles() override;
    std::int32_t countFiles() override;
    FPath* getFile(std::int32_t index) override;
    // The bitmap is read once and kept.
    bool hasBitmap() override;
    UBitmap* getBitmap() override;

private:
    bool offers(UINT format);
    // The bytes of the format, empty when the data object does not give it.
    std::vector<BYTE> bytesOf(UINT format, bool& given);
    void readFiles();

    IDataObject* dataObject = nullptr; // counted
    CmArray files{0, 10};              // owning
    UBitmap* bitmap = nullptr;         // counted, read once
};
