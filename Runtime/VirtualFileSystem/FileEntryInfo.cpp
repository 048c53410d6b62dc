/*
 * Grows a directory listing in blocks of reserved records, so pointers returned by Append stay
 * valid until the list is cleared or destroyed. The running count alone decides which block takes
 * the next record.
 */
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

FileEntryInfoList::FileEntryInfoList()
    : m_Blocks(kMemDynamicArray)
    , m_Count(0)
{
}

FileEntryInfoList::~FileEntryInfoList()
{
    clear();
}

FileEntryInfo* FileEntryInfoList::Append()
{
    // Counts 0 to 31 give block 0; at 32 the result is 1, equal to the number of blocks, so a new
    // one is added.
    size_t block = m_Count / kRecordsPerBlock;
    if (block == m_Blocks.size())
    {
        dynamic_array<FileEntryInfo>* records = ORVAN_NEW(dynamic_array<FileEntryInfo>, kMemDynamicArray, kMemDynamicArray);
        if (records == nullptr)
            return nullptr;
        // Reserved whole so that appending never moves a record already handed out.
        records->reserve(kRecordsPerBlock);
        m_Blocks.push_back(records);
    }
    dynamic_array<FileEntryInfo>& records = *m_Blocks[block];
    records.resize(records.size() + 1);
    FileEntryInfo* record = &records[records.size() - 1];
    std::memset(record, 0, sizeof(FileEntryInfo));
    ++m_Count;
    return record;
}

void FileEntryInfoList::clear()
{
    for (dynamic_array<FileEntryInfo>* records : m_Blocks)
        ORVAN_DELETE(records, kMemDynamicArray);
    // The blocks and the count must be reset together, because Append and indexing derive the
    // block from the count.
    m_Blocks.clear();
    m_Count = 0;
}
