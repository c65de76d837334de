#pragma once

// AttributeAccess: the attribute tree (FAttributes) as the classes of this
// library see it. The tree belongs to the persistence layer above this
// library (files/), so the classes here that store their state as
// attributes (storeAttributes, restoreAttributes) cannot call it directly:
// that layer installs an implementation of this interface when it starts,
// and the classes here reach the tree through it. Without the layer there
// is no tree to store into; getInstance answers null and the classes answer
// false.
//
// Each operation works on the tree given as its first argument and has the
// meaning of the tree's operation of the same name. The tree is not
// thread-safe: its user locks.

#include <cstdint>

class CmObject;
class ConstString;
class FAttributes;
class IAttributes;
class String;

class AttributeAccess
{
public:
    // A new, empty tree with one reference for the caller.
    virtual FAttributes* createTree() = 0;
    // The tree as an object (for storing it, releasing it, its binary form)
    // and its interface face. Borrowed: no reference is added.
    virtual CmObject* asObject(FAttributes* tree) = 0;
    virtual IAttributes* asInterface(FAttributes* tree) = 0;

    virtual bool setInt64(FAttributes* tree, const char* name, std::int64_t value) = 0;
    // Integers, and floats and texts converted; false when absent.
    virtual bool getInt64(FAttributes* tree, const char* name, std::int64_t& out) = 0;
    virtual bool setDouble(FAttributes* tree, const char* name, double value) = 0;
    virtual bool getDouble(FAttributes* tree, const char* name, double& out) = 0;
    // A copy of the text in its own width.
    virtual bool setString(FAttributes* tree, const char* name, const ConstString& text) = 0;
    // Texts only, in the value's width; out unchanged otherwise.
    virtual bool getString(FAttributes* tree, const char* name, String& out) = 0;
    // The tree holds a reference of its own to the object (none is taken
    // from the caller). A null object stores nothing.
    virtual bool setObject(FAttributes* tree, const char* name, CmObject* object) = 0;
    // The object of the name (records resolved), of className when given,
    // with a reference for the caller; null otherwise.
    virtual CmObject* getObject(FAttributes* tree, const char* name, const char* className) = 0;
    // The nested tree of the name; borrowed, null when there is none.
    virtual FAttributes* getAttributes(FAttributes* tree, const char* name) = 0;
    // Appends to the object list of the name; the list holds a reference of
    // its own. False when the list refuses the object.
    virtual bool appendObject(FAttributes* tree, const char* name, CmObject* object) = 0;
    // The number of items of the list of the name, and the next item of an
    // object list (records resolved) with a reference for the caller: null
    // for an item that gives no object. The list's cursor advances.
    virtual std::int32_t countList(FAttributes* tree, const char* name) = 0;
    virtual CmObject* nextObject(FAttributes* tree, const char* name) = 0;
    virtual bool rewindList(FAttributes* tree, const char* name) = 0;
    // A copy of the bytes.
    virtual bool setBinary(FAttributes* tree, const char* name, const void* data, std::uint32_t size) = 0;
    // The bytes of the binary block of the name, null and 0 without one.
    virtual const void* getBinaryData(FAttributes* tree, const char* name) = 0;
    virtual std::uint32_t getBinarySize(FAttributes* tree, const char* name) = 0;

    // The installed implementation, null while there is none. The
    // persistence layer installs it during static initialisation, before
    // any other thread runs.
    static AttributeAccess* getInstance();
    static void install(AttributeAccess* access);

protected:
    ~AttributeAccess() = default;
};
