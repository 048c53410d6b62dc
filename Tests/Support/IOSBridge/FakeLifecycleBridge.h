#pragma once
// Stands in for the engine's lifecycle bridge when the shell is tested alone: each bridge call the
// shell makes is handed to the recorder as "Name(arguments)", and the queries answer from here.
#include <functional>
#include <string>

namespace orvan::test
{
struct FakeLifecycleBridge
{
    std::function<void(const std::string&)> record;
    bool paused = false;
    int backgroundBehaviour = 0;
    bool logPrinterSet = false;
};

// Reset by assigning a fresh record.
FakeLifecycleBridge& FakeBridge();
}
