/*
 * Checks the pointers that tie holders to shared presets, and the multi preset that groups several
 * of them. An FPresetPointer with a preset is entered in a process-wide registry, which passes the
 * preset's changes on to the pointer's holder and moves all pointers when a preset is replaced. A
 * live FMultiPreset follows its elements and reports their changes in a deferred update, while a
 * clone is a snapshot with its own copies. The remaining tests send both through a binary archive,
 * including forms that must be refused. Objects are reference counted, so tests release what they
 * create or leave that to a SharedRef.
 */
#include "editing/commands/fpresetpointer.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/fmultipreset.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Stands in for a holder and records each notice, so that tests can count them and see which
// object sent them. It takes no references on the senders.
class Client : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        heard.push_back(changed);
        messages.push_back(message);
    }
    std::vector<CmObject*> heard;
    std::vector<std::int32_t> messages;
};

TEST(FPresetPointerTest, TheRegistryPassesEachChangeOncePerPointer)
{
    auto* preset = new CmString("p");
    Client a, b;
    auto* first = new FPresetPointer(preset, &a);
    auto* second = new FPresetPointer(preset, &b);
    preset->changed(1);
    // Two pointers watch the preset, yet each client hears the change once, not once for every
    // registered pointer.
    EXPECT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(b.heard.size(), 1u);

    first->release();
    preset->changed(1);
    EXPECT_EQ(a.heard.size(), 1u);
    // Only the second pointer is left, so b rises to 2 while a stays at 1.
    EXPECT_EQ(b.heard.size(), 2u);

    second->release();
    EXPECT_FALSE(FPresetPointerList::instance().contains(second));
    preset->changed(1);
    EXPECT_EQ(b.heard.size(), 2u);
    preset->release();
}

TEST(FPresetPointerTest, ReplacingMovesEveryPointerAndTellsAllButTheException)
{
    auto* oldPreset = new CmString("old");
    auto* newPreset = new CmString("new");
    Client a, b, c;
    FPresetPointer first(oldPreset, &a);
    FPresetPointer second(oldPreset, &b);
    FPresetPointer other(newPreset, &c);

    // Called on one pointer, this moves all those on oldPreset. Client a is the exception and
    // hears nothing, b is told with the new preset as sender, and c was on newPreset already, so
    // nothing changes for it.
    first.replacePreset(newPreset, &a);
    EXPECT_EQ(first.getPreset(), newPreset);
    EXPECT_EQ(second.getPreset(), newPreset);
    EXPECT_TRUE(a.heard.empty());
    ASSERT_EQ(b.heard.size(), 1u);
    EXPECT_EQ(b.heard[0], newPreset);
    EXPECT_TRUE(c.heard.empty());

    // The old preset is no longer watched; the new one once.
    oldPreset->changed(1);
    EXPECT_EQ(b.heard.size(), 1u);
    newPreset->changed(1);
    EXPECT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(b.heard.size(), 2u);
    // This is the first notice for c; the replacement itself had not reached it.
    EXPECT_EQ(c.heard.size(), 1u);
    oldPreset->release();
    newPreset->release();
}

// Builds a live multi preset with one string for each text; the caller has to release it.
FMultiPreset* multiOf(std::initializer_list<const char*> texts)
{
    auto* multi = new FMultiPreset;
    for (const char* text : texts)
        multi->addPreset(new CmString(text));
    return multi;
}

TEST(FMultiPresetTest, ReplacingNeedsAMultiPresetOfTheSameSize)
{
    FMultiPreset* multi = multiOf({"a", "b"});
    CmObject* a = multi->getPreset(0);
    FMultiPreset* shorter = multiOf({"x"});
    auto* plain = new CmString("plain");
    // One element against two, and then an object that is no multi preset: both calls leave the
    // elements as they were.
    multi->replaceWith(shorter, nullptr);
    multi->replaceWith(plain, nullptr);
    EXPECT_EQ(multi->getPreset(0), a);

    FMultiPreset* same = multiOf({"x", "y"});
    Client holder;
    FPresetPointer pointer(multi, &holder);
    // The multi preset takes over the elements of the other one and stays the pointer's target.
    // The holder therefore hears from multi and not from same, unlike with a plain preset.
    pointer.replacePreset(same, nullptr);
    EXPECT_EQ(multi->getPreset(0), same->getPreset(0));
    EXPECT_EQ(multi->getPreset(1), same->getPreset(1));
    ASSERT_EQ(holder.heard.size(), 1u);
    EXPECT_EQ(holder.heard[0], multi);

    for (CmObject* object : {static_cast<CmObject*>(multi), static_cast<CmObject*>(shorter),
                             static_cast<CmObject*>(same), static_cast<CmObject*>(plain)})
        object->release();
}

