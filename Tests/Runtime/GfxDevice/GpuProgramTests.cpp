/*
 * Checks how a program type and a renderer are matched to a back end, with fake factories in place
 * of the real ones. The fixture puts them into the global factory table and edits the global GLES
 * capability block, then restores the block and resets the table. The fakes log the types they are
 * asked for, so a test can tell a refusal made before the back end from one made by it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

namespace
{
const char* const kUnrecognised =
    "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Orvan version.";

class FakeBackendProgram : public GpuProgram
{
public:
    explicit FakeBackendProgram(int type) : type(type) { m_StageKind = kGpuProgramStagesVertexAndFragment; }
    int type;
};

std::vector<int> g_BackendRequests;
GpuProgram* FakeGLES(int type, const dynamic_array<uint8_t>&, GpuProgramInputBindings*)
{
    g_BackendRequests.push_back(type);
    return new FakeBackendProgram(type);
}
GpuProgram* FakeMetal(int type, const dynamic_array<uint8_t>& data, const GpuProgramInputBindings*)
{
    g_BackendRequests.push_back(type);
    // A single 0xEE byte is the tests' signal for a back end that fails; any other data, empty
    // included, yields a program.
    return data.size() == 1 && data[0] == 0xEE ? nullptr : new FakeBackendProgram(type);
}

// Installs the fake back-end factories and a GLES capability list of types 3 and 5.
class GpuProgramFactoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps().gles;
        GetGraphicsCaps().gles.supportedProgramTypes[0] = 3;
        GetGraphicsCaps().gles.supportedProgramTypes[1] = 5;
        GetGraphicsCaps().gles.supportedProgramTypeCount = 2;
        GetGpuProgramBackendFactories() = {&FakeGLES, &FakeMetal};
        g_BackendRequests.clear();
    }
    void TearDown() override
    {
        GetGraphicsCaps().gles = m_SavedCaps;
        GetGpuProgramBackendFactories() = {};
    }
    GraphicsCapsGLES m_SavedCaps;
};

TEST_F(GpuProgramFactoryTest, SupportCheckOverEveryProgramType)
{
    const GraphicsApiKind renderers[] = {ApiKindNone, ApiKindGLES3, ApiKindMetal};
    for (int type = 0; type <= 30; ++type)
    {
        for (GraphicsApiKind renderer : renderers)
        {
            // Zero covers two cases: pairs that can be built, such as type 3 on GLES3, and
            // requests with no renderer or a type outside 1 to 25. The remaining pairs answer 1,
            // such as type 3 on Metal.
            int expected = 1;
            if (renderer == ApiKindNone || type == 0 || type >= 26)
                expected = 0;
            else if (type == 3 || type == 5)
                expected = renderer == ApiKindGLES3 ? 0 : 1;
            else if (type == 23 || type == 24)
                expected = renderer == ApiKindMetal ? 0 : 1;
            EXPECT_EQ(CheckGpuProgramSupport(renderer, type), expected) << "type " << type << " renderer " << renderer;
        }
    }
}

TEST_F(GpuProgramFactoryTest, FactoryPicksTheBackEndByTypeAndReportsUnrecognisedTypes)
{
    dynamic_array<uint8_t> code;
    code.push_back(1);
    struct Case
    {
        GraphicsApiKind renderer;
        int type;
        bool made;
        // Separate from made, because a known type the renderer cannot run is refused silently and
        // only an unrecognised one logs.
        bool warned;
    };
    const Case cases[] = {
        {ApiKindGLES3, 3, true, false},  {ApiKindGLES2, 5, true, false},  {ApiKindDesktopGL, 3, true, false},
        {ApiKindGLES3, 4, false, false}, // not in the capability list
        {ApiKindMetal, 3, false, false}, {ApiKindGLES3, 23, false, false}, {ApiKindMetal, 24, true, false},
        {ApiKindMetal, 1, false, false}, {ApiKindMetal, 18, false, false}, {ApiKindMetal, 25, false, false},
        {ApiKindMetal, 0, false, true},  {ApiKindGLES3, 13, false, true},  {ApiKindGLES3, 30, false, true},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so a warning from an earlier case is not counted again.
        LogCapture log;
        std::unique_ptr<GpuProgram> program(CreateGpuProgramObject(c.renderer, c.type, code, nullptr));
        EXPECT_EQ(program != nullptr, c.made) << c.type << " on " << c.renderer;
        if (c.warned)
        {
            // Asserted, because the next checks index the first entry and need it to exist.
            ASSERT_EQ(log.Messages(), std::vector<std::string>{kUnrecognised});
            EXPECT_EQ(log.Entries()[0].mode, 0x200);
            EXPECT_EQ(log.Entries()[0].file, "");
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u) << c.type;
        }
    }
}

TEST_F(GpuProgramFactoryTest, EmptyMetalVertexProgramIsAUsableDummyWithTheRecordsBindings)
{
    GpuProgramInputBindings record;
    record.leading = 7;
    record.channels[3] = 2;
    dynamic_array<uint8_t> empty;
    std::unique_ptr<GpuProgram> dummy(CreateGpuProgramObject(ApiKindMetal, 23, empty, &record));
    ASSERT_NE(dummy, nullptr);
    EXPECT_NE(dynamic_cast<GpuProgramDummyMetal*>(dummy.get()), nullptr);
    EXPECT_TRUE(dummy->IsUsable());
    EXPECT_EQ(dummy->GetStageKind(), -1);
    EXPECT_EQ(dummy->GetInputBindings().leading, 7);
    EXPECT_EQ(dummy->GetInputBindings().channels[3], 2);
    EXPECT_TRUE(g_BackendRequests.empty());

    // A fragment program without code still goes to the back end; its failure gives no program.
    std::unique_ptr<GpuProgram> fragment(CreateGpuProgramObject(ApiKindMetal, 24, empty, &record));
    ASSERT_NE(fragment, nullptr);
    // FakeMetal ignores its bindings argument, so the 7 must have been set on the program after
    // the factory returned it.
    EXPECT_EQ(fragment->GetInputBindings().leading, 7);
    dynamic_array<uint8_t> failing;
    failing.push_back(0xEE);
    // The 0xEE byte makes the factory return null, and the record's bindings must not be applied
    // to that missing program.
    EXPECT_EQ(CreateGpuProgramObject(ApiKindMetal, 23, failing, &record), nullptr);
    // Only the fragment program and the failing vertex program reached the factory; the dummy left
    // no entry.
    EXPECT_EQ(g_BackendRequests, (std::vector<int>{24, 23}));
}
}
