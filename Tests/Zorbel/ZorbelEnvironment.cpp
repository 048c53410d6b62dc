// Starts the runtime once for the whole test program, with the test image registered.
#include <gtest/gtest.h>

#include "Tests/Zorbel/Fixtures.h"

namespace {

class ZorbelEnvironment : public testing::Environment {
public:
    void SetUp() override {
        zorbel::RegisterImage(&TestManaged::TestImage, &TestManaged::RegisterTestImage);
        ASSERT_NE(zorbel::Init("ZORBEL Root Domain"), nullptr);
    }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ZorbelEnvironment);

}  // namespace
