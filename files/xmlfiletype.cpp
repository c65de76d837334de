/*
 * Makes one shared file type and registers it through a static start-up object.
 */
#include "files/xmlfiletype.h"

#include "base/onetimeprocedure.h"

namespace
{

bool registerXmlFileType()
{
    FFileType::registerType(&xmlFileType());
    return true;
}

OneTimeProcedure xmlFileTypeProcedure(true, registerXmlFileType, "FXmlParser", 0);

} // namespace

const FFileType& xmlFileType()
{
    // Made on first use, whichever caller comes first.
    static const FFileType type(u"XML File", nullptr, u"xml", u"xml", u"text/xml");
    return type;
}
