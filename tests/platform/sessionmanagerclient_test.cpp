// Without a session manager the program joins none, quietly: no variable,
// an empty one, or one naming a manager that is not there.

#include "platform/win32/sessionmanagerclient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{

// Sets SESSION_MANAGER (or removes it) for one scope.
class SessionManagerVariable
{
public:
    explicit SessionManagerVariable(const char* value)
    {
        if (const char* before = std::getenv("SESSION_MANAGER"))
            saved = before;
        if (value)
            setenv("SESSION_MANAGER", value, 1);
        else
            unsetenv("SESSION_MANAGER");
    }
    ~SessionManagerVariable()
    {
        if (saved)
            setenv("SESSION_MANAGER", saved->c_str(), 1);
        else
            unsetenv("SESSION_MANAGER");
    }

private:
    std::optional<std::string> saved;
};

} // namespace

TEST(SessionManagerClient, NoManagerMeansNoClientAndNoComplaint)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // A manager's address names this host and the manager's socket.
    const std::string gone = std::string("local/") + host + ":/nonexistent/quellflash-no-manager";
    const char* const addresses[] = {nullptr, "", gone.c_str()};
    for (const char* address : addresses)
    {
        SCOPED_TRACE(address ? address : "(unset)");
        const SessionManagerVariable variable(address);
        testing::internal::CaptureStderr();
        EXPECT_EQ(win32::SessionManagerClient::connect(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}
