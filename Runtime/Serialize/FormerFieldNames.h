#pragma once
// The names a field was stored under before it was renamed, asked about a stored field's name. Readers that find
// fields by name try them when no stored field has the current name.

struct FormerFieldNames
{
    const void* owner = nullptr;
    bool (*isFormerName)(const void* owner, const char* storedName) = nullptr;

    bool Matches(const char* storedName) const { return isFormerName != nullptr && isFormerName(owner, storedName); }
};
