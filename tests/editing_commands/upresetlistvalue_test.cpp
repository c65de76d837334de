/*
 * Drives a preset value, the menus built from its list and the command hooks added to it. The
 * fixture's list has two presets of its own and three in a sub-list; the value numbers them
 * straight through as 0 to 4, and the expected names, menu tags and hook commands all rest on that
 * numbering. The selection is tied to a tracked string object: a change to its text moves the
 * index, and choosing a preset can write back to it. Alerts, name questions and menu choices are
 * answered by scripted objects, so no test waits for a user.
 */
#include "editing/commands/upresetlistvalue.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/ipresethook.h"
#include "recordingplatformmenu.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CmString* text(const char* value)
{
    return new CmString(value);
}

// Asks for the text of an index without selecting it; -1 asks for the text shown when nothing is
// selected.
std::string shown(UPresetListValue& value, std::int32_t index)
{
    String out;
    value.toStringIndex(index, out);
    return out.text8();
}

class Alerts : public ShellDialogs
{
public:
    explicit Alerts(std::int32_t answer) : answer(answer) { ShellDialogs::install(this); }
    // Installs null rather than the dialogs that were there before, so an Alerts object must end
    // before the next one is made, or its end would take away the newer one.
    ~Alerts() { ShellDialogs::install(nullptr); }
    // Returns at once with the prepared answer and keeps the message. In the overwrite question 1
    // stands for "Overwrite" and 2 for "Cancel".
    std::int32_t runAlert(const char16_t* message, std::int32_t, const char16_t*, const char16_t*, const char16_t*,
                          bool*) override
    {
        texts.push_back(String(message).text8());
        return answer;
    }
    void runModal(CmObject*) override {}
    std::int32_t answer;
    std::vector<std::string> texts;
};

class FixedName : public IPresetNameCallback
{
public:
    explicit FixedName(const char16_t* name) : name(name) {}
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(name);
        return true;
    }
    // Only the pointer is kept, so the text must outlive the callback; the tests pass literals.
    const char16_t* name;
};

class UPresetListValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UpdateHandler::instance(true);
        // The flag after the title decides whether the preset may be overwritten: the name check
        // later accepts Soft (true) and refuses Loud (false) as read-only.
        list->addPreset(text("soft"), u"Soft", true, -1);
        list->addPreset(text("loud"), u"Loud", false, -1);
        // Presets of a sub-list are numbered after the list's own, so x is 2, the unnamed one 3
        // and Broken 4.
        FPresetList* more = list->addSubList(u"More");
        more->addPreset(text("x"), u"x", true, -1);
        more->addPreset(text("empty name"), u"", true, -1);
        more->addPreset(nullptr, u"Broken", true, -1);
    }

    SharedRef<FPresetList> list{new FPresetList(u"Sounds")};
    SharedRef<CmString> tracked{text("soft")};
};

TEST_F(UPresetListValueTest, NamesEntriesAcrossSubListsAndFollowsTheTrackedObject)
{
    UPresetListValue value(tracked, list, 0);
    EXPECT_EQ(value.getValue(), 0) << "the tracked object equals the first preset";
    EXPECT_EQ(value.getMax(), 4);
    EXPECT_EQ(shown(value, -1), "-");
    EXPECT_EQ(shown(value, 2), "More - x");
    // Index 3 has an empty title, so a name is made from its one-based number, 3 + 1 = 4, behind
    // the sub-list's title.
    EXPECT_EQ(shown(value, 3), "More - Preset 4");

    tracked->setText8("loud");
    // The new text is matched against the presets when the change is announced: "loud" is found at
    // index 1, while a text no preset has gives -1.
    tracked->changed(1);
    EXPECT_EQ(value.getValue(), 1);
    tracked->setText8("something else");
    tracked->changed(1);
    EXPECT_EQ(value.getValue(), -1);

    // With notification off, setValue moves the index but does not copy the preset into the
    // tracked object.
    value.enableNotify(false);
    value.setValue(2);
    EXPECT_EQ(value.getValue(), 2);
    EXPECT_EQ(std::string(tracked->text8()), "something else") << "only the index changed";
    value.enableNotify(true);

    SharedRef<FMessage> anything(new FMessage("Whatever"));
    EXPECT_EQ(value.receiveMessage(anything), 1);
}

