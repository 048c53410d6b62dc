#pragma once
// Former names of renamed serialized fields, by (class name, current field name). Classes
// register them at start-up; the converting read (and the JSON reader) look them up afterwards.
#include <set>
#include <string>

#include "Runtime/Core/StlAllocator.h"

struct RenamedFieldNameLess
{
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
    bool operator()(const std::string& a, const char* b) const { return a.compare(b) < 0; }
    bool operator()(const char* a, const std::string& b) const { return b.compare(a) > 0; }
};
using RenamedFieldSet = std::set<std::string, RenamedFieldNameLess, stl_allocator<std::string>>;

void RegisterRenamedField(const char* className, const char* oldName, const char* currentName);
// The same for the named class and every class derived from it.
void RegisterRenamedFieldForDerived(const char* className, const char* oldName, const char* currentName);
// The former names of (class name, field name), or null when none are registered.
const RenamedFieldSet* FindRenamedFields(const char* className, const char* fieldName);
inline bool IsRenamedFieldIn(const RenamedFieldSet& names, const char* name)
{
    return names.find(name) != names.end();
}
// Forgets every registration (engine shutdown).
void ClearRenamedFields();
