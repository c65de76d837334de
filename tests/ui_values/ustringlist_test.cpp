/*
 * Drives the list controls inside a test host view: rows are added, clicked, translated, given
 * keys and edited in place, and the outcome is read back through the row texts, the selection
 * value and a recording target. Edited text travels from the row editor's value to the list, which
 * is that value's target, and from there to the list's own target. Two things are global, the
 * translator's texts and the maker of row editors. Tests that change them hold a local object
 * whose constructor makes the change and whose destructor ends it, so a failed assertion cannot
 * carry it into the next test.
 */
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/translator.h"
#include "ui/values/inplacetexteditor.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlist.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringlistwithtranslation.h"
#include "ui/values/ustringvalue.h"
#include "valuerecorder.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One String is reused for all rows, so each text is copied into a u16string of its own before the
// next getItemText overwrites it.
std::vector<std::u16string> textsOf(const UStringList& list)
{
    std::vector<std::u16string> out;
    String text;
    for (std::int32_t k = 0; k < list.countItems(); ++k)
    {
        list.getItemText(k, text);
        out.emplace_back(text.text16());
    }
    return out;
}

// The global translator with a few texts of its own for one test; switched
// off again afterwards.
class Translations
{
public:
    Translations()
    {
        Translator* translator = Translator::instance();
        translator->load(false);
        // The translations reverse the order of their keys: Zebra sorts first as Aardvark and
        // Apple last as Yak. A row placed by its source text would therefore end up somewhere
        // else, which makes the sort key visible.
        const char document[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Translation>
  <StringTable>
    <String Key="Zebra"><us>Aardvark</us></String>
    <String Key="Apple"><us>Yak</us></String>
  </StringTable>
</Translation>
)";
        loaded =
            translator->loadTranslationText(document, static_cast<std::int32_t>(std::strlen(document)), true);
    }
    ~Translations() { Translator::instance()->load(true); }
    // Keeps the answer of loadTranslationText, which a constructor cannot return; the test asserts
    // it before it relies on a translated text.
    bool loaded = false;
};
// An editor of rows as the controls make one: a view on a text value whose
// target is the list; write is the user writing the text.
class FakeRowEditor : public UView
{
public:
    // The value is created with a reference that belongs to this editor and is given up in the
    // destructor. The list becomes the value's target, which is how a written text finds its way
    // back to the row.
    FakeRowEditor(const Rect& cell, const char16_t* text, CmObject* target)
        : UView(cell), value(new UStringValue(text))
    {
        value->setTarget(target, 0, false);
    }
    ~FakeRowEditor() override { value->release(); }
    // Uses the edit call rather than a plain set, because the list learns of the new text as the
    // target of an edit.
    void write(const char16_t* text) { value->editString(ConstString(text)); }

    UStringValue* value;
};

// Installs the fake editor for one test.
class FakeRowEditors
{
public:
    FakeRowEditors()
    {
        // The setter returns the maker it replaces, and that one is kept for the destructor to put
        // back. The fake has no use for the font and the number it is passed.
        previous = setInPlaceTextEditorMaker(
            [](const Rect& cell, const char16_t* text, const UFont&, std::int32_t, CmObject* target) -> UView*
            { return new FakeRowEditor(cell, text, target); });
    }
    ~FakeRowEditors() { setInPlaceTextEditorMaker(previous); }

private:
    InPlaceTextEditorMaker previous;
};

// The cast holds only while FakeRowEditors is installed, since the list's editor is then made by
// the fake maker. With no editor open the result is null.
FakeRowEditor* editorOf(const UStringList& list)
{
    return static_cast<FakeRowEditor*>(list.getRowEditor());
}
} // namespace

