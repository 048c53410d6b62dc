/*
 * Passes each question to the installed tables, or gives the permissive answer without them. Only
 * the pointer is kept, so the caller's object must outlive its installation.
 */
#include "Runtime/Objects/ComponentRequirements.h"

namespace
{
const ComponentRequirements* gRequirements = nullptr;
}

void SetComponentRequirements(const ComponentRequirements* requirements)
{
    gRequirements = requirements;
}

void FindRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output)
{
    // Without tables the output keeps whatever it already held; it is not cleared.
    if (gRequirements)
        gRequirements->GetRequiredComponents(type, output);
}

void FindConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output)
{
    if (gRequirements)
        gRequirements->GetConflictingComponents(type, output);
}

bool AllowsMultipleInclusion(const TypeDescriptor* type)
{
    return gRequirements == nullptr || gRequirements->AllowsMultipleInclusion(type);
}