TEST_F(UPresetListValueTest, APresetWithoutObjectIsInvalidAndLeavesNothingSelected)
{
    UPresetListValue value(tracked, list, 0);
    Alerts alerts(1);
    // Index 4 is Broken, which has no object to apply. The selection drops to -1 instead of going
    // back to the 0 it started with.
    value.setValue(4);
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"Preset is invalid!"});
    EXPECT_EQ(value.getValue(), -1);
}

TEST_F(UPresetListValueTest, StoringOverwritesOnlyWhenTheUserSaysSo)
{
    UPresetListValue value(tracked, list, 0);
    tracked->setText8("new sound");
    FixedName callback(u"Fresh");
    value.setNameCallback(&callback);
    ASSERT_TRUE(value.storePreset(nullptr));
    // Only the list's own presets are counted, so two become three. The new one takes index 2,
    // ahead of the sub-list's presets, which move up by one.
    EXPECT_EQ(list->countPresets(), 3);
    EXPECT_EQ(value.getValue(), 2);
    EXPECT_EQ(shown(value, 2), "Fresh");

    // With a name callback an existing name is refused outright.
    FixedName taken(u"Soft");
    value.setNameCallback(&taken);
    EXPECT_FALSE(value.storePreset(nullptr));
    EXPECT_EQ(list->countPresets(), 3);

    // Asked directly: "Overwrite" replaces in place, "Cancel" keeps it.
    value.setNameCallback(nullptr);
    {
        Alerts cancel(2);
        EXPECT_EQ(value.checkPresetName(list, u"Soft", true), -2);
    }
    Alerts overwrite(1);
    // A result of 0 or more lets the storing replace Soft, whose index is 0. Of the negative ones,
    // -1 means the name is free, -2 that the user cancelled and -3 that another name is needed.
    EXPECT_EQ(value.checkPresetName(list, u"Soft", true), 0);
    EXPECT_EQ(value.checkPresetName(list, u"Loud", true), -3) << "read-only: ask again";
    EXPECT_EQ(value.checkPresetName(list, u"", true), -3);
    EXPECT_EQ(value.checkPresetName(list, u"Unused", true), -1);
}

TEST_F(UPresetListValueTest, TheMenuNestsSubListsAndChecksTheSelection)
{
    // The second argument is the selected index, here Loud.
    SharedRef<UMenu> menu(buildPresetMenu(list, 1, nullptr));
    ASSERT_EQ(menu->countItems(), 3) << "the sub-list's menu, then Soft and Loud";
    UMenu* more = menu->getItemAt(0)->getSubMenu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->countItems(), 3);
    // Tags carry the preset's index, not its place in the menu: Loud is the third item but has tag
    // 1, and x opens the sub-menu with tag 2.
    EXPECT_EQ(menu->getItemAt(2)->getTag(), 1);
    EXPECT_TRUE(menu->getItemAt(2)->getFlags() & UMenuItem::kChecked);
    EXPECT_EQ(more->getItemAt(0)->getTag(), 2);
}

TEST_F(UPresetListValueTest, ChoosingFromThePoppedUpMenuAnswersThePresetsObject)
{
    PlatformMenuScope menus;
    std::u16string pick;
    bool anyChecked = false;
    // Called with the popped-up menu in place of a user; the item returned is the choice and null
    // means none. It reads pick by reference, so each case sets pick before opening the menu.
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        // The sub-list's menu comes first.
        UMenu* more = menu->getItemAt(0)->getSubMenu();
        for (UMenu* level : {menu, more})
            for (UMenuItem* item : level->getItems())
            {
                // Gathered over all cases. The "nothing" case matches no title and so visits every
                // item on both levels, which makes the final check cover the whole menu.
                anyChecked = anyChecked || item->isChecked();
                if (text(item->getTitle()) == pick)
                    return item;
            }
        return nullptr;
    };
    const struct
    {
        const char16_t* pick;
        // Broken is really chosen but has no object, while "nothing" chooses no item; both must
        // answer null.
        const char* object; // null: nothing answered
    } cases[] = {{u"Loud", "loud"}, {u"x", "x"}, {u"Broken", nullptr}, {u"nothing", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(String(c.pick).text8());
        pick = c.pick;
        SharedRef<CmObject> chosen(choosePresetFromMenu(Point(40, 60), list));
        if (!c.object)
        {
            EXPECT_EQ(chosen.get(), nullptr);
            continue;
        }
        auto* object = dynamic_cast<CmString*>(chosen.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::string(object->getText8()), c.object);
    }
    EXPECT_FALSE(anyChecked);
    EXPECT_EQ(choosePresetFromMenu(Point(0, 0), nullptr), nullptr) << "no list, no menu";
}
} // namespace

