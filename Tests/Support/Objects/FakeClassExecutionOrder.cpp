/*
 * Replaces the global execution-order table and restores the previous one at the end, so nested
 * instances must end in reverse order. Types and instances that were not set get kNoLoadCategory
 * and order 0.
 */
#include "Tests/Support/Objects/FakeClassExecutionOrder.h"

FakeClassExecutionOrder::FakeClassExecutionOrder()
    : m_Previous(GetClassExecutionOrder())
{
    SetClassExecutionOrder(this);
}

FakeClassExecutionOrder::~FakeClassExecutionOrder()
{
    SetClassExecutionOrder(m_Previous);
}

int FakeClassExecutionOrder::GetTypeLoadCategory(const TypeDescriptor* type) const
{
    auto found = m_Categories.find(type);
    return found != m_Categories.end() ? found->second : kNoLoadCategory;
}

int FakeClassExecutionOrder::GetExecutionOrderForInstanceID(int32_t instanceID) const
{
    auto found = m_Orders.find(instanceID);
    return found != m_Orders.end() ? found->second : 0;
}
