#pragma once
// The process's persistent manager: serialized files numbered by path name (PathNameTable),
// opened when one of their objects is first needed, with the resource images beside them and the
// files they reference named at once, and unloaded when no longer needed. Names are remapped
// before a file opens: that is how the names files use for the built-in resources lead to the
// application's real files.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/PathNameTable.h"
#include "Runtime/Serialize/PersistentManager.h"

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(MemLabelId label);
    ~PathNamePersistentManager() override;

    // The file index of a path, created when new and bit 0 of options is set; -1 otherwise.
    int32_t InsertPathName(const char* path, int options) override;
    int32_t InsertPathNameInternal(const char* path, bool create) override;
    // The path as first named; empty for an unknown index.
    core::string PathIDToPathName(int32_t fileIndex) override;
    FileIdentifier PathIDToFileIdentifier(int32_t fileIndex) override;
    StreamNameSpace& GetStream(int32_t fileIndex) override;

    // The open serialized file of a path (its index created when new); null when it cannot be opened.
    SerializedFile* GetSerializedFile(const char* path, int locksHeld);
    core::string RemapToAbsolutePath(const char* pathName);
    // An empty target removes the remapping.
    void SetPathRemap(const char* from, const char* to);
    // Closes the file of a known, open path; its objects keep their instance IDs.
    void UnloadStream(const char* path, bool freeDestroyedList);
    bool IsPathInSet(const char* path);
    // Closes every open file that is not kept loaded and holds no destroyed objects.
    void UnloadUnusedStreams();

    // Diagnostics.
    size_t GetPathCount();
    bool IsStreamOpen(int32_t fileIndex);

private:
    void OpenStream(int32_t fileIndex);
    void RegisterExternalReferences(int32_t fileIndex);
    void CloseStream(int32_t fileIndex, bool freeDestroyedList);

    PathNameTable m_PathNames;
    PathRemapTable m_Remap;
    // What GetStream answers for an index that names no file: always empty.
    StreamNameSpace m_NoStream;
};

// The process's manager, made in the first engine initialisation phase and destroyed at shutdown.
PathNamePersistentManager* CreatePersistentManager();
PathNamePersistentManager* GetPersistentManager();
void DestroyPersistentManager();