TEST(UStringList, SelectionFollowsTheRowsAndRemovingTheSelectedRowClearsIt)
{
    ViewTestHost host(200, 200);
    auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), 0, nullptr));
    UIntValue* selection = list->getSelectionValue();
    EXPECT_EQ(list->getSelection(), -1);
    // The selection value's range follows the rows: -1 stands for no selection and the maximum is
    // the row count minus one. An empty list thus runs from -1 to -1, and four rows give a maximum
    // of 3.
    EXPECT_EQ(selection->getMin(), -1);
    EXPECT_EQ(selection->getMax(), -1);
    // The list settles on a height of whole rows, so the 100 asked for need not be the height it
    // ends up with.
    EXPECT_EQ(list->getFrame().height() % list->rowHeight(), 0);

    SharedRef<ValueRecorder> target(new ValueRecorder);
    list->setTarget(target, 7);
    for (const char16_t* text : {u"a", u"b", u"c", u"d"})
        list->addItem(text);
    EXPECT_EQ(selection->getMax(), 3);

    // Without a header, row k starts at k times the row height; one pixel past two rows lies in
    // the row with index 2.
    host.click({10, list->rowHeight() * 2 + 1});
    EXPECT_EQ(list->getSelection(), 2);
    EXPECT_FALSE(target->senders.empty()) << "a click is an edit the target hears of";

    // The selection is an index and does not follow the text: once row 0 is gone, index 2 means d
    // instead of c. It is then also the last row, and removing it clears the selection.
    list->removeItem(0);
    EXPECT_EQ(list->getSelection(), 2) << "removing another row keeps the number";
    EXPECT_EQ(selection->getMax(), 2);
    list->removeItem(2);
    EXPECT_EQ(list->getSelection(), -1);
    // An index past the end is ignored, so two of the four rows remain.
    list->removeItem(7);
    EXPECT_EQ(list->countItems(), 2);

    list->setSelection(1);
    list->removeAllItems();
    EXPECT_EQ(list->getSelection(), -1);
    EXPECT_EQ(selection->getMax(), -1);
}

TEST(UStringList, InsertsAtIndexesAndInTextOrder)
{
    ViewTestHost host(200, 200);
    auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), 0, nullptr));
    list->addItem(u"m");
    // Indexes from 0 up to the row count are accepted, the count itself meaning the end: with a
    // and m present, 2 appends z. For three rows, -1 and 4 fall outside and change nothing.
    list->insertItem(0, u"a");
    list->insertItem(2, u"z");
    list->insertItem(-1, u"never");
    list->insertItem(4, u"never");
    EXPECT_EQ(textsOf(*list), (std::vector<std::u16string>{u"a", u"m", u"z"}));
    list->insertSortedItem(u"p");
    EXPECT_EQ(textsOf(*list), (std::vector<std::u16string>{u"a", u"m", u"p", u"z"}));

    list->setItemText(1, u"n");
    list->setItemText(9, u"never");
    String missing;
    list->getItemText(9, missing);
    EXPECT_TRUE(missing.isEmpty());

    // The container owns its strings and frees them at the end of the test. setItems replaces the
    // rows already there instead of adding to them, and the selection's maximum drops to 1 for the
    // two new rows.
    CmLinkedList source;
    source.setOwnership(CmContainer::kOwning);
    source.append(new CmString(u"x"));
    source.append(new CmString(u"y"));
    list->setItems(source);
    EXPECT_EQ(textsOf(*list), (std::vector<std::u16string>{u"x", u"y"}));
    EXPECT_EQ(list->getSelectionValue()->getMax(), 1);
}

TEST(UStringList, AFittingColumnWidensToItsTexts)
{
    ViewTestHost host(200, 200);
    // Both lists are 100 wide and receive the same text. Only the one built with 0x8000 lets its
    // column grow beyond that width.
    auto* fitting = host.add(new UStringList(Rect(0, 0, 100, 100), 0x8000, u"Name"));
    auto* fixed = host.add(new UStringList(Rect(100, 0, 200, 100), 0, u"Name"));
    const char16_t* wide = u"A rather long text that is wider than a hundred pixels";
    fitting->addItem(wide);
    fixed->addItem(wide);
    EXPECT_GT(fitting->getColumnWidth(), 100);
    EXPECT_EQ(fixed->getColumnWidth(), 100);
}

TEST(UStringList, ASeparatorRowIsALineAndTheHeaderTakesTheTop)
{
    ViewTestHost host(100, 100);
    auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), 0, u"Head"));
    list->addItem(u"one");
    list->addItem(u"~-~");
    host.runIdle();
    const std::int32_t h = list->rowHeight();
    const COLORREF black = RGB(0, 0, 0);
    // The separator is the second row, so its middle lies below the header by one full row and
    // half of another. From x 10 up to 90 that makes 80 black pixels.
    EXPECT_EQ(host.row(ListRows::kHeaderHeight + h + h / 2, 10, 90, black), std::string(80, '#'));

    // A click in the header selects nothing; the first row lies below it.
    host.click({10, 2});
    EXPECT_EQ(list->getSelection(), -1);
    host.click({10, ListRows::kHeaderHeight + 1});
    EXPECT_EQ(list->getSelection(), 0);
}

