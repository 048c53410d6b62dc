// The common string table is built by a runtime initialiser in the player; the tests build it once.
#include <gtest/gtest.h>

#include "Runtime/Core/CommonStrings.h"

namespace
{
class SerializeTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { CommonStringTableInitialize(); }
    void TearDown() override { CommonStringTableCleanup(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new SerializeTestEnvironment);
}
