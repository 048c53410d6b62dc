#pragma once
// The functions that jobs built by the job compiler call back into, by name: every internal call
// registered after the service exists, plus the abort entry (the job-compiler exception hook).
// A process-wide name-to-pointer cache beside it is emptied whenever the scripting domain unloads.
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Core/OpenHashTable.h"

// The fixed name compiled code aborts through.
constexpr const char* kJobCompilerAbortEntryName = "OrvanEngine.Jobs.JobCompiler::Abort";

struct ServiceNameHash
{
    uint32_t operator()(const char* name) const;
};
struct ServiceNameEqual
{
    bool operator()(const char* a, const char* b) const;
};

// Keys are copies owned by the map, under the map's label.
class ServiceFunctionMap
{
public:
    explicit ServiceFunctionMap(MemLabelId label) : m_Table(label), m_Label(label) {}
    ~ServiceFunctionMap() { Clear(); }
    ServiceFunctionMap(const ServiceFunctionMap&) = delete;
    ServiceFunctionMap& operator=(const ServiceFunctionMap&) = delete;

    // Stores or replaces; false when memory ran out.
    bool Set(const char* name, const void* function);
    // Null when absent.
    const void* Find(const char* name) const;
    uint32_t size() const { return m_Table.size(); }
    // Frees the keys and the table.
    void Clear();

private:
    OpenHashTable<const char*, const void*, ServiceNameHash, ServiceNameEqual> m_Table;
    MemLabelId m_Label;
};

class JobCompilerService
{
public:
    // Listens to internal-call registration and stores the abort entry.
    explicit JobCompilerService(MemLabelId label);
    ~JobCompilerService();
    JobCompilerService(const JobCompilerService&) = delete;
    JobCompilerService& operator=(const JobCompilerService&) = delete;

    void AddFunction(const char* name, const void* function) { m_Functions.Set(name, function); }
    const void* FindFunction(const char* name) const { return m_Functions.Find(name); }
    uint32_t GetFunctionCount() const { return m_Functions.size(); }
    MemLabelId GetLabel() const { return m_Label; }

private:
    ServiceFunctionMap m_Functions;
    MemLabelId m_Label;
};

// The service, created with the other runtime statics (or on first use).
JobCompilerService& GetJobCompilerService();
// Stores or replaces the function under the name in the service.
void AddServiceFunction(const char* name, const void* function);

// The process-wide cache of function pointers by name, guarded by its own spin lock.
void AddCachedJobCompilerFunction(const char* name, const void* function);
const void* FindCachedJobCompilerFunction(const char* name);
// Frees the cache's table and leaves it empty (what domain unloading runs).
void ClearJobCompilerFunctionCache();
