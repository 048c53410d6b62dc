// The program's own symbol table answers what dladdr answers, for every kind of address a stack can hold.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/FunctionStarts.h"

namespace
{
namespace z = zorbel;

const void* StartByDladdr(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_saddr : nullptr;
}

struct ProgramSegment
{
    uintptr_t low = 0;
    uintptr_t high = 0;
};

int CollectProgramSegments(dl_phdr_info* info, size_t, void* data)
{
    auto& segments = *static_cast<std::vector<ProgramSegment>*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            segments.push_back({info->dlpi_addr + info->dlpi_phdr[i].p_vaddr,
                                info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz});
    return 1;
}

}  // namespace

// Exported data: an address inside it names its start.
extern int gZorbelStartsProbeData;
int gZorbelStartsProbeData = 7;

TEST(ZorbelFunctionStarts, MatchesDladdrOverTheWholeProgramAndBeyond)
{
    std::vector<ProgramSegment> segments;
    dl_iterate_phdr(&CollectProgramSegments, &segments);
    ASSERT_FALSE(segments.empty());

    std::vector<const void*> addresses;
    // Every segment of the program (code, read-only data, data), sampled at an odd stride so the probes land at
    // all offsets within functions, plus each segment's first and last byte and the byte past its end.
    for (const ProgramSegment& s : segments)
    {
        const uintptr_t stride = std::max<uintptr_t>(1, (s.high - s.low) / 1500) | 1;
        for (uintptr_t a = s.low; a < s.high; a += stride)
            addresses.push_back(reinterpret_cast<const void*>(a));
        for (uintptr_t a : {s.low, s.high - 1, s.high})
            addresses.push_back(reinterpret_cast<const void*>(a));
    }
    // Registered methods' entry points and invokers, their first bytes and inside them, as return addresses are.
    for (const void* entry : {reinterpret_cast<const void*>(z::MethodOf<&TestManaged::Calls::Throw>()->invoke),
                              reinterpret_cast<const void*>(z::MethodOf<&TestManaged::Calls::Zero>()->invoke),
                              z::MethodOf<&TestManaged::Calls::Three>()->entry})
    {
        ASSERT_NE(entry, nullptr);
        for (uintptr_t offset : {0, 1, 7, 40})
            addresses.push_back(static_cast<const char*>(entry) + offset);
    }
    // Outside the program: a shared library's function and data, the heap, the stack, nothing.
    int onStack = 0;
    const std::vector<char> onHeap(16);
    for (const void* a : {reinterpret_cast<const void*>(&strlen), static_cast<const void*>(static_cast<const char*>(
                              reinterpret_cast<const void*>(&strlen)) + 3), static_cast<const void*>(&errno),
                          static_cast<const void*>(onHeap.data()), static_cast<const void*>(&onStack),
                          static_cast<const void*>(reinterpret_cast<const char*>(&gZorbelStartsProbeData) + 3),
                          static_cast<const void*>(nullptr)})
        addresses.push_back(a);

    size_t named = 0;
    for (const void* a : addresses)
    {
        const void* expected = StartByDladdr(a);
        EXPECT_EQ(z::ContainingSymbolStart(a), expected) << "address " << a;
        named += expected != nullptr;
    }
    // The sample must reach real symbols, not only gaps.
    EXPECT_GT(named, addresses.size() / 4);
    EXPECT_EQ(z::ContainingSymbolStart(reinterpret_cast<const char*>(&gZorbelStartsProbeData) + 3),
              static_cast<const void*>(&gZorbelStartsProbeData));
}
