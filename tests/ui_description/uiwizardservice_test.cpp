#include "base/classfactory.h"
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/farchivemanager.h"
#include "files/fnpath.h"
#include "files/fresourcearchive.h"
#include "files/fvfilesystem.h"
#include "files/ipath.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "ui/description/iuiwizardservice.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::string plainBmp()
{
    BmpTestFile bmp;
    bmp.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A skin packed into the archive skin.vqb: its description includes a file
// of a sub-folder (whose own include is relative to it) and names a bitmap
// of the archive; a copy of the bitmap lies beside the archive on the disk,
// where no name of the skin may reach it.
class SkinArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OneTimeProcedure::runInit(0)); // the archive file type and its file system
        temp.write("src/skin.xml", "<header><include file=\"parts/a.xml\"/></header>"
                                   "<resources><bitmap name=\"dot\" path=\"art/dot.bmp\"/>"
                                   "<bitmap name=\"outside\" path=\"../dot.bmp\"/></resources>"
                                   "<template name=\"main\"/>");
        temp.write("src/parts/a.xml",
                   "<header><include file=\"more/b.xml\"/></header><template name=\"a\"/>");
        temp.write("src/parts/more/b.xml", "<template name=\"b\"/>");
        temp.write("src/art/dot.bmp", plainBmp());
        temp.write("src/escape.xml", "<header><include file=\"../outside.xml\"/></header>");
        temp.write("dot.bmp", plainBmp());
        temp.write("outside.xml", "<template name=\"outside\"/>");
        pack("src", "skin.vqb");
    }

    void pack(const std::string& folder, const std::string& archive)
    {
        FNPath path(ConstString(temp.windows(archive).c_str()), FPath::kFile);
        SharedRef<FResourceArchive> made(new FResourceArchive(&path));
        FNPath source(ConstString(temp.windows(folder).c_str()), FPath::kFolder);
        ASSERT_TRUE(made->createFromFolder(&source, FResourceArchive::kIncludeSubfolders, nullptr));
    }
    String windows(const std::string& name) const { return String(temp.windows(name).c_str()); }

    TempFolder temp;
};

void expectTheSkin(UIWizard& wizard)
{
    UIDescription* description = wizard.getDescription();
    for (const char* name : {"main", "a", "b"})
        EXPECT_TRUE(description->findTemplate(name)) << name;
    EXPECT_FALSE(description->findTemplate("outside"));
    UBitmap* dot = description->getResource("dot", true);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getWidth(), 2);
    // A resource path out of the archive reads nothing, though the file is
    // there on the disk.
    EXPECT_EQ(description->getResource("outside", true), nullptr);
}
} // namespace

// A skin archive is read from its "skin.xml", with includes and resources
// taken from inside it, and read again from there on "ReloadDescription".
TEST_F(SkinArchiveTest, ASkinLoadsFromItsArchive)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(windows("skin.vqb"))) << wizard.getErrorText().text8();
    expectTheSkin(wizard);

    // Held, so that the new description cannot take the old one's address.
    SharedRef<UIDescription> held(wizard.getDescription());
    held->addRef();
    UIDescription* loaded = held.get();
    SharedRef<FMessage> message(new FMessage("ReloadDescription"));
    EXPECT_EQ(wizard.receiveMessage(message), 1);
    EXPECT_NE(wizard.getDescription(), loaded);
    expectTheSkin(wizard);
}

// Archives that are no skin fail with a reason and keep the description
// that was loaded; an include that would leave the archive is left out.
TEST_F(SkinArchiveTest, WhatIsNoSkinOrLeavesTheArchiveIsRefused)
{
    temp.write("noskin/other.xml", "<template name=\"x\"/>");
    pack("noskin", "noskin.vqb");
    temp.write("src/skin.xml",
               "<header><include file=\"../outside.xml\"/></header><template name=\"inside\"/>");
    pack("src", "escape.vqb");
    temp.write("fake.vqb", "Velmorant Resource File\r\nnot really");

    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(windows("skin.vqb")));
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"noskin.vqb", "skin.xml"},
        {"fake.vqb", "Invalid Skin File!"},
        {"missing.vqb", "Invalid Skin File!"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(wizard.loadDescriptionFile(windows(c.file))) << c.file;
        EXPECT_NE(std::string(wizard.getErrorText().text8()).find(c.reason), std::string::npos)
            << c.file << ": " << wizard.getErrorText().text8();
        EXPECT_TRUE(wizard.getDescription()->findTemplate("main")) << c.file;
    }

    ASSERT_TRUE(wizard.loadDescriptionFile(windows("escape.vqb"))) << wizard.getErrorText().text8();
    EXPECT_TRUE(wizard.getDescription()->findTemplate("inside"));
    EXPECT_FALSE(wizard.getDescription()->findTemplate("outside"));
}

