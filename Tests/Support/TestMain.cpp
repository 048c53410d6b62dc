// The entry point of every test executable.
#include <gtest/gtest.h>

#include "Runtime/Threads/CurrentThread.h"

int main(int argc, char** argv)
{
    SetCurrentThreadAsMainThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
