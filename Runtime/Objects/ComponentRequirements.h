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
    // Implementations override every member; the base gives the answers of no tables: nothing required or conflicting, any number allowed.
    // Appends the types in table order.
    virtual void GetRequiredComponents(const TypeDescriptor* /*type*/, ComponentTypeList& /*output*/) const {}
    virtual void GetConflictingComponents(const TypeDescriptor* /*type*/, ComponentTypeList& /*output*/) const {}
    virtual bool AllowsMultipleInclusion(const TypeDescriptor* /*type*/) const { return true; }
};

void SetComponentRequirements(const ComponentRequirements* requirements);

void FindRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output);
void FindConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output);
bool AllowsMultipleInclusion(const TypeDescriptor* type);
