// The setup window that cannot be built: the user is told so, with the
// builder's reason, and the program does not wait for a window that never
// opens.

#include "app/loaderwindow.h"

#include "base/fstring.h"
#include "files/useralert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> alerts;

void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

TEST(LoaderWindow, ADescriptionThatBuildsNoWindowIsToldWithItsReason)
{
    struct Case
    {
        const char* what;
        const char* description;
        const char* reason;
    };
    const Case cases[] = {
        {"an element where no template may hold it", "<button name=\"quit\"/>", ""},
        {"no such template", "<template name=\"Other\"><col/></template>",
         "No template of that name: QuellbridgeLoaderSetup"},
    };
    const std::string heading = "The uploader's window could not be built from its description.\n\n";
    setAlertFunction(recordAlert);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        alerts.clear();
        EXPECT_FALSE(runLoaderWindow(c.description));
        ASSERT_EQ(alerts.size(), 1u);
        // The heading, then the reason the builder gave.
        EXPECT_EQ(alerts[0].rfind(heading, 0), 0u) << alerts[0];
        EXPECT_GT(alerts[0].size(), heading.size()) << alerts[0];
        if (*c.reason)
        {
            EXPECT_EQ(alerts[0].substr(heading.size()), c.reason);
        }
    }
    setAlertFunction(nullptr);
}
} // namespace
