/*
 * Publishes the table through one atomic pointer; the release store pairs with the acquire load,
 * so a reader that sees the table also sees its setup.
 */
#include "Runtime/Profiler/ShaderKeywordTable.h"

#include <atomic>

namespace
{
std::atomic<ShaderKeywordTable*> s_Table{nullptr};
}

ShaderKeywordTable* GetShaderKeywordTable()
{
    return s_Table.load(std::memory_order_acquire);
}

void SetShaderKeywordTable(ShaderKeywordTable* table)
{
    s_Table.store(table, std::memory_order_release);
}
