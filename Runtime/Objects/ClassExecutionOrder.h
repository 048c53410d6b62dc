#pragma once
// What the object model asks of the scripting host's class execution-order table: the load
// category a type is woken in (19 when the table does not place it) and the execution order of an
// object (its script's order for script objects, else its type's). The scripting host installs its
// table; without one no type has a category and every order is 0.
#include <cstdint>

struct TypeDescriptor;

inline constexpr int kNoLoadCategory = 19;

class IClassExecutionOrder
{
public:
    virtual ~IClassExecutionOrder() = default;
    // Implementations override every member; the base gives the answers of no table: no load category, the default order.
    virtual int GetTypeLoadCategory(const TypeDescriptor* /*type*/) const { return kNoLoadCategory; }
    virtual int GetExecutionOrderForInstanceID(int32_t /*instanceID*/) const { return 0; }
};

// The table stays owned by the caller; null removes it.
void SetClassExecutionOrder(const IClassExecutionOrder* table);
const IClassExecutionOrder* GetClassExecutionOrder();

int QueryTypeLoadCategory(const TypeDescriptor* type);
int QueryExecutionOrder(int32_t instanceID);
