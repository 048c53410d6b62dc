/*
 * Gives each distinct path string a file index, counted up from 0, and opens the file behind it
 * when its stream is first asked for. The index addresses the path list and the inherited streams
 * and ID maps alike, so they must grow in step. Opening a file also registers the paths it refers
 * to, which lets references be translated between its own file IDs and the manager's indices.
 */
#include "Tests/Support/Serialize/TestPathPersistentManager.h"

#include <filesystem>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"

TestPathPersistentManager::TestPathPersistentManager()
    : PersistentManager(kMemManager)
    , m_Previous(GetPersistentManagerInterface())
{
    SetPersistentManagerInterface(this);
}

TestPathPersistentManager::~TestPathPersistentManager()
{
    // A manager installed later and still in place is left alone.
    if (GetPersistentManagerInterface() == this)
        SetPersistentManagerInterface(m_Previous);
}

int32_t TestPathPersistentManager::InsertPathName(const char* path, int options)
{
    return InsertPathNameInternal(path, (options & 1) != 0);
}

int32_t TestPathPersistentManager::InsertPathNameInternal(const char* path, bool create)
{
    // Paths are compared as text, so two spellings of one file get two indices.
    for (size_t i = 0; i < m_Paths.size(); ++i)
        if (m_Paths[i] == path)
            return static_cast<int32_t>(i);
    if (!create)
        return -1;
    Mutex::AutoLock lock(m_Mutex);
    m_Paths.push_back(path);
    AddFileIndexNameSpace();
    return static_cast<int32_t>(m_Paths.size() - 1);
}

core::string TestPathPersistentManager::PathIDToPathName(int32_t fileIndex)
{
    // An index without a path, negative ones included, makes at() throw std::out_of_range.
    return core::string(m_Paths.at(static_cast<size_t>(fileIndex)).c_str());
}

FileIdentifier TestPathPersistentManager::PathIDToFileIdentifier(int32_t fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathName(fileIndex);
    return identifier;
}

StreamNameSpace& TestPathPersistentManager::GetStream(int32_t fileIndex)
{
    const size_t index = static_cast<size_t>(fileIndex);
    if (m_Streams[index].stream != nullptr)
        return m_Streams[index];
    const std::string path = m_Paths[index];
    std::error_code error;
    // A missing file leaves the stream null and loadError as it was, so a later call looks for it
    // again.
    if (!std::filesystem::is_regular_file(path, error))
        return m_Streams[index];

    SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
    const int result = file->Open(path.c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0);
    m_Streams[index].loadError = result;
    if (result != kSerializedFileLoadErrorNone)
    {
        // A failed open leaves the stream null with its error recorded, and does not count in
        // m_Opens.
        file->Release();
        return m_Streams[index];
    }
    ++m_Opens;
    m_Streams[index].stream = file;
    if (!file->GetObjects().empty())
        m_Streams[index].highestID = std::max(m_Streams[index].highestID, file->GetObjects().back().localID);
    // Registering the references may add file indices: the stream is looked up again afterwards.
    for (size_t i = 0; i < file->GetExternals().size(); ++i)
    {
        // Option bit 0 is set in 3, so an unknown path gets an index here. File ID 0 means the
        // file itself, so externals[0] becomes file ID 1.
        const int32_t referenced = InsertPathName(file->GetExternals()[i].pathName.c_str(), 3);
        const int32_t fileID = static_cast<int32_t>(i + 1);
        m_LocalToGlobalNameSpace[index][fileID] = referenced;
        m_GlobalToLocalNameSpace[index][referenced] = fileID;
    }
    // Set after the externals, so a file that lists its own path still maps its index back to 0.
    m_GlobalToLocalNameSpace[index][fileIndex] = 0;
    m_LocalToGlobalNameSpace[index][0] = fileIndex;
    return m_Streams[index];
}

int32_t TestPathPersistentManager::LocalToGlobal(int32_t fileIndex, int32_t fileID) const
{
    const IntMap& map = m_LocalToGlobalNameSpace.at(static_cast<size_t>(fileIndex));
    auto found = map.find(fileID);
    return found != map.end() ? found->second : -1;
}

bool TestPathPersistentManager::IsOpen(int32_t fileIndex) const
{
    return m_Streams[static_cast<size_t>(fileIndex)].stream != nullptr;
}

void TestPathPersistentManager::Unload(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    DestroyStream(m_Streams[static_cast<size_t>(fileIndex)], true);
    // The path keeps its index, but until the file is opened again LocalToGlobal gives -1 for it,
    // even for file ID 0.
    m_GlobalToLocalNameSpace[static_cast<size_t>(fileIndex)].clear();
    m_LocalToGlobalNameSpace[static_cast<size_t>(fileIndex)].clear();
}
