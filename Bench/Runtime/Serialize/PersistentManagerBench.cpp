// Loading a file of 10^4 small objects through the process's persistent manager: the reading half
// with instance IDs from the file's preallocated range against IDs entered one by one in the
// remapper's maps, and the main-thread integration of one frame's batch (registration and awake in
// class order) against registering and waking the same objects directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace
{
using namespace orvan::test;
using Clock = std::chrono::steady_clock;

constexpr int kObjectCount = 10000;

std::string WriteObjectsFile(int objectCount)
{
    const std::vector<uint8_t> bytes = WriteSerializedFile(EmptyObjectsFile(kTestPlainObjectID, "TestPlainObject", objectCount));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orvan-bench-" + std::to_string(::getpid()) + "-" + std::to_string(objectCount) + ".assets")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct Environment
{
    Environment()
    {
        EnsureObjectSystemStarted();
        CreateFileSystem();
        path = WriteObjectsFile(kObjectCount);
    }
    ~Environment()
    {
        std::remove(path.c_str());
        DestroyFileSystem();
    }
    std::string path;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

double Seconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

void ReportRatio(benchmark::State& state, double subjectSeconds, double baselineSeconds, double callsPerIteration)
{
    const double calls = static_cast<double>(state.iterations()) * callsPerIteration;
    state.counters["ratio"] = subjectSeconds / std::max(baselineSeconds, 1e-12);
    state.counters["subject_ns"] = calls > 0 ? subjectSeconds * 1e9 / calls : 0.0;
    state.counters["baseline_ns"] = calls > 0 ? baselineSeconds * 1e9 / calls : 0.0;
}

// Reads every object of the file into a fresh manager's activation queue and returns the time the
// read took; the queued objects go with the manager.
double TimeLoadFileObjects(const std::string& path, int flags)
{
    PathNamePersistentManager* manager = CreatePersistentManager();
    LoadProgress progress;
    const Clock::time_point start = Clock::now();
    const bool failed = manager->LoadFileObjects(path.c_str(), nullptr, nullptr, -1, flags, progress, kLockFlagNone);
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(failed);
    DestroyPersistentManager();
    return Seconds(start, end);
}

void BM_LoadFileObjectsMapIDsAgainstRangeIDs(benchmark::State& state)
{
    const std::string& path = GetEnvironment().path;
    double mapSeconds = 0.0;
    double rangeSeconds = 0.0;
    for (auto _ : state)
    {
        mapSeconds += TimeLoadFileObjects(path, 0);
        rangeSeconds += TimeLoadFileObjects(path, PersistentManager::kLoadFileObjectsPreallocateRange);
    }
    ReportRatio(state, mapSeconds, rangeSeconds, 1.0);
}
BENCHMARK(BM_LoadFileObjectsMapIDsAgainstRangeIDs)->Iterations(5)->Unit(benchmark::kMillisecond);

void DeleteAll(const std::vector<int32_t>& instanceIDs)
{
    for (int32_t id : instanceIDs)
        if (Object* object = InstanceIdToObject(id))
            DeleteObject(object);
}

// One frame's batch of n objects read on the loading side, then integrated on the main thread,
// against registering and waking n unregistered objects directly.
void BM_IntegrationOfOneFrameAgainstDirectRegisterAndAwake(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The environment also starts the object system and the file system, so it is needed for every
    // count, not only for the count whose file it keeps.
    const std::string& sharedPath = GetEnvironment().path;
    const std::string path = count == kObjectCount ? sharedPath : WriteObjectsFile(count);
    double integrationSeconds = 0.0;
    double directSeconds = 0.0;
    std::vector<int32_t> ids;
    for (auto _ : state)
    {
        PathNamePersistentManager* manager = CreatePersistentManager();
        LoadProgress progress;
        ids.assign(static_cast<size_t>(count), 0);
        std::vector<int64_t> localIDs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            localIDs[static_cast<size_t>(i)] = i + 1;
        manager->LoadFileObjects(path.c_str(), localIDs.data(), ids.data(), count, 0, progress, kLockFlagNone);
        Clock::time_point start = Clock::now();
        manager->AwakeAllQueuedObjects();
        integrationSeconds += Seconds(start, Clock::now());
        DeleteAll(ids);
        DestroyPersistentManager();

        std::vector<Object*> objects;
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            objects.push_back(CreateObjectOfType(nullptr, TestPlainObject::GetClassTypeStatic(), 2 + 2 * i, kMemBaseObject, kCreateObjectFromNonMainThread));
        start = Clock::now();
        {
            GlobalObjectMutexLock lock;
            for (Object* object : objects)
                RegisterObjectWithTypeIndex(*object);
        }
        for (Object* object : objects)
            object->AwakeAfterLoad(kDidLoadFromDisk);
        directSeconds += Seconds(start, Clock::now());
        for (Object* object : objects)
            DeleteObject(object);
    }
    if (count != kObjectCount)
        std::remove(path.c_str());
    ReportRatio(state, integrationSeconds, directSeconds, 1.0);
}
BENCHMARK(BM_IntegrationOfOneFrameAgainstDirectRegisterAndAwake)->Arg(100)->Arg(kObjectCount)->Iterations(5)->Unit(benchmark::kMillisecond);
}
