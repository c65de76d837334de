#pragma once

// Matrix values: a plug-in fills a matrix view (UMatrixView) with its own
// data. It makes a UMatrixValue by class ID, binds it to a matrix view of
// its template, hands it an IPlugMatrixData that supplies the cells and
// drives rows and selection through IMatrixValue. The value owns the
// matrix definition (UPlugMatrixDef) that the view asks for cells; its
// columns (UPlugColDef) name what each column shows, and come from the
// template's column elements when the "matrix" view maker builds a view for
// the value (IMatrixDefinitionHolder). As a value it stands for the
// selected row.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "base/funknown.h"
#include "ui/controls/imatrixdefinitionholder.h"
#include "ui/controls/umatrixdef.h"
#include "ui/values/uintvalue.h"

#include <cstdint>
#include <vector>

class UBitmap;

// Supplied by the plug-in; 0 success. Rows count from 0.
class IPlugMatrixData : public FUnknown
{
public:
    virtual std::int32_t getCellText(std::int32_t row, const char* column, const char16_t** text) = 0;
    virtual std::int32_t setCellText(std::int32_t row, const char* column, const char16_t* text) = 0;
    virtual std::int32_t getCellState(std::int32_t row, const char* column, bool* state) = 0;
    virtual std::int32_t setCellState(std::int32_t row, const char* column, bool state) = 0;
};

class IMatrixValue : public FUnknown
{
public:
    virtual void setMatrixData(IPlugMatrixData* data) = 0;
    // The same count redraws every row.
    virtual void setRowCount(std::int32_t count) = 0;
    // -1: every row.
    virtual void updateRow(std::int32_t row) = 0;
    virtual void selectRow(std::int32_t row) = 0;
    virtual void deselectRow(std::int32_t row) = 0;
    virtual std::int32_t getRowCount() = 0;
    virtual bool isRowSelected(std::int32_t row) = 0;
    virtual std::int32_t getFirstSelected() = 0;
    // The first column when none has the name.
    virtual void showCell(const char* column, std::int32_t row) = 0;

    static constexpr FUID iid{0x27394E7F, 0x5D124630, 0x9A0A04BB, 0xC58F9AAF};
};

class UPlugColDef : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UPlugColDef, CmObject)

    // Cell types (the low 16 bits of the flags).
    static constexpr std::uint32_t kText = 1;
    static constexpr std::uint32_t kRowNumber = 2;
    static constexpr std::uint32_t kCheckBox = 4;
    static constexpr std::uint32_t kMark = 8;
    static constexpr std::uint32_t kBitmap = 16;
    static constexpr std::uint32_t kTypeMask = 0xFFFF;
    static constexpr std::uint32_t kEditable = 0x10000;
    static constexpr std::uint32_t kDoubleClickEdits = 0x20000;

    // The bitmap gets a reference.
    UPlugColDef(const char* name, std::uint32_t flags, std::int32_t alignment, UBitmap* bitmap);
    UPlugColDef(const UPlugColDef& other);
    ~UPlugColDef() override;
    UPlugColDef& operator=(const UPlugColDef&) = delete;
    CmObject* clone() const override { return new UPlugColDef(*this); }

    std::uint32_t type() const { return flags & kTypeMask; }

    FString name;
    std::uint32_t flags;
    std::int32_t alignment;
    UBitmap* bitmap = nullptr;
};

class UMatrixValue;

class UPlugMatrixDef : public UMatrixDef
{
public:
    DECLARE_CLASS_NAMES(UPlugMatrixDef, UMatrixDef)

    explicit UPlugMatrixDef(UMatrixValue& owner);
    ~UPlugMatrixDef() override;
    UPlugMatrixDef(const UPlugMatrixDef&) = delete;
    UPlugMatrixDef& operator=(const UPlugMatrixDef&) = delete;
    CmObject* clone() const override { return nullptr; }

    void addColumn(const char* name, std::uint32_t flags, std::int32_t alignment, UBitmap* bitmap);
    std::int32_t findColumn(const char* name) const;
    std::int32_t countColumns() const { return static_cast<std::int32_t>(columns.size()); }
    // Counted; replaces the old one.
    void setMatrixData(IPlugMatrixData* data);
    IPlugMatrixData* getMatrixData() const { return matrixData; }
    std::int32_t getRememberedRowCount() const { return rowCount; }
    void setRememberedRowCount(std::int32_t count) { rowCount = count; }

    void setView(UMatrixView* matrixView) override;
    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row) override;
    bool cellClicked(const Rect& cell, std::int32_t column, std::int32_t row, bool byKey) override;
    bool rowSelected(std::int32_t row) override;
    // The inline editor's text for the focus cell.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    UPlugColDef* columnAt(std::int32_t index) const;

    UMatrixValue& owner;
    IPlugMatrixData* matrixData = nullptr;
    std::vector<UPlugColDef*> columns;
    std::int32_t rowCount = 0;
};

class UMatrixValue : public UIntValue, public IMatrixValue, public IMatrixDefinitionHolder
{
public:
    DECLARE_CLASS_NAMES(UMatrixValue, UIntValue)

    static constexpr FUID classID{0xC1B3E7B4, 0x72C54C60, 0x8ED701E1, 0xDA039AB6};

    UMatrixValue();
    ~UMatrixValue() override;
    UMatrixValue(const UMatrixValue&) = delete;
    UMatrixValue& operator=(const UMatrixValue&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UIntValue::addRef(); }
    std::uint32_t release() override { return UIntValue::release(); }

    // The first selected row; selecting a row.
    std::int32_t getValue() override;
    void setValue(std::int32_t row) override;
    std::int32_t getMin() override { return 0; }
    void setMin(std::int32_t) override {}
    // The row count - 1; setting it sets the view's row count.
    std::int32_t getMax() override;
    void setMax(std::int32_t value) override;
    // Redraws the view in the state's colours.
    void setEnabled(bool on) override;

    // IMatrixValue
    void setMatrixData(IPlugMatrixData* data) override { matrixDef->setMatrixData(data); }
    void setRowCount(std::int32_t count) override;
    void updateRow(std::int32_t row) override;
    void selectRow(std::int32_t row) override;
    void deselectRow(std::int32_t row) override;
    std::int32_t getRowCount() override;
    bool isRowSelected(std::int32_t row) override;
    std::int32_t getFirstSelected() override;
    void showCell(const char* column, std::int32_t row) override;

    UPlugMatrixDef* getMatrixDef() const { return matrixDef; }

    // IMatrixDefinitionHolder: the view builder's columns.
    UMatrixDef* getMatrixDefinition() override { return matrixDef; }
    void addMatrixColumn(const char* name, std::uint32_t flags, std::int32_t alignment, UBitmap* bitmap) override
    {
        matrixDef->addColumn(name, flags, alignment, bitmap);
    }

private:
    UMatrixView* view() const;

    UPlugMatrixDef* matrixDef;
};
