#pragma once

// SkinGraphicsServices: the graphics layer's questions about the skin,
// answered from the application's UI description (UIWizard::instance):
// its scheme colours, and the bitmaps and bitmap collections of its
// resources, which skin bitmaps and skin collections find again after each
// reload. Before the application's wizard holds a description it answers
// as the plain services do. The start-up procedure "UIDescriptionSkin"
// (order 0) installs it.
//
// Threads: main thread only.

#include "ui/graphics/graphicsservices.h"

class UIDescription;

class SkinGraphicsServices : public GraphicsServices
{
public:
    [[nodiscard]] bool findColor(const char* name, RgbColor& out) override;
    bool hasDescription() override;
    [[nodiscard]] UBitmap* findSkinBitmap(const char* name) override;
    [[nodiscard]] UBitmapCollection* findSkinBitmapCollection(const char* name) override;

    // The one instance, installed by the start-up procedure.
    static SkinGraphicsServices& instance();
    static bool installInstance();

private:
    // The application's description; null when there is none yet.
    [[nodiscard]] static UIDescription* applicationDescription();
};
