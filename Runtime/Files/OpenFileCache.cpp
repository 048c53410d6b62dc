#include "Runtime/Files/OpenFileCache.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

OpenFileCache::OpenFileCache()
    : m_UseCounter(0)
{
}

OpenFileCache::~OpenFileCache()
{
    CloseAll();
}

File* OpenFileCache::GetFile(const core::string& path)
{
    ++m_UseCounter;
    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.lastUse != 0 && slot.path == path)
        {
            slot.lastUse = m_UseCounter;
            return &slot.file;
        }
        if (slot.lastUse < oldest->lastUse)
            oldest = &slot;
    }

    oldest->file.Close();
    if (oldest->file.Open(path, kFileOpenRead))
    {
        oldest->lastUse = m_UseCounter;
        oldest->path = path;
        return &oldest->file;
    }
    ErrorString(FormatString("Could not open file %s for read", path.c_str()).c_str());
    oldest->lastUse = 0;
    oldest->path.clear();
    return nullptr;
}

void OpenFileCache::CloseFile(const core::string& path)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.lastUse != 0 && slot.path == path)
        {
            slot.file.Close();
            slot.lastUse = 0;
            slot.path.clear();
        }
    }
}

void OpenFileCache::CloseAll()
{
    for (Slot& slot : m_Slots)
    {
        slot.file.Close();
        slot.lastUse = 0;
        slot.path.clear();
    }
}
