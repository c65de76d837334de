// A plug-in's resource files as a file system, and the editor views built
// from a plug-in's description that read their files through it.

#include "components/uplugfilesys.h"

#include "base/sharedref.h"
#include "components/iplugcontroller.h"
#include "components/uplugincontroller.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fpath.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// A plug-in with resource files by name, and optionally a description of
// its editor; it records the paths it is asked for.
class FilesPlugIn : public FObject, public IPlugResourceFiles, public IPlugUIDescription, public IPlugController
{
public:
    // The description interface is offered only while the description has text, so a test that
    // leaves it empty gets a plug-in without an editor description. IPlugController is not
    // answered here; getController hands it out.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // Each interface is a separate base with its own address, so the cast must name the one
        // asked for before the pointer is stored as void.
        if (iid == IPlugResourceFiles::iid)
            *obj = static_cast<IPlugResourceFiles*>(this);
        else if (iid == IPlugUIDescription::iid && !description.empty())
            *obj = static_cast<IPlugUIDescription*>(this);
        else
            return FObject::queryInterface(iid, obj);
        // A successful query gives the caller a reference of its own; the FObject branch has
        // already returned and does its own counting.
        addRef();
        return 0;
    }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t reserved1() override { return 0; }
    std::int32_t reserved2() override { return 0; }
    // A null buffer asks for the size alone. With a buffer, the size holds the room on entry and
    // the number of bytes said to be written on return. Both kinds of call are recorded, and so
    // are failing ones.
    std::int32_t readFile(const char16_t* path, void* buffer, std::int32_t* size) override
    {
        const std::string name = String(path).text8();
        asked.push_back(name);
        auto found = files.find(name);
        // Both branches below write through the size pointer, so a null one is refused together
        // with an unknown name.
        if (found == files.end() || !size)
            return 1;
        if (!buffer)
        {
            *size = static_cast<std::int32_t>(found->second.size()) + sizeSurplus;
            return 0;
        }
        // The copy stops at the smaller of the stored size and the room. With 11 bytes stored and
        // room for 16, 11 are copied; writtenSurplus alters only the number reported afterwards,
        // not the copy.
        const std::size_t count = std::min<std::size_t>(found->second.size(), static_cast<std::size_t>(*size));
        std::memcpy(buffer, found->second.data(), count);
        *size = static_cast<std::int32_t>(count) + writtenSurplus;
        return 0;
    }

    // The plug-in is its own controller whatever name is asked for, and the added reference
    // belongs to the caller.
    std::int32_t getController(const char*, IPlugController** controller) override
    {
        addRef();
        *controller = this;
        return 0;
    }
    // Each output is optional, so the size can be asked for before the data. The data gets no
    // terminating zero, so the size alone marks its end. The name "Editor" has to match a template
    // in the description text.
    std::int32_t getDescription(const char*, char* templateName, char* data, std::int32_t* size) override
    {
        if (templateName)
            std::strcpy(templateName, "Editor");
        if (data)
            std::memcpy(data, description.data(), description.size());
        if (size)
            *size = static_cast<std::int32_t>(description.size());
        return 0;
    }
    std::int32_t getParameter(const char*, IPlugParameter**) override { return 1; }

    // The keys are whole paths with their leading backslash, compared exactly as readFile receives
    // them.
    std::map<std::string, std::string> files;
    // In order of the calls, with size queries and misses included, so a file that is opened and
    // read leaves two entries.
    std::vector<std::string> asked;
    std::string description;
    // What the plug-in adds to the size it reports and to the size it says
    // it wrote.
    std::int32_t sizeSurplus = 0;
    std::int32_t writtenSurplus = 0;
};

