#pragma once

// IMatrixDefinitionHolder: a value that brings the matrix definition a
// matrix view shows it with, and takes that definition's columns from the
// template that binds it (a plug-in's matrix value, in the component
// library above this one). The "matrix" view maker asks the bound value for
// it and builds the view over its definition.
//
// Threads: main thread only, like the views.

#include <cstdint>

class UBitmap;
class UMatrixDef;

class IMatrixDefinitionHolder
{
public:
    // Borrowed: the holder keeps its definition as long as it lives.
    virtual UMatrixDef* getMatrixDefinition() = 0;
    // One column of the definition as the template's column element gives
    // it: its name, kind and flags, alignment, and for a bitmap column the
    // bitmap (borrowed; may be null).
    virtual void addMatrixColumn(const char* name, std::uint32_t flags, std::int32_t alignment,
                                 UBitmap* bitmap) = 0;

protected:
    ~IMatrixDefinitionHolder() = default;
};