TEST(UStringListWithTranslation, RowsOrderByTranslationAndKeepTheirSourcesAndKeys)
{
    Translations translations;
    ASSERT_TRUE(translations.loaded);
    ASSERT_EQ(std::u16string(Translator::translate(u"Zebra")), u"Aardvark");
    ViewTestHost host(200, 200);

    // Rows are placed by Aardvark, Mango and Yak, where Mango has no entry and counts as itself,
    // yet getItemText still returns the source texts. Sorting by source would give Apple, Mango,
    // Zebra.
    auto* translating = host.add(new UStringList(Rect(0, 0, 100, 100), UStringList::kTranslate, nullptr));
    for (const char16_t* text : {u"Zebra", u"Mango", u"Apple"})
        translating->insertSortedItem(text);
    EXPECT_EQ(textsOf(*translating), (std::vector<std::u16string>{u"Zebra", u"Mango", u"Apple"}));

    auto* keyed = host.add(new UStringListWithTranslation(Rect(100, 0, 200, 100), nullptr));
    // With true the text is translated for display and its source becomes the key, so the key
    // passed in is not used. With false the text stays as it is and the given key is stored.
    keyed->addItemWithKey(u"Zebra", true, u"ignored");
    keyed->addItemWithKey(u"Banana", false, u"key-b");
    keyed->addItem(u"no key");
    EXPECT_EQ(textsOf(*keyed), (std::vector<std::u16string>{u"Aardvark", u"Banana", u"no key"}));
    String text;
    // For a translated row the second argument chooses between the source text (false) and the
    // translated one (true). A row added without a key and an index past the end both answer
    // false.
    ASSERT_TRUE(keyed->getItemKey(0, false, text));
    EXPECT_EQ(std::u16string(text.text16()), u"Zebra");
    ASSERT_TRUE(keyed->getItemKey(0, true, text));
    EXPECT_EQ(std::u16string(text.text16()), u"Aardvark");
    ASSERT_TRUE(keyed->getItemKey(1, false, text));
    EXPECT_EQ(std::u16string(text.text16()), u"key-b");
    EXPECT_FALSE(keyed->getItemKey(2, false, text));
    EXPECT_FALSE(keyed->getItemKey(5, true, text));

    // A row removed before does not make a new row find another's key.
    keyed->removeItem(0);
    // Keyed rows go in by text order, ahead of the row without a key: the rows are now Banana,
    // Cherry and no key, so the new key is found at index 1 and not at 2.
    keyed->addItemWithKey(u"Cherry", false, u"key-c");
    ASSERT_TRUE(keyed->getItemKey(1, false, text));
    EXPECT_EQ(std::u16string(text.text16()), u"key-c");

    keyed->removeAllItems();
    keyed->addItemWithKey(u"Date", false, u"key-d");
    ASSERT_TRUE(keyed->getItemKey(0, false, text));
    EXPECT_EQ(std::u16string(text.text16()), u"key-d");
}

TEST(UListBox, AHeaderShowsTheTitleAndTheColumnFitsTheWidestChoice)
{
    ViewTestHost host(300, 200);
    // Both boxes show this one value. Its range starts at 3, so the first row stands for 3 and not
    // for 0.
    SharedRef<UIntValue> value(new UIntValue(3, 7));
    auto* plain = host.add(new UListBox(Rect(0, 0, 100, 100), value));
    EXPECT_FALSE(plain->hasHeader());
    auto* headed = host.add(new UListBox(Rect(100, 0, 200, 100), value, u"Speed"));
    EXPECT_TRUE(headed->hasHeader());
    EXPECT_EQ(headed->getColumnWidth(), 100);

    // Rows start below the header.
    host.click({110, ListRows::kHeaderHeight + 1});
    EXPECT_EQ(value->getValue(), 3);
    host.click({110, 2});
    EXPECT_EQ(value->getValue(), 3);

    // With no value there are no choices to measure and the column keeps the frame's 100. It
    // widens once a value with a long text is set and the box refreshed.
    auto* fitted = host.add(new UListBox(Rect(200, 0, 300, 100), nullptr, u"N", UListBox::kFitWidth));
    EXPECT_EQ(fitted->getColumnWidth(), 100);
    SharedRef<UStringListValue> texts(new UStringListValue);
    texts->addString(u"A text far wider than the column of a hundred pixels");
    fitted->setValue(texts);
    fitted->refresh(true);
    EXPECT_GT(fitted->getColumnWidth(), 100);

    // Every change of the value reaches the list box's own dependents.
    SharedRef<ValueRecorder> watcher(new ValueRecorder);
    headed->addDependent(watcher);
    value->setValue(5);
    ValueRecorder::flush();
    EXPECT_FALSE(watcher->senders.empty());
    // The recorder is destroyed before the host and its list box, so it has to be taken off the
    // box first.
    headed->removeDependent(watcher);
}

