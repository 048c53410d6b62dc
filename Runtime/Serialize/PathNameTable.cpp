/*
 * Keeps the known paths in two views, a map from lower-case path to index and a vector from index
 * to first spelling, and the remappings in a separate map. An index is a position in the vector,
 * so entries may only be appended.
 */
#include "Runtime/Serialize/PathNameTable.h"

#include "Runtime/VirtualFileSystem/FileSystem.h"

PathNameTable::PathNameTable(MemLabelId label)
    : m_Label(label)
    , m_PathToIndex(PathToIndex::allocator_type(label))
    , m_PathNames(stl_allocator<core::string>(label))
{
}

int32_t PathNameTable::Insert(const char* path, bool create)
{
    if (path == nullptr)
        return -1;
    // If "Data/Level0" is named first and gets index 0, "data/level0" also finds 0, and
    // GetPathName(0) still answers "Data/Level0".
    core::string key = CoreStringToLower(core::string(path, m_Label));
    PathToIndex::const_iterator found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int32_t index = static_cast<int32_t>(m_PathNames.size());
    m_PathNames.push_back(core::string(path, m_Label));
    m_PathToIndex.emplace(key, index);
    return index;
}

core::string PathNameTable::GetPathName(int32_t fileIndex) const
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_PathNames.size())
        return core::string(kMemString);
    return core::string(m_PathNames[fileIndex], kMemString);
}

PathRemapTable::PathRemapTable(MemLabelId label)
    : m_Label(label)
    , m_Remap(PathRemap::allocator_type(label))
{
}

void PathRemapTable::Set(const char* from, const char* to)
{
    if (from == nullptr)
        return;
    core::string key(from, m_Label);
    if (to == nullptr || to[0] == '\0')
        m_Remap.erase(key);
    else
        m_Remap[key] = core::string(to, m_Label);
}

core::string PathRemapTable::RemapToAbsolutePath(const char* pathName) const
{
    if (pathName == nullptr)
        return core::string(kMemString);
    // A target is returned as stored: it is not looked up again, nor made absolute.
    PathRemap::const_iterator found = m_Remap.find(core::string(pathName, kMemTempAlloc));
    if (found != m_Remap.end())
        return core::string(found->second, kMemString);
    FileSystem* fileSystem = GetFileSystem();
    // Without a file system the name comes back unchanged.
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(pathName) : core::string(pathName, kMemString);
}
