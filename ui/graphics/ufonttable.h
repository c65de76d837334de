#pragma once

// UFontDesc and UFontTable: the process-wide catalogue of fonts.
//
// The table, made on first use, registers the program's own TrueType files
// (the "Fonts" folder beside the program) for the process, lists every face
// the display offers as a UFontDesc, sorted by face name, and takes "Arial"
// as its default face. Template fonts and UFont::setFromLogFont resolve face
// names through it, so that fonts share one face text per installed face.
// A second list numbers the fonts that a document uses (16-bit numbers: the
// index in the list).
//
// Threads: main thread only. The table lives until the exit procedure
// "FontTable" deletes it; face texts of its descriptions stay valid as long.

#include "base/cmobject.h"
#include "ui/graphics/ufont.h"

#include <cstdint>
#include <string>
#include <vector>

class UFontDesc : public UFont
{
public:
    DECLARE_CMOBJECT_CLASS(UFontDesc, UFont)

    // No face.
    UFontDesc();
    // A font of 12 pixels, plain, black, with the face id and its own copy
    // of the name.
    UFontDesc(std::int16_t faceId, const char16_t* name);
    UFontDesc(const UFontDesc& other);
    UFontDesc& operator=(const UFontDesc&) = delete;

    // Equal to any font of the same face name (case-sensitive).
    bool isEqual(const CmObject* other) const override;
    // Face names in case-sensitive order; -1 against anything not a font.
    std::int32_t compare(const CmObject* other) const override;
    // The face id as an int32, then the face name as a string; size, style,
    // mode and colour are not stored.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    CmObject* clone() const override { return new UFontDesc(*this); }

private:
    void setName(const char16_t* text);

    std::u16string name;
};

class UFontTable : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UFontTable, CmObject)

    // The table, made on first use.
    static UFontTable& instance();
    // Deletes the table (the exit procedure "FontTable").
    static void destroyInstance();

    // The "Arial" entry; null when the display has no such face.
    UFontDesc* getDefaultFont() const { return defaultFont; }
    std::int32_t countFonts() const { return static_cast<std::int32_t>(fonts.size()); }
    // Null outside the list.
    UFontDesc* getFont(std::int32_t index) const;
    // The first face equal to name ignoring case, else the first face whose
    // name occurs inside name ignoring case ("Courier New Bold" finds
    // "Courier New"), else null.
    UFontDesc* findFont(const char16_t* name) const;
    // The index of the face named exactly name; -1 for none, a null or an
    // empty name.
    std::int32_t indexOfFont(const char16_t* name) const;
    // The face of a "Text Font" action by the action's name.
    UFontDesc* findTextFont(const char* category, const char16_t* name) const;

    // The number of a face in the used list, which takes it when it is not
    // there yet; 0 for a font without face name.
    std::int32_t getFontNumber(const UFont& font);
    std::int32_t getFontNumber(const char16_t* faceName);
    // Adds font to the used list unless an equal font is there (dependents
    // are told of an addition, message 1); the index of the font in the
    // list. Null stands for a copy of the default font, and fails (-1)
    // without one. The list keeps a reference of its own.
    std::int32_t addUsedFont(UFont* font);
    // Null when the number is not in the list.
    UFont* getUsedFont(std::int32_t number) const;
    std::int32_t countUsedFonts() const { return static_cast<std::int32_t>(usedFonts.size()); }
    bool clearUsedFonts();
    bool isUsedFontNamed(std::int32_t number, const char16_t* name) const;
    // The face names for a font menu: the used faces that are installed and
    // accepted, then "~-~" when there were any, then every accepted
    // installed face.
    void fillFontList(std::vector<std::u16string>& list, bool (*accept)(const UFont&) = nullptr) const;

    // Registers the private fonts again and lists the display's faces again.
    void reenumerate();
    // Adds (or removes) every ".ttf" file of the program's "Fonts" folder
    // for this process; the number of files that succeeded.
    std::int32_t registerPrivateFonts(bool add);
    // The same for the ".ttf" files of a folder.
    static std::int32_t registerFontFolder(const std::u16string& folder, bool add);

private:
    UFontTable();
    ~UFontTable() override;
    void enumerateFonts();
    void clearFonts();

    // Owned: one reference per entry.
    std::vector<UFontDesc*> fonts;
    // One reference per entry.
    std::vector<UFont*> usedFonts;
    UFontDesc* defaultFont = nullptr;
};
