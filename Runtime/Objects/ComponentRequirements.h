#pragma once
// Which components a component type requires, which it conflicts with, and whether it may occur
// more than once on one GameObject. The player builds the tables from the registered types on
// first use and installs them here; without tables nothing is required or conflicting and every
// type may occur more than once.
#include "Runtime/Core/DynamicArray.h"

struct TypeDescriptor;
using ComponentTypeList = dynamic_array<const TypeDescriptor*>;

class ComponentRequirements
{
public:
    virtual ~ComponentRequirements() = default;
    // Appends the types in table order.
    virtual void GetRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output) const = 0;
    virtual void GetConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output) const = 0;
    virtual bool AllowsMultipleInclusion(const TypeDescriptor* type) const = 0;
};

void SetComponentRequirements(const ComponentRequirements* requirements);

void FindRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output);
void FindConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output);
bool AllowsMultipleInclusion(const TypeDescriptor* type);
