#pragma once

// DataContainer: the plain data source a sender fills (for the clipboard, a
// drag or a view that offers its selection) and hands on. It has no class
// name of its own and is made by newDataContainer only.
//
// Threads: main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/shell/idatasource.h"

class DataContainer : public CmObject, public IDataContainer
{
public:
    DataContainer();
    DataContainer(const DataContainer&) = delete;
    DataContainer& operator=(const DataContainer&) = delete;
    ~DataContainer() override;

    // IDataSource and IDataContainer answer with this face; the rest as an object.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    bool hasObjects() override { return objects.count() > 0; }
    std::int32_t countObjects() override { return objects.count(); }
    CmObject* getObject(std::int32_t index) override { return objects.at(index); }
    bool hasText() override { return !text.isEmpty(); }
    bool getText(String& out) override;
    bool hasRichText() override { return !richText.isEmpty(); }
    bool getRichText(String& out) override;
    bool hasFiles() override { return files.count() > 0; }
    std::int32_t countFiles() override { return files.count(); }
    FPath* getFile(std::int32_t index) override;
    bool hasBitmap() override { return bitmap != nullptr; }
    UBitmap* getBitmap() override { return bitmap; }

    bool addObject(CmObject* object) override;
    bool setText(const ConstString& newText) override;
    bool setRichText(const ConstString& newText) override;
    bool addFile(FPath* path) override;
    bool setBitmap(UBitmap* newBitmap) override;

private:
    CmArray objects{0, 10}; // a reference each, added on insertion
    CmArray files{0, 10};   // owning: takes the inserted references
    FString text;
    FString richText;
    UBitmap* bitmap = nullptr; // counted
};

// A new empty container with one reference for the caller, null when memory
// runs out.
[[nodiscard]] IDataContainer* newDataContainer();
