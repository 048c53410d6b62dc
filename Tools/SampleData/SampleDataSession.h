#pragma once
// What writing sample data needs of the engine: every class registered under the build's
// persistent class IDs (once per process), and a persistent manager that numbers objects by the
// file and local ID they will be stored under, so that references between them are written in
// each file's own numbering.
#include "Tests/Support/Serialize/TestPathPersistentManager.h"

namespace orvan::sample
{
// Classes, type tree, message tables and global-manager types; the player itself is not started.
// The caller has set up the main thread and its allocators.
void EnsureSampleDataEngineStarted();

class SampleDataSession
{
public:
    // Starts the engine part above when needed and installs this session's persistent manager.
    SampleDataSession();
    SampleDataSession(const SampleDataSession&) = delete;
    SampleDataSession& operator=(const SampleDataSession&) = delete;

    TestPathPersistentManager& Manager() { return m_Manager; }

private:
    // Declared first: the engine is started before the manager is made.
    bool m_EngineStarted;
    TestPathPersistentManager m_Manager;
};
}
