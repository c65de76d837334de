#include "ui/description/uidescription.h"

#include "base/fstream.h"
#include "base/progressreporter.h"
#include "files/fnpath.h"
#include "files/fxmlwriter.h"
#include "files/safesave.h"
#include "ui/description/uidescriptionwriter.h"
#include "ui/description/uistructuralelements.h"

UIDescription::UIDescription() : root(std::make_unique<UISkinElement>())
{
    root->setDescription(this);
}

UIDescription::~UIDescription() = default;

UIElement* UIDescription::getSection(std::int32_t type)
{
    return root->getSection(type);
}

void UIDescription::resolveTemplates()
{
    UIElement* templates = getSection(UITemplatesElement::kType);
    for (std::int32_t i = 0; i < templates->countChildren(); ++i)
        templates->childAt(i)->resolveChildren();
}

bool UIDescription::write(FStream& stream, ProgressReporter* progress)
{
    errorText.assign8("");
    auto* writer = new FXmlWriter(&stream, FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    if (progress)
    {
        progress->begin();
        progress->setRangeMin(0);
        progress->setRangeMax(1);
    }
    bool written = true;
    // No declaration and no root tag: the sections and the templates stand
    // at the top level, each followed by an empty line.
    for (std::int32_t i = 0; written && i < root->countChildren(); ++i)
    {
        UIElement* child = root->childAt(i);
        if (child->getType() == UITemplatesElement::kType)
        {
            for (std::int32_t t = 0; written && t < child->countChildren(); ++t)
            {
                written = writeDescriptionElement(*writer, *child->childAt(t));
                writer->writeNewLine();
            }
        }
        else
            written = writeDescriptionElement(*writer, *child);
        writer->writeNewLine();
    }
    if (progress)
        progress->end();
    writer->release();
    if (!written)
        errorText.assign8("The description could not be written completely.");
    return written;
}

bool UIDescription::save(const char16_t* path, ProgressReporter* progress)
{
    errorText.assign8("");
    bool written = false;
    bool saved = saveFileSafely(FNPath(ConstString(path), FNPath::kFile),
                                [&](FStream* stream)
                                {
                                    written = stream && write(*stream, progress);
                                    return written;
                                });
    if (!saved && errorText.isEmpty())
        errorText.assign8("The description file could not be saved.");
    return saved && written;
}
