#pragma once

// What a program does with an object it loaded from outside: copy it, save
// it again in both archive forms and store its attributes; an attribute tree
// is also flattened and rewound. Faults that reading leaves behind (an
// object that contains itself, a dangling reference) show up here rather
// than in the reader.

class CmObject;

void useLoadedObject(CmObject* object);
