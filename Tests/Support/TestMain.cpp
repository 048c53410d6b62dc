// The entry point of every test executable.
#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Tests/Support/LogCapture.h"

int main(int argc, char** argv)
{
    SetCurrentThreadAsMainThread();
    // Tests run on the real allocators, as the player does after early initialisation.
    InitializeMainThreadAllocators();
    testing::InitGoogleTest(&argc, argv);
    // An error nobody expected fails the test that posted it (see LogCapture.h).
    orvan::test::LogCapture::FailTestOnUncapturedErrors();
    return RUN_ALL_TESTS();
}