// A skin file inside a mounted archive is read through its archive path, and
// its names stay inside the archive as they do in a folder.
TEST_F(SkinArchiveTest, ASkinLoadsFromAMountedArchive)
{
    FNPath archivePath(ConstString(temp.windows("skin.vqb").c_str()), FPath::kFile);
    SharedRef<FVFileSystem> archive(new FVFileSystem(&archivePath, true));
    ASSERT_TRUE(archive->isOpen());
    const FUID id{0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321};
    ASSERT_TRUE(FArchiveManager::instance()->addArchive(archive, ConstString(u"vqb"), id));

    UIWizard wizard;
    EXPECT_TRUE(wizard.loadDescriptionFile(ConstString(u"vqb:\\123456789ABCDEF00FEDCBA987654321\\skin.xml")))
        << wizard.getErrorText().text8();
    expectTheSkin(wizard);
    ASSERT_TRUE(
        wizard.loadDescriptionFile(ConstString(u"vqb:\\123456789ABCDEF00FEDCBA987654321\\escape.xml")));
    EXPECT_FALSE(wizard.getDescription()->findTemplate("outside"));
    EXPECT_TRUE(FArchiveManager::instance()->removeArchive(ConstString(u"vqb"), id, true));
}

// A skin archive held in a data resource of a module loads the same way.
TEST_F(SkinArchiveTest, ASkinLoadsFromAnArchiveResource)
{
    const HMODULE module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7200));
    const std::string bytes = temp.read("skin.vqb");
    const std::string junk = "no archive";
    ASSERT_TRUE(
        win32::registerResource(module, RT_RCDATA, u"skin", bytes.data(), static_cast<DWORD>(bytes.size())));
    ASSERT_TRUE(
        win32::registerResource(module, RT_RCDATA, u"junk", junk.data(), static_cast<DWORD>(junk.size())));
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadSkinArchiveResource(module, u"skin")) << wizard.getErrorText().text8();
        expectTheSkin(wizard);
        for (const char16_t* name : {u"junk", u"absent"})
        {
            EXPECT_FALSE(wizard.loadSkinArchiveResource(module, name));
            EXPECT_EQ(std::string(wizard.getErrorText().text8()), "Invalid Skin File!");
            EXPECT_TRUE(wizard.getDescription()->findTemplate("main"));
        }
    }
    for (const char16_t* name : {u"skin", u"junk"})
        win32::unregisterResource(module, RT_RCDATA, name);
}

namespace
{
// Supports "wide" and remembers the wizard that built with it.
class WideController : public FController
{
public:
    bool supports(const char* name) override { return std::string(name) == "wide"; }
    UView* createView(UIElement*, UIWizard* builder) override
    {
        buildingWizard = builder;
        return nullptr;
    }
    UIWizard* buildingWizard = nullptr;
};

std::u16string alertText;
void recordAlert(const ConstString& text, AlertKind)
{
    alertText = String(text).text16();
}
} // namespace

