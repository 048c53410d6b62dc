// What the scripting host's tests share: the runtime started once per test program (with the engine's images and
// the test images), and a scripting manager over a list of assemblies, brought up and torn down per test.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Scripting/MonoManager.h"
#include "Tests/Support/LogCapture.h"

struct AssemblyEntry
{
    const char* name;
    int32_t type;
};

// The assemblies of the build as the player data lists them: the facade first, the module images with type 2.
std::vector<AssemblyEntry> StandardAssemblies();

// Creates global manager 5 with the assemblies and runs its AwakeAfterLoad; the messages that posts are kept.
class ScopedMonoManager
{
public:
    explicit ScopedMonoManager(const std::vector<AssemblyEntry>& assemblies = StandardAssemblies());
    ~ScopedMonoManager();
    ScopedMonoManager(const ScopedMonoManager&) = delete;
    ScopedMonoManager& operator=(const ScopedMonoManager&) = delete;

    MonoManager& Get() { return *m_Manager; }
    const std::vector<std::string>& AwakeMessages() const { return m_AwakeMessages; }

private:
    MonoManager* m_Manager;
    std::vector<std::string> m_AwakeMessages;
};
