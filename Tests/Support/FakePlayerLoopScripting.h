#pragma once
// A stand-in for the scripting host as the player loop sees it: distinct fake classes for the
// systems and groups, and a journal of the delegate calls. Tests that include this link OrvanPlayer.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/PlayerLoop/PlayerLoopScripting.h"

namespace orvan::test
{
class FakePlayerLoopScripting : public IPlayerLoopScripting
{
public:
    // System i is named by the fake class address kSystemTypeBase + i, group g by kGroupTypeBase + g.
    static constexpr uintptr_t kSystemTypeBase = 0x10000;
    static constexpr uintptr_t kGroupTypeBase = 0x20000;

    static ScriptingClass* SystemType(int system) { return reinterpret_cast<ScriptingClass*>(kSystemTypeBase + system); }
    static ScriptingClass* GroupType(int group) { return reinterpret_cast<ScriptingClass*>(kGroupTypeBase + group); }

    FakePlayerLoopScripting() { SetPlayerLoopScripting(this); }
    ~FakePlayerLoopScripting() override { SetPlayerLoopScripting(nullptr); }
    FakePlayerLoopScripting(const FakePlayerLoopScripting&) = delete;
    FakePlayerLoopScripting& operator=(const FakePlayerLoopScripting&) = delete;

    void FillPlayerLoopTypeList(ScriptingClass* (&types)[kPlayerLoopSystemCount]) override
    {
        ++fillCount;
        for (int i = 0; i < kPlayerLoopSystemCount; ++i)
            types[i] = SystemType(i);
    }
    ScriptingClass* GetPlayerLoopGroupType(PlayerLoopGroup group) override { return GroupType(group); }
    void InvokeDelegate(ScriptingObjectPtr target, ScriptingMethod* method) override
    {
        delegateCalls.emplace_back(target, method);
        if (onInvoke)
            onInvoke();
    }

    int fillCount = 0;
    std::vector<std::pair<ScriptingObjectPtr, ScriptingMethod*>> delegateCalls;
    void (*onInvoke)() = nullptr;
};
}