// Each of the service's class IDs makes a service that answers all three;
// the all-zero ID answers its own wizard, which is not the current one and
// builds the templates the service loaded, with the caller's controller.
TEST(UIWizardService, ComponentsBuildTemplatesOfTheirOwnWizard)
{
    UIWizard application;
    UIWizard::setCurrent(&application);
    ASSERT_TRUE(application.loadDescriptionText("<template name=\"t\"/>"));
    for (const FUID& classID : {IUIWizardService::iid, IUIWizardService::iid2, IUIWizardService::iid3})
    {
        SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(classID));
        ASSERT_TRUE(made.get());
        for (const FUID& face : {IUIWizardService::iid, IUIWizardService::iid2, IUIWizardService::iid3})
        {
            IUIWizardService* answered = nullptr;
            ASSERT_EQ(made->queryInterface(face, reinterpret_cast<void**>(&answered)), 0);
            EXPECT_EQ(answered, made.get());
            answered->release();
        }
    }

    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IUIWizardService::iid));
    auto* service = static_cast<IUIWizardService*>(made.get());
    FUnknown* own = nullptr;
    ASSERT_EQ(made->queryInterface(FUID{}, reinterpret_cast<void**>(&own)), 0);
    SharedRef<UIWizard> wizard(static_cast<UIWizard*>(own));
    EXPECT_NE(wizard.get(), &application);
    EXPECT_EQ(UIWizard::current(), &application);

    EXPECT_EQ(service->loadDescriptionText("<template name=\"t\"><variant condition=\"wide\">"
                                           "<view name=\"inner\" size=\"0,0,10,10\"/></variant></template>"),
              0);
    EXPECT_EQ(service->loadDescriptionText("<template><broken"), 0);
    auto* controller = new WideController;
    FUnknown* view = nullptr;
    ASSERT_EQ(service->createView("t", static_cast<IController*>(controller), &view), 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<UView*>(static_cast<CmObject*>(view))->countSubViews(), 1);
    EXPECT_EQ(controller->buildingWizard, wizard.get());
    EXPECT_EQ(UIWizard::current(), &application);
    view->release();
    // Without a controller the variant is left out.
    ASSERT_EQ(service->createView("t", nullptr, &view), 0);
    EXPECT_EQ(static_cast<UView*>(static_cast<CmObject*>(view))->countSubViews(), 0);
    view->release();
    EXPECT_EQ(service->createView("absent", nullptr, &view), 1);
    EXPECT_EQ(view, nullptr);
    controller->release();
    EXPECT_TRUE(application.getDescription()->findTemplate("t"));
    UIWizard::setCurrent(nullptr);
}

// Handing a template view to a plug-in needs the component library's
// wrappers; without them nothing goes out and the built view is not kept.
TEST(UIWizardService, PlugViewsNeedTheWrappersOfTheComponents)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IUIWizardService::iid));
    auto* service = static_cast<IUIWizardService*>(made.get());
    ASSERT_EQ(service->loadDescriptionText("<template name=\"t\"/>"), 0);
    for (const bool older : {false, true})
    {
        FUnknown* view = reinterpret_cast<FUnknown*>(1);
        EXPECT_EQ(older ? service->createPlugViewObsolete("t", nullptr, &view)
                        : service->createPlugView("t", nullptr, &view),
                  1);
        EXPECT_EQ(view, nullptr);
    }
}

// A skin path comes as an object with a path face; anything else is an
// invalid argument, and a skin that does not load shows why.
TEST(UIWizardService, SkinPathsComeAsPathObjects)
{
    TempFolder temp;
    temp.write("skin/main.xml", "<resources><bitmap name=\"dot\" path=\"dot.bmp\"/></resources>");
    temp.write("skin/dot.bmp", plainBmp());
    temp.write("skin/broken.xml", "<template><broken");
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IUIWizardService::iid));
    auto* service = static_cast<IUIWizardService*>(made.get());

    SharedRef<FUnknown> pathObject(ClassFactory::instance()->createByClassID(IPath::iid));
    IPath* path = nullptr;
    ASSERT_EQ(pathObject->queryInterface(IPath::iid, reinterpret_cast<void**>(&path)), 0);
    ASSERT_EQ(path->setFullPath(temp.windows("skin/main.xml").c_str(), 0), 0);
    EXPECT_EQ(service->loadSkinPath(path), 0);
    FUnknown* resource = nullptr;
    ASSERT_EQ(service->getResource("dot", &resource), 0);
    ASSERT_NE(resource, nullptr);
    EXPECT_NE(dynamic_cast<UBitmap*>(static_cast<FObject*>(resource)), nullptr);
    resource->release();
    EXPECT_EQ(service->getResource("absent", &resource), 1);
    EXPECT_EQ(resource, nullptr);

    EXPECT_EQ(service->loadSkinPath(nullptr), E_INVALIDARG);
    EXPECT_EQ(service->loadSkinPath(service), E_INVALIDARG);
    setAlertFunction(recordAlert);
    alertText.clear();
    ASSERT_EQ(path->setFullPath(temp.windows("skin/broken.xml").c_str(), 0), 0);
    EXPECT_EQ(service->loadSkinPath(path), 1);
    setAlertFunction(nullptr);
    EXPECT_EQ(alertText.rfind(u"Skin validation failed: ", 0), 0u);
    // The skin loaded before stays.
    EXPECT_EQ(service->getResource("dot", &resource), 0);
    resource->release();
    path->release();
}