TEST(FMultiPresetTest, ACopyIsAnEqualSnapshot)
{
    FMultiPreset* multi = multiOf({"a", "b"});
    auto* copy = static_cast<FMultiPreset*>(multi->clone());
    EXPECT_TRUE(copy->isCopy());
    // The elements are cloned too: different objects with equal content.
    EXPECT_NE(copy->getPreset(0), multi->getPreset(0));
    EXPECT_TRUE(copy->isEqual(multi));
    EXPECT_TRUE(multi->isEqual(copy));
    FMultiPreset* other = multiOf({"a", "c"});
    EXPECT_FALSE(multi->isEqual(other));

    // A copy does not follow replacements.
    copy->replaceWith(other, nullptr);
    EXPECT_TRUE(copy->isEqual(multi));
    copy->release();
    multi->release();
    other->release();
}

// Reads what changed while the multi preset's change is delivered.
class ChangeReader : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        // Has to be read inside the update, because the list of changed objects is gone once the
        // delivery is over.
        static_cast<FMultiPreset*>(changed)->getChangedObjects(seen);
        ++deliveries;
    }
    std::vector<CmObject*> seen;
    std::int32_t deliveries = 0;
};

TEST(FMultiPresetTest, ChangesOfItsPresetsAreCollectedUntilDelivered)
{
    FMultiPreset* multi = multiOf({"a", "b"});
    ChangeReader reader;
    multi->addDependent(&reader);
    multi->getPreset(1)->changed(1);
    multi->getPreset(1)->changed(1);
    // Both changes wait until this call and arrive as one update, which lists the preset once.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(reader.deliveries, 1);
    EXPECT_EQ(reader.seen, std::vector<CmObject*>{multi->getPreset(1)});
    std::vector<CmObject*> afterwards;
    EXPECT_FALSE(multi->getChangedObjects(afterwards));
    multi->removeDependent(&reader);
    multi->release();
}

// Writes the object as one entry of a binary object archive and reads it
// back; null when reading fails.
template <class T> T* throughBinary(CmObject* object)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        // The inner scope ends the writer before the stream is rewound for reading.
        FBinaryObjectArchive writer(stream, true);
        EXPECT_TRUE(writer.writeObject(object));
    }
    stream->rewind();
    FBinaryObjectArchive reader(stream, false);
    CmObject* read = reader.readObject(nullptr);
    // An object can come back even though the archive reports an error; such a partial result is
    // dropped.
    if (read && reader.status() != FObjectArchive::kOk)
    {
        read->release();
        return nullptr;
    }
    return dynamic_cast<T*>(read);
}

TEST(FMultiPresetTest, TheBinaryFormKeepsPointersAndSnapshots)
{
    SharedRef<FMultiPreset> live(multiOf({"a", "b"}));
    SharedRef<FMultiPreset> snapshot(static_cast<FMultiPreset*>(live->clone()));
    for (FMultiPreset* original : {live.get(), snapshot.get()})
    {
        SCOPED_TRACE(original->isCopy() ? "snapshot" : "live");
        SharedRef<FMultiPreset> read(throughBinary<FMultiPreset>(original));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->isCopy(), original->isCopy());
        EXPECT_EQ(read->countPresets(), 2);
        EXPECT_TRUE(read->isEqual(original));
        // Only the live form is tested for changes, since a snapshot does not follow its elements.
        if (!read->isCopy())
        {
            // Its elements are pointers again: it hears of their changes.
            ChangeReader reader;
            read->addDependent(&reader);
            read->getPreset(0)->changed(1);
            UpdateHandler::instance()->deliverDeferred(nullptr);
            EXPECT_EQ(reader.seen, std::vector<CmObject*>{read->getPreset(0)});
            read->removeDependent(&reader);
        }
    }
}

