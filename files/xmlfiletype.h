#pragma once

// The file type "XML File" (extension and Unix type "xml", MIME type
// "text/xml"), registered with the file types by a start-up procedure of
// order 0, before anything looks a type up.

#include "base/ffiletype.h"

const FFileType& xmlFileType();
