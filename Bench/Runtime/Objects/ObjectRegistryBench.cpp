// Lookup by instance ID against a standard hash map, and collecting a small class family while
// many unrelated objects exist (the time must not grow with the unrelated count).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// Compares two registry operations with plain containers: finding an object by instance ID against
// std::unordered_map, and gathering the live objects of a class family against copying a ready
// list of pointers. BenchUnrelated supplies the bulk objects and stays outside the family, which
// is BenchFamily and the two classes derived from it. Both benchmarks call StartObjectSystem
// first, create their objects with Make and pass them to DeleteAll after the timing.
class BenchUnrelated : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(BenchUnrelated)
public:
    BenchUnrelated(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};
class BenchFamily : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(BenchFamily)
public:
    BenchFamily(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};
class BenchFamilyA : public BenchFamily
{
    ORVAN_DECLARE_OBJECT_CLASS(BenchFamilyA)
public:
    BenchFamilyA(MemLabelId label, ObjectCreationMode mode) : BenchFamily(label, mode) {}
};
class BenchFamilyB : public BenchFamily
{
    ORVAN_DECLARE_OBJECT_CLASS(BenchFamilyB)
public:
    BenchFamilyB(MemLabelId label, ObjectCreationMode mode) : BenchFamily(label, mode) {}
};
}

// Each entry names the type of its base. BenchFamilyA and BenchFamilyB name BenchFamily, which
// places them in the family that the collecting benchmark asks for.
ORVAN_IMPLEMENT_EXTRA_CLASS(BenchUnrelated, "BenchUnrelated", 950001, EditorExtension::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(BenchFamily, "BenchFamily", 950002, EditorExtension::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(BenchFamilyA, "BenchFamilyA", 950003, BenchFamily::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(BenchFamilyB, "BenchFamilyB", 950004, BenchFamily::GetClassTypeStatic(), false)

namespace
{
void StartObjectSystem()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        // Classes are registered before BuildTypeTree, so that the tree is built with them in it.
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        return true;
    }();
    (void)started;
}

// The caller has to delete the objects; the vector holds plain pointers and frees nothing itself.
template<typename T>
std::vector<Object*> Make(size_t count)
{
    std::vector<Object*> objects;
    objects.reserve(count);
    for (size_t i = 0; i < count; ++i)
        objects.push_back(CreateObject<T>());
    return objects;
}

void DeleteAll(std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DeleteObject(object);
    objects.clear();
}

void BM_InstanceIdToObject(benchmark::State& state)
{
    StartObjectSystem();
    std::vector<Object*> objects = Make<BenchUnrelated>(100000);
    std::unordered_map<int32_t, Object*> baselineMap;
    std::vector<int32_t> ids;
    for (Object* object : objects)
    {
        baselineMap[object->GetInstanceID()] = object;
        ids.push_back(object->GetInstanceID());
    }
    // A fixed scattered order, the same for both.
    for (size_t i = 0; i < ids.size(); ++i)
        std::swap(ids[i], ids[(i * 7919) % ids.size()]);
    // Each lambda advances its own cursor, so both walk the same ids from index 0 and neither
    // skips entries because the other ran. The swaps above only reorder, so each id is still
    // present once.
    size_t next = 0, nextBaseline = 0;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            benchmark::DoNotOptimize(InstanceIdToObject(ids[next]));
            next = next + 1 == ids.size() ? 0 : next + 1;
        },
        [&] {
            // Each id was put into the map above, so find cannot return end() here.
            benchmark::DoNotOptimize(baselineMap.find(ids[nextBaseline])->second);
            nextBaseline = nextBaseline + 1 == ids.size() ? 0 : nextBaseline + 1;
        });
    DeleteAll(objects);
}
BENCHMARK(BM_InstanceIdToObject);

// The family: 10 objects of each of its 3 types; the baseline copies 30 pointers.
void BM_CollectLiveObjectsOfType(benchmark::State& state)
{
    StartObjectSystem();
    std::vector<Object*> unrelated = Make<BenchUnrelated>(static_cast<size_t>(state.range(0)));
    std::vector<Object*> family = Make<BenchFamily>(10);
    // The temporary vector dies after the loop, but its objects live on through the pointers in
    // family.
    for (Object* object : Make<BenchFamilyA>(10))
        family.push_back(object);
    for (Object* object : Make<BenchFamilyB>(10))
        family.push_back(object);
    std::vector<Object*> out, baseline;
    // Room for 64 pointers exceeds the 30 in the family, so the baseline never reallocates while
    // timed; clear() keeps the capacity.
    out.reserve(64);
    baseline.reserve(64);
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            out.clear();
            CollectLiveObjectsOfType(BenchFamily::GetClassTypeStatic(), out, false);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            baseline.clear();
            for (Object* object : family)
                baseline.push_back(object);
            benchmark::DoNotOptimize(baseline.data());
        });
    // Size of the last collected result: 10 + 10 + 10 = 30 for the family, whatever the number of
    // unrelated objects.
    state.counters["found"] = static_cast<double>(out.size());
    DeleteAll(unrelated);
    DeleteAll(family);
}
BENCHMARK(BM_CollectLiveObjectsOfType)->Arg(1000)->Arg(100000);
}
