/*
 * Checks what the host reports about its process and about the frameworks it offers. The debugger
 * flag is parsed from status text, the processor count falls back to the system's when none is
 * set, and a framework goes from enabled to loaded to disabled, with its classes and symbols
 * visible only while it is loaded.
 */
#include <gtest/gtest.h>

#include "Host/Darwin/Frameworks.h"
#include "Host/Darwin/SystemFacts.h"

using namespace host::darwin;

TEST(HostSystemFacts, TracedFlagComesFromTheTracerLine)
{
    struct Case
    {
        const char* status;
        std::optional<bool> traced;
    };
    // A missing or unreadable tracer line gives no value rather than false, so "unknown" is never
    // taken for "not traced".
    const Case cases[] = {
        {"Name:\tplayer\nTracerPid:\t0\nUid:\t0\n", false},
        {"Name:\tplayer\nTracerPid:\t4711\n", true},
        {"Name:\tplayer\n", std::nullopt},
        {"TracerPid:\tjunk\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTracedFromStatus(c.status), c.traced) << c.status;
    // Only the presence of an answer is checked, since the tests may themselves run under a
    // debugger.
    EXPECT_TRUE(IsTracedByDebugger().has_value());
}

TEST(HostSystemFacts, ProcessorCountPrefersTheProfile)
{
    SystemFacts facts;
    EXPECT_EQ(facts.EffectiveProcessorCount(), AffinityProcessorCount());
    EXPECT_GE(AffinityProcessorCount(), 1);
    facts.processorCount = 6;
    EXPECT_EQ(facts.EffectiveProcessorCount(), 6);
}

TEST(HostFrameworks, OnlyEnabledAndLoadedFrameworksAnswer)
{
    // Only the addresses of these two count: they stand in for a function and a class and are
    // compared as pointers.
    static int deviceFunction = 0;
    static int metalLayerClass = 0;
    Frameworks frameworks;
    const std::string metal = "/System/Library/Frameworks/Metal.framework";
    const std::string quartz = "/System/Library/Frameworks/QuartzCore.framework";
    EXPECT_EQ(frameworks.BundleAtPath(metal), nullptr);

    frameworks.Enable(metal, {{}, {{"MTLCreateSystemDefaultDevice", &deviceFunction}}});
    frameworks.Enable(quartz, {{{"CAMetalLayer", &metalLayerClass}}, {}});
    auto bundle = frameworks.BundleAtPath(quartz);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->ClassNamed("CAMetalLayer"), nullptr) << "not loaded yet";
    bundle->Load();
    EXPECT_EQ(bundle->ClassNamed("CAMetalLayer"), &metalLayerClass);
    EXPECT_EQ(bundle->ClassNamed("CAEAGLLayer"), nullptr);

    // Metal is enabled but not loaded, and loading QuartzCore must not make its symbols visible.
    EXPECT_EQ(frameworks.LookupSymbol("MTLCreateSystemDefaultDevice"), nullptr);
    frameworks.BundleAtPath(metal)->Load();
    EXPECT_EQ(frameworks.LookupSymbol("MTLCreateSystemDefaultDevice"), &deviceFunction);

    // Disabling takes back a framework that is already loaded, both its bundle and its symbols.
    frameworks.Disable(metal);
    EXPECT_EQ(frameworks.BundleAtPath(metal), nullptr);
    EXPECT_EQ(frameworks.LookupSymbol("MTLCreateSystemDefaultDevice"), nullptr);
}
