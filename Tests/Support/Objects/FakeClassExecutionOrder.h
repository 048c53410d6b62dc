#pragma once
// A class execution-order table for tests: load categories per type and execution orders per
// instance ID, set by the test. Installs itself while it lives.
#include <cstdint>
#include <map>

#include "Runtime/Objects/ClassExecutionOrder.h"

class FakeClassExecutionOrder : public IClassExecutionOrder
{
public:
    FakeClassExecutionOrder();
    ~FakeClassExecutionOrder() override;
    FakeClassExecutionOrder(const FakeClassExecutionOrder&) = delete;
    FakeClassExecutionOrder& operator=(const FakeClassExecutionOrder&) = delete;

    void SetLoadCategory(const TypeDescriptor* type, int category) { m_Categories[type] = category; }
    void SetExecutionOrder(int32_t instanceID, int order) { m_Orders[instanceID] = order; }

    int GetTypeLoadCategory(const TypeDescriptor* type) const override;
    int GetExecutionOrderForInstanceID(int32_t instanceID) const override;

private:
    std::map<const TypeDescriptor*, int> m_Categories;
    std::map<int32_t, int> m_Orders;
    const IClassExecutionOrder* m_Previous;
};
