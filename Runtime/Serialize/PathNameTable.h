#pragma once
// The persistent manager's numbering of serialized files by path name: the first time a path is
// named it gets the next file index, which stands for that file for the rest of the process.
// Paths compare in ASCII lower case; each index keeps the spelling it was first named with.
// Also the remapping of path names that is consulted before a file is opened: how the names files
// use for the built-in resources lead to the application's real files.
//
// Neither table locks: the manager guards them with its own mutex.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"

class PathNameTable
{
public:
    explicit PathNameTable(MemLabelId label);

    // The file index of a path; a new one (the number of known paths) when the path is unknown
    // and create is set, else -1.
    int32_t Insert(const char* path, bool create);
    // The path of a file index as first named; empty for an unknown index.
    core::string GetPathName(int32_t fileIndex) const;
    size_t GetCount() const { return m_PathNames.size(); }

private:
    using PathToIndex = std::map<core::string, int32_t, std::less<core::string>, stl_allocator<std::pair<const core::string, int32_t>>>;

    MemLabelId m_Label;
    PathToIndex m_PathToIndex;
    std::vector<core::string, stl_allocator<core::string>> m_PathNames;
};

class PathRemapTable
{
public:
    explicit PathRemapTable(MemLabelId label);

    // Sets or replaces the remapping of from; an empty target removes it.
    void Set(const char* from, const char* to);
    // The remapped path of the name (exact match), otherwise the file system's absolute path of it.
    core::string RemapToAbsolutePath(const char* pathName) const;

private:
    using PathRemap = std::map<core::string, core::string, std::less<core::string>, stl_allocator<std::pair<const core::string, core::string>>>;

    MemLabelId m_Label;
    PathRemap m_Remap;
};
