/*
 * Holds one process-wide table pointer and sends both queries through it, with fixed answers while
 * it is null.
 */
#include "Runtime/Objects/ClassExecutionOrder.h"

#include <atomic>

namespace
{
std::atomic<const IClassExecutionOrder*> gTable{nullptr};
}

void SetClassExecutionOrder(const IClassExecutionOrder* table)
{
    // Pairs with the acquire load in GetClassExecutionOrder: a thread that sees the pointer also
    // sees what was written to the table before this store.
    gTable.store(table, std::memory_order_release);
}

const IClassExecutionOrder* GetClassExecutionOrder()
{
    return gTable.load(std::memory_order_acquire);
}

int QueryTypeLoadCategory(const TypeDescriptor* type)
{
    const IClassExecutionOrder* table = GetClassExecutionOrder();
    return table != nullptr ? table->GetTypeLoadCategory(type) : kNoLoadCategory;
}

int QueryExecutionOrder(int32_t instanceID)
{
    const IClassExecutionOrder* table = GetClassExecutionOrder();
    return table != nullptr ? table->GetExecutionOrderForInstanceID(instanceID) : 0;
}