// Reads at most 64 bytes in one call, enough for the texts used here; a count of zero or below
// gives an empty string.
std::string readAll(FStream& stream)
{
    std::string text(64, '\0');
    const std::int64_t count = stream.readRaw(text.data(), static_cast<std::int64_t>(text.size()));
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

class PlugFileSysTest : public ::testing::Test
{
protected:
    // The text is 11 characters long despite its wording, and 11 is the size the tests expect.
    PlugFileSysTest() { plugIn->files["\\data\\notes.txt"] = "eight bytes"; }
    ~PlugFileSysTest() override { plugIn->release(); }

    // The added reference is meant for the file system, so the one the fixture got from new
    // remains for its destructor to release.
    UPlugFileSys* fileSystem()
    {
        plugIn->addRef();
        return new UPlugFileSys(plugIn);
    }

    FilesPlugIn* plugIn = new FilesPlugIn;
};

TEST_F(PlugFileSysTest, FilesAreReadWholeAndOnlyForReading)
{
    SharedRef<UPlugFileSys> files(fileSystem());
    SharedRef<FPath> notes(new FPath(String("\\data\\notes.txt"), FPath::kFile));
    SharedRef<FPath> missing(new FPath(String("\\data\\missing.txt"), FPath::kFile));

    struct Case
    {
        const char* what;
        FPath* path;
        std::int32_t mode;
        bool opens;
    };
    // Reading alone or with shared reading opens. Asking to write, or to let others write, fails
    // even though kRead is also set.
    const Case cases[] = {
        {"read", notes.get(), FFileStream::kRead, true},
        {"read, shared", notes.get(), FFileStream::kRead | FFileStream::kShareRead, true},
        {"write", notes.get(), FFileStream::kRead | FFileStream::kWrite, false},
        {"shared write", notes.get(), FFileStream::kRead | FFileStream::kShareWrite, false},
        {"missing", missing.get(), FFileStream::kRead, false},
    };
    for (const Case& c : cases)
    {
        FStream* stream = files->openStream(c.path, c.mode, nullptr);
        EXPECT_EQ(stream != nullptr, c.opens) << c.what;
        if (!stream)
            continue;
        EXPECT_EQ(readAll(*stream), "eight bytes") << c.what;
        EXPECT_EQ(files->getStreamSize(stream), 11) << c.what;
        // The stream goes back through the file system that opened it, and the test does not
        // release it as well.
        EXPECT_TRUE(files->closeStream(stream)) << c.what;
    }
    // The plug-in sees the path with its backslashes unchanged.
    EXPECT_EQ(plugIn->asked.front(), "\\data\\notes.txt");
    EXPECT_EQ(files->getFileSize(notes), 11);
    EXPECT_EQ(files->getFileSize(missing), 0);
    // Only the plug-in knows its files.
    EXPECT_TRUE(files->exists(missing));

    // The reference is held here because the close below is refused and would otherwise leave the
    // stream open.
    SharedRef<FStream> opened(files->openStream(notes, FFileStream::kRead, nullptr));
    SharedRef<UPlugFileSys> other(new UPlugFileSys(nullptr));
    EXPECT_FALSE(other->closeStream(opened)) << "without files it closes nothing";
    SharedRef<UPlugFileSys> none(new UPlugFileSys(nullptr));
    EXPECT_EQ(none->openStream(notes, FFileStream::kRead, nullptr), nullptr);
    EXPECT_EQ(none->getFileSize(notes), 0);
}

// A plug-in that reports more than it then writes gives the bytes it wrote;
// one that claims to have written more than the room it was given is not
// believed.
TEST_F(PlugFileSysTest, ThePlugInsSizesAreNotBelievedBeyondTheBuffer)
{
    SharedRef<UPlugFileSys> files(fileSystem());
    SharedRef<FPath> notes(new FPath(String("\\data\\notes.txt"), FPath::kFile));

    // The reported size becomes 16 while 11 bytes are written, so the stream must end at 11 and
    // show none of the five left over.
    plugIn->sizeSurplus = 5;
    FStream* stream = files->openStream(notes, FFileStream::kRead, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "eight bytes");
    EXPECT_TRUE(files->closeStream(stream));

    plugIn->sizeSurplus = 0;
    // Now 11 is reported, but the read claims 11 + 100 = 111 bytes. The open fails as a whole
    // instead of cutting the claim down to the room.
    plugIn->writtenSurplus = 100;
    EXPECT_EQ(files->openStream(notes, FFileStream::kRead, nullptr), nullptr);
}

// A plug-in that reports a file larger than any the description can use
// is not asked for its bytes: nothing that large is allocated.
TEST_F(PlugFileSysTest, AFileLargerThanTheBoundIsNotRead)
{
    SharedRef<UPlugFileSys> files(fileSystem());
    SharedRef<FPath> notes(new FPath(String("\\data\\notes.txt"), FPath::kFile));
    const std::int64_t stored = 11; // "eight bytes"
    const struct
    {
        const char* what;
        std::int64_t reported;
    } cases[] = {
        {"one byte beyond the bound", UPlugFileSys::kMaxFileSize + 1},
        {"the largest size a plug-in can report", INT32_MAX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The record is emptied so that each case counts its own calls only.
        plugIn->asked.clear();
        // readFile adds the stored size back, so 11 is taken off first. For INT32_MAX the surplus
        // is 2147483636, and the sum reaches the limit without overflowing.
        plugIn->sizeSurplus = static_cast<std::int32_t>(c.reported - stored);
        EXPECT_EQ(files->openStream(notes, FFileStream::kRead, nullptr), nullptr);
        EXPECT_EQ(plugIn->asked.size(), 1u) << "only the size is asked for";
    }
}

// The editor's bitmap comes from the plug-in's files while the view is
// built; afterwards the description reads nothing from the plug-in.
TEST_F(PlugFileSysTest, AnEditorViewReadsItsBitmapFromThePlugIn)
{
    // The current scheme is shared by the whole process, so schemes are made only if no earlier
    // test has done so.
    if (!UScheme::getCurrent())
        UScheme::createApplicationSchemes();
    BmpTestFile bmp;
    bmp.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    // The description names the file without a backslash, but the plug-in is asked for it with
    // one, so the key needs it.
    plugIn->files["\\knob.bmp"] = std::string(bytes.begin(), bytes.end());
    plugIn->description = "<resources><bitmap name=\"knob\" path=\"knob.bmp\"/></resources>"
                          "<template name=\"Editor\" size=\"0,0,100,50\">"
                          "<image name=\"face\" bitmap=\"knob\" size=\"0,0,2,2\"/></template>";

    UView* view = createPlugInEditorView(static_cast<IPlugResourceFiles*>(plugIn), "main", nullptr);
    ASSERT_NE(view, nullptr);
    // One open makes two calls, the first for the size and the second for the bytes. A third entry
    // would mean that the bitmap was read again.
    EXPECT_EQ(plugIn->asked, (std::vector<std::string>{"\\knob.bmp", "\\knob.bmp"}));
    view->release();
}
} // namespace
