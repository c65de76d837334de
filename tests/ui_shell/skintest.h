#pragma once

// What the skin tests share: an application named "ShellTest" (on a fake
// event handler), a scratch folder with an application folder "app" whose
// "Skins" folder the tests fill, the alerts told to the user, and no skin
// manager, view builder or remembered skin left behind.

#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "shelltestenvironment.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/fskinmanager.h"
#include "ui/shell/uapplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        application.emplace(1, u"ShellTest", &handler);
        alerts().clear();
        setAlertFunction(recordAlert);
        FDefaultPool::instance().remove("UApplication", 0);
    }
    void TearDown() override
    {
        setAlertFunction(nullptr);
        FSkinManager::setGlobal(nullptr);
        UIWizard::deleteInstance();
        FDefaultPool::instance().remove("UApplication", 0);
        application.reset();
    }

    // A description whose header names the skin and, when given, the
    // application it is for; body follows the header.
    static std::string skin(const std::string& name, const char* forApplication = nullptr,
                            const std::string& body = {})
    {
        std::string text = "<header><info name=\"Skin-Name\" value=\"" + name + "\"/>";
        if (forApplication)
            text += std::string("<info name=\"Application\" value=\"") + forApplication + "\"/>";
        return text + "<info name=\"Author\" value=\"Ann\"/></header>" + body;
    }
    // A header that does not read.
    static std::string brokenSkin() { return "<header><info name=\"Skin-Name\" value=\"Broken\"/><template name=\"t\"/></header>"; }
    // A header that reads, with templates that do not.
    static std::string brokenBody(const std::string& name)
    {
        return skin(name, nullptr, "<template name=\"t\"><header/></template>");
    }

    // The native path of a name inside the scratch folder.
    FNPath path(const std::string& name, std::uint16_t type = FPath::kFile) const
    {
        return FNPath(ConstString(temp.windows(name).c_str()), type);
    }
    FNPath applicationFolder() const { return path("app", FPath::kFolder); }

    static std::vector<std::u16string>& alerts()
    {
        static std::vector<std::u16string> told;
        return told;
    }
    static void recordAlert(const ConstString& text, AlertKind)
    {
        String copy(text);
        copy.toWideString(0);
        alerts().emplace_back(copy.text16());
    }

    OneTimeProcedure::IsolatedLists procedures;
    TempFolder temp;
    FakeEventHandler handler;
    std::optional<UApplication> application;
};