// Reads the stored form of an empty snapshot into the multi preset, which
// lets go of what it held.
void empty(FMultiPreset* multi)
{
    // A failing ASSERT leaves only this helper, so the calling test goes on.
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(stream->writeInt16(std::int16_t{1}));
    ASSERT_TRUE(stream->writeInt32(std::int32_t{0}));
    stream->rewind();
    FBinaryObjectArchive reader(stream, false);
    EXPECT_TRUE(multi->readBinary(reader));
    EXPECT_EQ(multi->countPresets(), 0);
}

TEST(FMultiPresetTest, AStoredMultiPresetThatCannotBeReadWholeIsRefused)
{
    // One that holds itself.
    SharedRef<FMultiPreset> selfHolding(
        static_cast<FMultiPreset*>(SharedRef<FMultiPreset>(multiOf({"a"}))->clone()));
    // The extra reference is for the entry that the multi preset is about to hold on itself.
    selfHolding->addRef();
    selfHolding->addPreset(selfHolding);
    FMultiPreset* read = throughBinary<FMultiPreset>(selfHolding);
    // Emptied before the result is checked: while it holds itself its count cannot reach zero, and
    // it would never be freed.
    empty(selfHolding);
    EXPECT_EQ(read, nullptr);
    if (read)
    {
        // If reading did succeed, the result could hold itself as well, so it needs the same
        // treatment before its release.
        empty(read);
        read->release();
    }

    // One with more presets than are read: the rest would be taken for
    // what follows it.
    SharedRef<FMultiPreset> huge(static_cast<FMultiPreset*>(SharedRef<FMultiPreset>(multiOf({}))->clone()));
    for (int i = 0; i < 10001; ++i)
        huge->addPreset(new CmString("x"));
    EXPECT_EQ(SharedRef<FMultiPreset>(throughBinary<FMultiPreset>(huge)).get(), nullptr);
}

TEST(FPresetPointerTest, APointerGoesIntoAnArchiveAsItsPreset)
{
    auto* preset = new CmString("p");
    FPresetPointer pointer(preset, nullptr);
    // The pointer keeps a reference of its own, so preset stays valid for the comparisons below.
    preset->release();
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FBinaryObjectArchive writer(stream, true);
        ASSERT_TRUE(pointer.writeToArchive(writer));
    }
    // The entry is accepted under its own class and under a base class; "FPreset", further down,
    // is neither.
    for (const char* className : {"CmString", "CmObject"})
    {
        SCOPED_TRACE(className);
        // Each round reads the same stored entry again from the start.
        stream->rewind();
        FBinaryObjectArchive reader(stream, false);
        FPresetPointer read;
        ASSERT_TRUE(read.readFromArchive(reader, className));
        ASSERT_NE(read.getPreset(), nullptr);
        EXPECT_TRUE(read.getPreset()->isEqual(preset));
        EXPECT_TRUE(FPresetPointerList::instance().contains(&read))
            << "a pointer with a preset is registered";
    }

    // An entry of another class leaves the pointer empty, and says so.
    stream->rewind();
    FBinaryObjectArchive reader(stream, false);
    FPresetPointer read;
    EXPECT_FALSE(read.readFromArchive(reader, "FPreset"));
    EXPECT_EQ(read.getPreset(), nullptr);
    EXPECT_FALSE(FPresetPointerList::instance().contains(&read));
}

TEST(FPresetPointerTest, TheRegistryIsAListOfItsPointers)
{
    FPresetPointerList& registry = FPresetPointerList::instance();
    EXPECT_TRUE(registry.isTypeOf("CmLinkedList", true));
    // Other pointers may be registered in the shared list already, so only the difference counts.
    const std::int32_t before = registry.count();
    auto* preset = new CmString("p");
    {
        FPresetPointer a(preset, nullptr);
        FPresetPointer b(preset, nullptr);
        FPresetPointer empty;
        EXPECT_EQ(registry.count(), before + 2) << "only pointers with a preset";
    }
    // Leaving the scope destroyed both pointers, and each took itself out of the registry.
    EXPECT_EQ(registry.count(), before);
    preset->release();
}
} // namespace
