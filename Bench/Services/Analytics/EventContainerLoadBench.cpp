// Loading an archived event container through the dispatcher's 2048-byte transfer buffer against
// reading its events file with one read().
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"
#include "Services/Analytics/EventContainer.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using OrvanEngine::Analytics::EventContainer;

// Loads the same archived folder again and again and sets that against one raw read of its events
// file, so the ratio shows what opening, splitting and storing the lines adds.
void BM_EventContainerLoad(benchmark::State& state)
{
    // The file system is given plain pointers to the platform and the handler. Both are locals of
    // this function, so they must outlive the DestroyFileSystem call at the end.
    orvan::test::TempFolder temp;
    orvan::test::FakePlatformFileServices platform;
    LocalFileSystemPosix handler;
    CreateFileSystem(&platform);
    GetFileSystem()->Mount(&handler);

    const int count = static_cast<int>(state.range(0));
    const std::string name = "170000000000000.0000abcd";
    std::string lines;
    for (int i = 0; i < count; ++i)
    {
        if (i % 4 == 0)
            lines += "(3)";
        lines += "{\"name\":\"level_complete\",\"ts\":" + std::to_string(1700000000000LL + i) + ",\"level\":" + std::to_string(i) +
                 ",\"moves\":42,\"stars\":3}\n";
    }
    temp.WriteFile("ArchivedEvents/" + name + "/e", lines);
    temp.WriteFile("ArchivedEvents/" + name + "/s", "{\"sessionid\":\"1234567890\",\"platform\":\"linux\"}");
    temp.WriteFile("ArchivedEvents/" + name + "/c", std::to_string(count));
    const std::string eventsPath = (temp / "ArchivedEvents" / name / "e").string();

    EventContainer container;
    container.folder = core::string((temp / "ArchivedEvents").string().c_str());
    char buffer[2048];
    // Sized to the full text, so a single read can take the whole file, while Load has to work
    // through its 2048 bytes piece by piece.
    std::vector<char> whole(lines.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            container.Load(core::string(name.c_str()), buffer, sizeof(buffer));
            benchmark::DoNotOptimize(container.eventTexts.data());
        },
        [&] {
            const int file = open(eventsPath.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(read(file, whole.data(), whole.size()));
            close(file);
        });
    // One container serves every round, so this check also trips if a later Load added to the
    // earlier events instead of replacing them: two loads would leave 600, not 300.
    if (container.eventTexts.size() != static_cast<size_t>(count))
        state.SkipWithError("the container did not load whole");

    GetFileSystem()->Unmount(&handler);
    DestroyFileSystem();
}
BENCHMARK(BM_EventContainerLoad)->Arg(300);
}
