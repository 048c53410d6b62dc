/*
 * Supplies the file side of the persistent manager: paths become file indices, and an index
 * becomes an open serialized file when GetStream is first asked for it. Opening remaps the name,
 * opens the file and then names its externals, which fills the two numbering maps that reference
 * conversion reads. Naming a path can grow the per-file containers, so a reference into them must
 * not be kept across any call that may name one. m_Mutex guards the tables and streams, while
 * m_PathSet has a mutex of its own.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileOpening.h"

namespace
{
PathNamePersistentManager* gPersistentManager = nullptr;
}

PathNamePersistentManager::PathNamePersistentManager(MemLabelId label)
    : PersistentManager(label)
    , m_PathNames(label)
    , m_Remap(label)
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
    // The base destructor frees the entries of m_Streams; this one is not among them, so it has to
    // go here.
    DestroyStream(m_NoStream, true);
}

int32_t PathNamePersistentManager::InsertPathName(const char* path, int options)
{
    // Only bit 0 counts: the 3 passed by RegisterExternalReferences creates an index just as 1
    // would.
    return InsertPathNameInternal(path, (options & 1) != 0);
}

int32_t PathNamePersistentManager::InsertPathNameInternal(const char* path, bool create)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t known = m_PathNames.GetCount();
    const int32_t fileIndex = m_PathNames.Insert(path, create);
    // The index alone does not tell a new path from a known one, but a grown count does. Each new
    // path must add exactly one set of per-file entries, or the indices of the name table and of
    // m_Streams drift apart.
    if (m_PathNames.GetCount() != known)
        AddFileIndexNameSpace();
    return fileIndex;
}

core::string PathNamePersistentManager::PathIDToPathName(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PathNames.GetPathName(fileIndex);
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifier(int32_t fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathName(fileIndex);
    return identifier;
}

StreamNameSpace& PathNamePersistentManager::GetStream(int32_t fileIndex)
{
    // Callers such as GetSerializedFile already hold m_Mutex, so this relies on the owning thread
    // being able to lock it again.
    Mutex::AutoLock lock(m_Mutex);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
    {
        // Whatever a caller left here goes before the next answer.
        DestroyStream(m_NoStream, true);
        m_NoStream = StreamNameSpace();
        return m_NoStream;
    }
    // A failed open leaves the stream null, so the next call tries again, with the stored
    // loadError passed into that attempt.
    if (m_Streams[fileIndex].stream == nullptr)
        OpenStream(fileIndex);
    // Opening names new files, which may move the streams: index afresh.
    return m_Streams[fileIndex];
}

void PathNamePersistentManager::OpenStream(int32_t fileIndex)
{
    const core::string name = m_PathNames.GetPathName(fileIndex);
    if (name.empty())
        return;
    const core::string path = m_Remap.RemapToAbsolutePath(name.c_str());
    int32_t loadError = m_Streams[fileIndex].loadError;
    SerializedFile* file = OpenSerializedFileWithResourceImages(name.c_str(), path, &loadError);
    m_Streams[fileIndex].loadError = loadError;
    if (file == nullptr)
    {
        // A file that failed to open has said why. One that an opened file names and that is not
        // there is named here, when a reference first reaches it, or the load goes on to fail far
        // from the cause. (Files asked for by name alone may be absent by design.)
        StreamNameSpace& stream = m_Streams[fileIndex];
        // As each later GetStream call retries the open, absenceReported keeps this to one message
        // per file index.
        if (stream.referrer >= 0 && !stream.absenceReported && !IsFileCreated(path))
        {
            stream.absenceReported = true;
            ErrorString(FormatString("The data file '%s' that '%s' refers to can't be read at %s: %s", name.c_str(),
                                     m_PathNames.GetPathName(stream.referrer).c_str(), path.c_str(),
                                     FileAbsenceReason(path).c_str())
                            .c_str());
        }
        return;
    }
    // Must be stored before the externals are registered, because RegisterExternalReferences takes
    // the file from m_Streams.
    m_Streams[fileIndex].stream = file;
    RegisterExternalReferences(fileIndex);
}

void PathNamePersistentManager::RegisterExternalReferences(int32_t fileIndex)
{
    // This refers to the file object itself, not to its entry in m_Streams, so it stays valid when
    // naming the externals moves the entries.
    const SerializedFile& file = *m_Streams[fileIndex].stream;
    const dynamic_array<SerializedObjectEntry>& objects = file.GetObjects();
    // Taking the last entry relies on the object table being in ascending localID order. The value
    // can only rise here, so reopening a file does not lower it.
    if (!objects.empty() && objects.back().localID > m_Streams[fileIndex].highestID)
        m_Streams[fileIndex].highestID = objects.back().localID;

    const auto& externals = file.GetExternals();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        // File ID 0 is the file itself, so externals count from 1. For file 5 with externals that
        // get indices 2 and 7, the local-to-global map becomes 0:5, 1:2, 2:7 and the other map its
        // inverse. The ID follows the position, so a skipped external does not shift the ones
        // after it.
        const int32_t fileID = static_cast<int32_t>(i + 1);
        const int32_t globalIndex = InsertPathName(externals[i].pathName.c_str(), 3);
        if (globalIndex < 0)
            continue;
        // Naming a file appends to the per-file maps: index them afresh every time.
        if (m_Streams[globalIndex].referrer < 0)
            m_Streams[globalIndex].referrer = fileIndex;
        m_LocalToGlobalNameSpace[fileIndex][fileID] = globalIndex;
        m_GlobalToLocalNameSpace[fileIndex][globalIndex] = fileID;
    }
    // Written after the loop, so that a file listing itself among its externals still maps to 0.
    m_GlobalToLocalNameSpace[fileIndex][fileIndex] = 0;
    m_LocalToGlobalNameSpace[fileIndex][0] = fileIndex;
}

// Only this opening's numbering is dropped; the index, its name and highestID stay. The maps are
// filled again by RegisterExternalReferences when the file is next opened.
void PathNamePersistentManager::CloseStream(int32_t fileIndex, bool freeDestroyedList)
{
    DestroyStream(m_Streams[fileIndex], freeDestroyedList);
    m_GlobalToLocalNameSpace[fileIndex].clear();
    m_LocalToGlobalNameSpace[fileIndex].clear();
}

SerializedFile* PathNamePersistentManager::GetSerializedFile(const char* path, int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    // With create set, a negative index can only come from a null path.
    return fileIndex < 0 ? nullptr : GetStream(fileIndex).stream;
}

core::string PathNamePersistentManager::RemapToAbsolutePath(const char* pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remap.RemapToAbsolutePath(pathName);
}

// Takes effect when a file is next opened; one already open is left alone. OpenStream looks up the
// spelling the path was first named with, and the match is exact, so from must have that spelling,
// letter case included.
void PathNamePersistentManager::SetPathRemap(const char* from, const char* to)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Remap.Set(from, to);
}

void PathNamePersistentManager::UnloadStream(const char* path, bool freeDestroyedList)
{
    Mutex::AutoLock lock(m_Mutex);
    // Looks up without creating, so unloading an unknown path does not use up an index.
    const int32_t fileIndex = m_PathNames.Insert(path, false);
    if (fileIndex < 0 || m_Streams[fileIndex].stream == nullptr)
        return;
    CloseStream(fileIndex, freeDestroyedList);
    // Taken inside m_Mutex. IsPathInSet takes this mutex alone, so it need not wait for a load
    // that holds m_Mutex.
    Mutex::AutoLock setLock(m_PathSetMutex);
    m_PathSet.erase(core::string(path, kMemTempAlloc));
}

bool PathNamePersistentManager::IsPathInSet(const char* path)
{
    Mutex::AutoLock lock(m_PathSetMutex);
    return path != nullptr && m_PathSet.count(core::string(path, kMemTempAlloc)) != 0;
}

void PathNamePersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        const StreamNameSpace& stream = m_Streams[i];
        if (stream.stream == nullptr)
            continue;
        // Closing below frees the destroyed list, and objects marked as destroyed would then be
        // found again once the file reopened. A file with such marks therefore stays open.
        const bool holdsDestroyed = stream.destroyedObjects != nullptr && !stream.destroyedObjects->empty();
        if (stream.stream->keepLoaded || stream.stream->keepLoadedWhileReferenced || holdsDestroyed)
        {
            ++kept;
            continue;
        }
        CloseStream(static_cast<int32_t>(i), true);
        ++unloaded;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, kept);
}

size_t PathNamePersistentManager::GetPathCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PathNames.GetCount();
}

// Asks without opening, unlike GetStream.
bool PathNamePersistentManager::IsStreamOpen(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    return fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_Streams.size() && m_Streams[fileIndex].stream != nullptr;
}

PathNamePersistentManager* CreatePersistentManager()
{
    if (gPersistentManager != nullptr)
        return gPersistentManager;
    // The converting read's basic-type conversions are a constant table (ConverterTable.cpp):
    // there is nothing to register once per process.
    gPersistentManager = ORVAN_NEW(PathNamePersistentManager, kMemManager, kMemManager);
    // Code that must not depend on this class, such as TransferPPtr, reaches the manager through
    // this interface pointer.
    if (gPersistentManager != nullptr)
        SetPersistentManagerInterface(gPersistentManager);
    return gPersistentManager;
}

PathNamePersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

void DestroyPersistentManager()
{
    if (gPersistentManager == nullptr)
        return;
    // The base destructor withdraws the interface pointer, which leaves only the global to clear.
    ORVAN_DELETE(gPersistentManager, kMemManager);
    gPersistentManager = nullptr;
}