// Which requests open a row's editor: a click on the selected row with
// kEditable, only an explicit request with kEditOnRequest, none without.
TEST(UStringList, TheListFlagsDecideWhichRequestsEditARow)
{
    FakeRowEditors editors;
    const struct
    {
        // The last case sets both flags: kEditOnRequest then wins, and a click no longer opens the
        // row although kEditable alone would allow it.
        std::uint32_t flags;
        bool byClick;
        bool byRequest;
    } cases[] = {
        {0, false, false},
        {UStringList::kEditable, true, true},
        {UStringList::kEditOnRequest, false, true},
        {UStringList::kEditable | UStringList::kEditOnRequest, false, true},
    };
    for (const auto& c : cases)
    {
        // A new host and list for each case, so no selection or open editor is left over from the
        // previous flags.
        ViewTestHost host(200, 200);
        auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), c.flags, nullptr));
        for (const char16_t* text : {u"a", u"b", u"c"})
            list->addItem(text);
        const Point second{10, list->rowHeight() + 1};
        host.click(second);
        EXPECT_EQ(editorOf(*list), nullptr) << "the first click selects";
        host.click(second);
        EXPECT_EQ(editorOf(*list) != nullptr, c.byClick) << c.flags;
        host.click({10, list->rowHeight() * 2 + 1});
        EXPECT_EQ(editorOf(*list), nullptr) << "a click elsewhere closes it";
        // The last click selected row 2, so this also shows that an explicit request opens a row
        // that is not the selected one.
        EXPECT_EQ(list->editRow(1, true), c.byRequest) << c.flags;
        EXPECT_FALSE(list->editRow(3, true)) << "no such row";
        EXPECT_FALSE(list->editRow(-1, true));
    }
    // With no maker installed nothing can build an editor, so editRow answers false even for an
    // existing row of an editable list. The fake maker is kept and put back at the end.
    const InPlaceTextEditorMaker installed = setInPlaceTextEditorMaker(nullptr);
    ViewTestHost host(200, 200);
    auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), UStringList::kEditable, nullptr));
    list->addItem(u"a");
    EXPECT_FALSE(list->editRow(0, true)) << "without the controls' editor";
    setInPlaceTextEditorMaker(installed);
}

// The written text goes to the row that was opened, even when the selection
// moved meanwhile, and selects it again so the target hears of it.
TEST(UStringList, AnEditedTextReplacesTheOpenedRow)
{
    FakeRowEditors editors;
    ViewTestHost host(200, 200);
    auto* list = host.add(new UStringList(Rect(0, 0, 100, 100), UStringList::kEditOnRequest, nullptr));
    SharedRef<ValueRecorder> target(new ValueRecorder);
    list->setTarget(target, 7);
    for (const char16_t* text : {u"a", u"b", u"c"})
        list->addItem(text);

    ASSERT_TRUE(list->editRow(1, true));
    FakeRowEditor* editor = editorOf(*list);
    EXPECT_EQ(editor->getParent(), list);
    EXPECT_EQ(static_cast<const Rect&>(editor->getFrame()).top, list->rowHeight());
    EXPECT_TRUE(editor->value->getTextString().equals16(u"b"));
    // Moving the selection from code leaves the editor open on row 1. The recorder is then cleared
    // so that only reports caused by the write are counted.
    list->setSelection(2);
    target->senders.clear();
    // The list replaces the text, selects row 1 and removes the editor while editString of the
    // editor's own value is still running. The view therefore has to outlive its removal, and the
    // test goes on using the pointer.
    editor->write(u"bee");
    EXPECT_EQ(textsOf(*list), (std::vector<std::u16string>{u"a", u"bee", u"c"}));
    EXPECT_EQ(list->getSelection(), 1);
    EXPECT_FALSE(target->senders.empty());
    EXPECT_EQ(editorOf(*list), nullptr);
    EXPECT_EQ(editor->getParent(), nullptr) << "taken out of the list";

    // Rows added or removed close the editor: its row may hold another text.
    ASSERT_TRUE(list->editRow(0, true));
    editor = editorOf(*list);
    list->removeItem(0);
    EXPECT_EQ(editorOf(*list), nullptr);
    // Row 0 now holds bee. A late text from the removed editor must not overwrite it.
    editor->write(u"late");
    EXPECT_EQ(textsOf(*list), (std::vector<std::u16string>{u"bee", u"c"}));
}
