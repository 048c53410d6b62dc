#pragma once
// A persistent manager that names files by their path exactly as given and opens them as
// serialized files (no remapping, no resource images), so tests can drive the manager's own
// behaviour over files written with the test-support writer.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"

class TestPathPersistentManager : public PersistentManager
{
public:
    // Installs itself as the process's persistent manager; when destroyed, puts back the manager
    // that was installed before it (a session nested in a test must not leave the test's own
    // manager uninstalled).
    TestPathPersistentManager();
    ~TestPathPersistentManager() override;

    int32_t InsertPathName(const char* path, int options) override;
    int32_t InsertPathNameInternal(const char* path, bool create) override;
    core::string PathIDToPathName(int32_t fileIndex) override;
    FileIdentifier PathIDToFileIdentifier(int32_t fileIndex) override;
    StreamNameSpace& GetStream(int32_t fileIndex) override;

    // The file whose numbering written references use.
    void SetActiveNameSpace(int32_t fileIndex) { m_ActiveNameSpace = fileIndex; }
    // The file index a file ID of fileIndex's references names (-1 when none).
    int32_t LocalToGlobal(int32_t fileIndex, int32_t fileID) const;
    bool IsOpen(int32_t fileIndex) const;
    // Closes a file's serialized file (its destroyed list goes with it).
    void Unload(int32_t fileIndex);
    int GetOpenCount() const { return m_Opens; }

private:
    std::vector<std::string> m_Paths;
    int m_Opens = 0;
    IPersistentManager* m_Previous = nullptr;
};
