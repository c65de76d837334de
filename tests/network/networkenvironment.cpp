#include "base/onetimeprocedure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

// The program's start-up procedures start the sockets library and register
// the URL handlers, as the application's start does. Temporary files (the
// HTTP server's spooled answers among them) go into the build folder the
// program runs in, as everything the tests write.
class StartUp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(setenv("TMPDIR", std::filesystem::current_path().c_str(), 1), 0);
        ASSERT_TRUE(OneTimeProcedure::runInit(99));
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new StartUp);

} // namespace
