#pragma once

// Shortcuts that put framework objects on the clipboard and take them off
// it, through the framework clipboard (UClipboard).
//
// Threads: main thread only.

class CmObject;
class IDataSource;

// The clipboard's data, borrowed (valid until its content changes).
IDataSource* getClipboardObject();
// Null empties the clipboard; otherwise the source goes on it (made able to
// give text, files or a bitmap derived from its objects). Takes over the
// caller's reference.
void setClipboardObject(IDataSource* source);
// Puts the one object on the clipboard; the caller keeps its reference.
void copyToClipboard(CmObject* object);
// The clipboard's first object, borrowed; with a class name only when the
// object is of that class (base classes included). Null otherwise.
CmObject* getClipboardObjectOfClass(const char* className);
