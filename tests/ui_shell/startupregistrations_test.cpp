/*
 * Checks the identities by which other modules reach the framework: the text of its interface IDs
 * against a table of literals, and records that the class registry holds. Neither test registers
 * anything, so what they look up must already be in place when the test bodies run. The registry
 * test goes from lookup by name to lookup by class ID, then makes an object from the ID and gives
 * back both references it obtained.
 */
#include "base/classfactory.h"
#include "base/funknown.h"
#include "base/iattributes.h"
#include "base/icopyable.h"
#include "base/ipersistentstate.h"
#include "base/istring.h"
#include "base/iupdatehandler.h"
#include "base/iupdatemanager.h"
#include "base/metaclass.h"
#include "ui/shell/ialertservice.h"
#include "ui/shell/imenu.h"
#include "ui/shell/imenubar.h"
#include "ui/shell/imenuitem.h"
#include "ui/shell/iplatforminfo.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/iprogressservice.h"
#include "ui/shell/iwindow.h"
#include "ui/shell/uplugwindowmanager.h"
#include "ui/values/icontroller.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The text is written into a local buffer of the size FUID asks for, and the return copies it into
// a string before the buffer goes. The copy stops at the terminator, so the result compares by
// characters.
std::string registryText(const FUID& id)
{
    char text[FUID::kRegistryStringSize];
    id.toRegistryString(text);
    return text;
}
} // namespace

// The interface IDs that components and other programs know the framework's
// interfaces by; a wrong digit breaks every queryInterface across a module.
TEST(StartupRegistrations, InterfaceIdsHaveTheirPublishedValues)
{
    struct Case
    {
        const char* name;
        // Bound to the interface's own iid member, so the table checks the very object that
        // queryInterface calls compare with.
        const FUID& id;
        const char* text;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, "{00000000-0000-0000-C000-000000000046}"},
        {"IDependent, the interface of every FObject", IDependent::iid,
         "{F52B7AAE-DE72-416D-8AF1-8ACE9DD7BD5E}"},
        {"IStringResult", IStringResult::iid, "{550798BC-8720-49DB-8492-0A153B50B7A8}"},
        {"IString", IString::iid, "{F99DB7A3-0FC1-4821-800B-0CF98E348EDF}"},
        {"IUpdateHandler", IUpdateHandler::iid, "{F5246D56-8654-4D60-B026-AFB57B697B37}"},
        {"IUpdateManager", IUpdateManager::iid, "{030B780C-D6E6-418D-8CE0-0BC209C834D4}"},
        {"IPersistentState", IPersistentState::iid, "{BA1A4637-3C9F-46D0-A65D-BA0EB85DA829}"},
        {"IAttributes", IAttributes::iid, "{FA1E32F9-CA6D-46F5-A982-F956B1191B58}"},
        {"ICopyable", ICopyable::iid, "{D45406B9-3A2D-4443-9DAD-9BA985A1454B}"},
        {"IController", IController::iid, "{61E8B7A2-C001-4A7E-8274-058E930171CD}"},
        {"IHostController", IHostController::iid, "{B08C9B01-B808-459F-8916-F3C844E358B1}"},
        {"IPlatformInfo", IPlatformInfo::iid, "{62500DD3-6F16-4BFA-A436-0878BED83119}"},
        {"IWindow", IWindow::iid, "{700851E0-B239-4C5E-BC49-049007A045FD}"},
        {"IPlatformWindow", IPlatformWindow::iid, "{F932FF7E-47C6-47B5-81A8-BDB53AC3C780}"},
        {"IProgressService", IProgressService::iid, "{197F1B0A-1444-477F-9365-D3C6F0B5ACA2}"},
        {"IAlertService", IAlertService::iid, "{37BDB6A1-65FB-4994-9886-04549461A2BB}"},
        {"IPlatformMenu", IPlatformMenu::iid, "{C04C5C44-F346-414E-A8F9-09E2181DF7E4}"},
        {"IMenuItem", IMenuItem::iid, "{622E9493-0065-41F6-B1DF-3CC22293CCE6}"},
        {"IMenu", IMenu::iid, "{12EF0904-61EE-43BC-81EF-D6283544BCB1}"},
        {"IMenuPopup", IMenuPopup::iid, "{CD7AA5E1-8C7D-4341-AA35-ED3019171C07}"},
        {"IMenuBar", IMenuBar::iid, "{D176AC71-0546-47A3-85B4-951AC8F95AA8}"},
        {"IPlugWindowManager", IPlugWindowManager::iid, "{23F569F3-6EBE-44D6-9C03-64CE6908C3E8}"},
    };
    // The comparison is exact, so braces, hyphens and upper-case digits count too. A mismatch does
    // not stop the loop; one run names each wrong interface.
    for (const Case& c : cases)
        EXPECT_EQ(registryText(c.id), c.text) << c.name;
}

// Named records hang below "CmObject", the root; records made by ID alone
// have no name and answer their interface.
TEST(StartupRegistrations, TheClassRegistryHoldsTheRootTheNamedRecordsAndTheProgressService)
{
    ClassFactory* registry = ClassFactory::instance();
    MetaClass* root = registry->findByName("CmObject");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);
    // The root carries a default-constructed ID, so the name is what finds it here.
    EXPECT_EQ(root->classID, FUID());
    MetaClass* association = registry->findByName("CmAssociation");
    ASSERT_NE(association, nullptr);
    // Compared by address: the parent must be the same record that the lookup by name gave.
    EXPECT_EQ(association->parent, root);

    // The interface's ID serves as the class ID too, so a caller that knows only the interface can
    // make the service.
    MetaClass* service = registry->findByClassID(IProgressService::iid);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->className, nullptr);
    FUnknown* made = registry->createByClassID(IProgressService::iid);
    ASSERT_NE(made, nullptr);
    void* asked = nullptr;
    EXPECT_EQ(made->queryInterface(IProgressService::iid, &asked), 0);
    // Both sides are turned into void pointers from the IProgressService part, because an object
    // with several bases can have a different address for each.
    EXPECT_EQ(asked, static_cast<void*>(static_cast<IProgressService*>(made)));
    // queryInterface gave a reference of its own, apart from the one that came with making the
    // object, hence two releases.
    static_cast<FUnknown*>(asked)->release();
    made->release();
}
