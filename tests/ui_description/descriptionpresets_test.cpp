#include "ui/description/descriptionpresets.h"

#include "base/cmstring.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct AddedPreset
{
    std::u16string list;
    std::u16string name;
    std::string object;
    bool stored;
};

class RecordingPresets : public DescriptionPresets
{
public:
    bool addPreset(const char16_t* listName, const char16_t* presetName, CmObject* object,
                   bool stored) override
    {
        auto* text = dynamic_cast<CmString*>(object);
        added.push_back({listName, presetName, text ? text->text8() : "(not a text)", stored});
        object->release();
        return true;
    }
    std::vector<AddedPreset> added;
};

std::string presetDocument(const std::string& root, const std::string& key, const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<" + root +
           ">\r\n   <obj class=\"CmString\" name=\"" + key +
           "\" ID=\"1\">\r\n      <string name=\"s\" value=\"" + text + "\"/>\r\n   </obj>\r\n</" + root +
           ">\r\n";
}

// A skin whose resources declare presets: two that read (one temporary)
// and three whose files are missing, of another list or hold no preset.
class DescriptionPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = DescriptionPresets::get();
        DescriptionPresets::install(&presets);
        temp.write("skin/warm.xml", presetDocument("ColorsPreset", "Preset", "warm"));
        temp.write("skin/cool.xml", presetDocument("ColorsPreset", "Preset", "cool"));
        temp.write("skin/other.xml", presetDocument("SoundsPreset", "Preset", "other"));
        temp.write("skin/unnamed.xml", presetDocument("ColorsPreset", "Something", "unnamed"));
        temp.write("skin/main.xml",
                   "<resources>"
                   "<preset name=\"Warm\" data=\"Colors\" path=\"warm.xml\"/>"
                   "<preset name=\"Cool\" data=\"Colors\" path=\"cool.xml\" flags=\"temporary\"/>"
                   "<preset name=\"Other\" data=\"Colors\" path=\"other.xml\"/>"
                   "<preset name=\"Unnamed\" data=\"Colors\" path=\"unnamed.xml\"/>"
                   "<preset name=\"Missing\" data=\"Colors\" path=\"missing.xml\"/>"
                   "</resources>");
    }
    void TearDown() override { DescriptionPresets::install(previous); }

    TempFolder temp;
    RecordingPresets presets;
    DescriptionPresets* previous = nullptr;
};
} // namespace

// Making a skin's description current hands over the preset of each file
// that holds one under the list's root; temporary presets are not stored.
TEST_F(DescriptionPresetsTest, ASkinHandsOverThePresetsItsFilesHold)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    ASSERT_EQ(presets.added.size(), 2u);
    const AddedPreset& cool = presets.added[0]; // the resources are kept in name order
    EXPECT_EQ(cool.list, u"Colors");
    EXPECT_EQ(cool.name, u"Cool");
    EXPECT_EQ(cool.object, "cool");
    EXPECT_FALSE(cool.stored);
    const AddedPreset& warm = presets.added[1];
    EXPECT_EQ(warm.name, u"Warm");
    EXPECT_EQ(warm.object, "warm");
    EXPECT_TRUE(warm.stored);
}

// A preset file beyond the size bound is not read.
TEST_F(DescriptionPresetsTest, AnOversizedPresetFileIsNotRead)
{
    std::string large = presetDocument("ColorsPreset", "Preset", "warm");
    large.insert(large.find("<ColorsPreset>"),
                 std::string(static_cast<std::size_t>(UIDescription::kMaxPresetFileSize), ' '));
    temp.write("skin/warm.xml", large);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
    ASSERT_EQ(presets.added.size(), 1u);
    EXPECT_EQ(presets.added[0].name, u"Cool");
}

// A description read from text has no folder to read preset files from,
// and a text made current does not take the preset step at all.
TEST_F(DescriptionPresetsTest, ATextDescriptionHandsOverNothing)
{
    UIWizard wizard;
    wizard.loadDescriptionText(
        "<resources><preset name=\"Warm\" data=\"Colors\" path=\"warm.xml\"/></resources>");
    ASSERT_NE(wizard.findDescription(), nullptr);
    EXPECT_EQ(wizard.findDescription()->loadPresets(), 0);
    EXPECT_TRUE(presets.added.empty());
}
