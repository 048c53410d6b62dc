#pragma once
// Which components a component class requires, which it conflicts with, and which classes may
// occur more than once on one GameObject. Built from the registered types and the engine modules'
// pairs on the first query, once per process, and answered to the object model's component checks.
#include <cstddef>

#include "Runtime/Objects/ComponentRequirements.h"

struct ComponentPairEntry
{
    // The class required by (or conflicting with) owner.
    const TypeDescriptor* other;
    // The class whose pair produced the entry: the queried class or one of its bases.
    const TypeDescriptor* owner;
};

struct ComponentPairEntries
{
    const ComponentPairEntry* first = nullptr;
    const ComponentPairEntry* last = nullptr;
    size_t size() const { return static_cast<size_t>(last - first); }
    const ComponentPairEntry* begin() const { return first; }
    const ComponentPairEntry* end() const { return last; }
};

ComponentPairEntries GetRequiredComponents(const TypeDescriptor* type);
ComponentPairEntries GetConflictingComponents(const TypeDescriptor* type);
bool AllowsMultipleComponents(const TypeDescriptor* type);

// Answers the object model's component checks from these tables from now on.
void InstallComponentRequirementTables();
// Forgets the tables; the next query builds them again (tests change the registered modules).
void ResetComponentRequirementTables();
