#pragma once

// ViewTemplateBuilder: the seam through which views build sub-views from a
// named template of the UI description with a controller. The description
// layer installs its view builder; until it does there is none, and
// building answers nothing.
//
// Threads: main thread only.

class CmObject;
class UView;

class ViewTemplateBuilder
{
public:
    virtual ~ViewTemplateBuilder() = default;
    // A new view (one reference for the caller), or null when the template
    // does not exist.
    [[nodiscard]] virtual UView* buildView(const char16_t* templateName, CmObject* controller) = 0;

    // The installed builder (not owned), or null.
    static ViewTemplateBuilder* get();
    static void install(ViewTemplateBuilder* builder);
};
