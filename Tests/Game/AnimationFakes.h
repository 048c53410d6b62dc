// Stand-ins registered under the engine's names for the legacy animation natives, whose module is not built yet:
// they record plays and stops and answer a scripted state count; each state asked for is a fresh tracked reference
// whose address is its index + 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace GameTests::AnimationFakes {

struct State
{
    int32_t stateCount = 0;
    bool playResult = false;
    std::vector<std::string> calls;
    std::vector<int32_t> statesAsked;
};

State& Get();
void Reset();
// Before the runtime starts.
void Register();

}  // namespace GameTests::AnimationFakes
