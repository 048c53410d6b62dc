#pragma once
// Per engine type, the load category the awake queue wakes it in and its execution order; script-carrying
// objects take their script cache's order instead. Made once at engine start for the types registered then;
// nothing writes entries afterwards, so every entry keeps its default {19, 0}.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ClassExecutionOrder.h"

class Object;

struct ClassExecutionOrderEntry
{
    int32_t loadCategory = kNoLoadCategory;
    int32_t executionOrder = 0;
};

class ClassExecutionOrderTable : public IClassExecutionOrder
{
public:
    explicit ClassExecutionOrderTable(uint32_t typeCount);

    // The type's category; 19 for a type outside the table.
    int GetTypeLoadCategory(const TypeDescriptor* type) const override;
    int GetExecutionOrderForInstanceID(int32_t instanceID) const override;
    // As above, but an object without a script reads the entry of the given type.
    int GetExecutionOrderForObject(int32_t instanceID, const TypeDescriptor* type) const;
    bool CompareExecutionOrder(int32_t a, int32_t b) const;
    const ClassExecutionOrderEntry* GetEntry(const TypeDescriptor* type) const;

private:
    // The script's order for a script-carrying object (0 without a cache); false for other objects.
    static bool ScriptExecutionOrder(Object& object, int& order);

    dynamic_array<ClassExecutionOrderEntry> m_Entries;
};

// Creates the table for the types registered now and installs it for the object model; destroying uninstalls it.
void CreateClassExecutionOrderTable();
void DestroyClassExecutionOrderTable();
ClassExecutionOrderTable* GetClassExecutionOrderTable();