namespace
{
// A hook with two commands that records what it was asked to do.
class RecordingHook : public CmObject, public IPresetHook
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPresetHook::iid)
        {
            // The caller gets its own reference and has to release it. The cast matters because
            // IPresetHook is the second base and its part of the object has a different address.
            addRef();
            *obj = static_cast<IPresetHook*>(this);
            return 0;
        }
        return CmObject::queryInterface(iid, obj);
    }
    // Both bases declare the reference calls; these overrides lead them to the one count in
    // CmObject.
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
    std::int32_t getCommandCount() override { return 2; }
    const char16_t* getCommandTitle(std::int32_t index) override
    {
        return index == 0 ? u"First" : index == 1 ? u"Second" : nullptr;
    }
    bool performCommand(std::int32_t index, CmObject* owner, IPresetStorage*) override
    {
        performed.push_back(index);
        lastOwner = owner;
        return true;
    }
    std::vector<std::int32_t> performed;
    // Holds no reference; it is only compared with the value's address.
    CmObject* lastOwner = nullptr;
};

// After the five presets each hook has a separator and its commands: the
// entries name them, choosing one performs it with the value as owner and
// keeps the selected preset, and the value's menu lists them too.
TEST_F(UPresetListValueTest, HookCommandsFollowThePresets)
{
    UPresetListValue value(tracked, list, 0);
    SharedRef<RecordingHook> first(new RecordingHook);
    SharedRef<RecordingHook> second(new RecordingHook);
    ASSERT_TRUE(value.addHook(static_cast<IPresetHook*>(first.get())));
    ASSERT_TRUE(value.addHook(static_cast<IPresetHook*>(second.get())));
    // The last preset is 4 and each hook adds a separator and two commands: 5 to 7 for the first
    // hook, 8 to 10 for the second.
    EXPECT_EQ(value.getMax(), 4 + 3 + 3);
    const std::pair<std::int32_t, const char*> names[] = {
        {4, "More - Broken"}, {5, "~-~"}, {6, "First"}, {7, "Second"}, {8, "~-~"}, {10, "Second"},
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ(shown(value, index), name) << index;

    ASSERT_EQ(value.getValue(), 0);
    // A hook gets the index counted from its own first command: 7 - 6 = 1 for the first hook and 9
    // - 9 = 0 for the second.
    value.setValue(7);
    value.setValue(9);
    value.setValue(5); // a separator does nothing
    EXPECT_EQ(first->performed, std::vector<std::int32_t>{1});
    EXPECT_EQ(second->performed, std::vector<std::int32_t>{0});
    EXPECT_EQ(first->lastOwner, &value);
    EXPECT_EQ(value.getValue(), 0) << "the selected preset stays";
    EXPECT_EQ(std::string(tracked->text8()), "soft");

    SharedRef<UMenu> menu(value.createMenu());
    std::vector<std::pair<std::int32_t, std::string>> tail;
    // The last six items are the two hooks' blocks. Commands carry their index in the value as
    // tag, separators carry 0.
    for (std::int32_t i = menu->countItems() - 6; i < menu->countItems(); ++i)
        tail.emplace_back(menu->getItemAt(i)->getTag(), String(menu->getItemAt(i)->getTitle()).text8());
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {0, "~-~"}, {6, "First"}, {7, "Second"}, {0, "~-~"}, {9, "First"}, {10, "Second"}};
    EXPECT_EQ(tail, expected);
}
} // namespace
