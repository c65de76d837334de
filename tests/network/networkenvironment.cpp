#include "base/onetimeprocedure.h"

#include <gtest/gtest.h>

namespace
{

// The program's start-up procedures start the sockets library and register
// the URL handlers, as the application's start does.
class StartUp : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(OneTimeProcedure::runInit(99)); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new StartUp);

} // namespace
