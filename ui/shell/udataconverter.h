#pragma once

// UDataConverter: a data source around another that answers for a kind of
// data the wrapped source lacks by deriving it from the kinds it has,
// through the converter registry (Converter): text and paths from its
// objects, a bitmap from its objects or files, and, unless told to keep the
// objects as they are, objects from its files, text and bitmap (each through
// a registered conversion to "CmObject" when one takes it, else the item
// itself). Each kind is derived once, when first asked for, and kept for
// the wrapper's life.
//
// Threads: main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "ui/shell/idatasource.h"

class CmString;
class FUnknown;
class UBitmap;

class UDataConverter : public CmObject, public IDataSource
{
public:
    DECLARE_CLASS_NAMES(UDataConverter, CmObject)

    // Adds a reference to the source (may be null). keepObjects: objects
    // are never derived.
    UDataConverter(IDataSource* source, bool keepObjects);
    // Shares the source and the derived bitmap and text, copies the lists.
    UDataConverter(const UDataConverter& other);
    UDataConverter& operator=(const UDataConverter&) = delete;
    ~UDataConverter() override;

    CmObject* clone() const override { return new UDataConverter(*this); }
    // IDataSource answers with this face; the rest as an object.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // The wrapped source, borrowed; may be null.
    IDataSource* getSource() const { return source; }

    bool hasObjects() override;
    std::int32_t countObjects() override;
    CmObject* getObject(std::int32_t index) override;
    bool hasText() override;
    bool getText(String& out) override;
    bool hasRichText() override;
    bool getRichText(String& out) override;
    bool hasFiles() override;
    std::int32_t countFiles() override;
    FPath* getFile(std::int32_t index) override;
    bool hasBitmap() override;
    UBitmap* getBitmap() override;

private:
    // Each answers whether that kind is (or, with test, could be) derived.
    bool deriveText(bool test);
    bool deriveFiles(bool test);
    bool deriveBitmap(bool test);
    bool deriveObjects(bool test);
    // A registered conversion of the item to "CmObject", else the item.
    void addAsObject(CmObject* item);

    IDataSource* source = nullptr; // counted
    bool keepObjects = false;
    CmArray derivedObjects{0, 10};    // owning
    CmArray derivedFiles{0, 10};      // owning
    UBitmap* derivedBitmap = nullptr; // counted
    CmString* derivedText = nullptr;  // counted
};

// The string or bitmap object behind an interface pointer (found as the
// converter registry finds an object that is itself of the class), borrowed;
// null when there is none or it is of another class.
[[nodiscard]] CmString* asCmString(FUnknown* object);
[[nodiscard]] UBitmap* asBitmap(FUnknown* object);
