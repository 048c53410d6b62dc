/*
 * Answers component requirement questions from tables that a test fills in directly. The
 * constructor installs the instance and the destructor clears the slot, so entries may change at
 * any time in between and the next question sees them.
 */
#pragma once
// Component requirement tables as plain data for tests; installs itself while it lives.
#include <map>
#include <set>
#include <vector>

#include "Runtime/Objects/ComponentRequirements.h"

class TableComponentRequirements : public ComponentRequirements
{
public:
    TableComponentRequirements() { SetComponentRequirements(this); }
    // Null goes in, not whatever was installed before, so a second instance living inside the
    // first would leave none installed.
    ~TableComponentRequirements() override { SetComponentRequirements(nullptr); }

    void GetRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output) const override
    {
        // An unlisted type adds nothing; entries already in output stay.
        auto found = required.find(type);
        if (found != required.end())
            for (const TypeDescriptor* entry : found->second)
                output.push_back(entry);
    }
    void GetConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output) const override
    {
        auto found = conflicting.find(type);
        if (found != conflicting.end())
            for (const TypeDescriptor* entry : found->second)
                output.push_back(entry);
    }
    // A type absent from the set may be added repeatedly.
    bool AllowsMultipleInclusion(const TypeDescriptor* type) const override { return singleInstance.count(type) == 0; }

    std::map<const TypeDescriptor*, std::vector<const TypeDescriptor*>> required;
    std::map<const TypeDescriptor*, std::vector<const TypeDescriptor*>> conflicting;
    std::set<const TypeDescriptor*> singleInstance;
};
