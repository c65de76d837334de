/*
 * Defines the attribute's class record and its construction from two 8-bit texts.
 */
#include "files/fxmlattribute.h"

MetaClass FXmlAttribute::metaClassRecord("FXmlAttribute", createObject<FXmlAttribute>, nullptr,
                                         &CmObject::metaClassRecord);

FXmlAttribute::FXmlAttribute(const char* name, const char* value)
{
    // The parameters hide the fields of the same names, so this-> is needed.
    this->name.assign8(name);
    this->value.assign8(value);
}
