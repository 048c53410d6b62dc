// Running a recorded stream against a pass context: the global kinds change it, kinds the build cannot run
// are told once and skipped, a corrupt stream stops at its unknown kind, and the context's flag comes back.
#include <gtest/gtest.h>

#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"
#include "Runtime/GfxDevice/GfxPluginBlit.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Support/Shaders/ComputeTestKernels.h"
#include "Tests/Support/Shaders/FakeDefaultTextures.h"

namespace
{
// Common base for the stream tests: one buffer and one context, made anew for each test. The
// buffer is named "Post" because the expected log lines quote the buffer's name, so a rename here
// breaks the message checks further down.
class CommandStreamRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The once-only log record is made at start-up.
        EnsureObjectSystemStarted();
        // Messages told once are remembered across runs and across tests of the same program.
        // Without this clear, a test that expects such a message would pass or fail depending on
        // which tests ran before it.
        ClearLogMessageOnceRecord();
        m_Buffer = RenderingCommandBuffer::Create(kMemRenderer);
        m_Buffer->SetName("Post");
        // A run sets this flag to true while it works, so false is the starting value that shows
        // whether it was given back. The test that skips the restore expects true at the end.
        m_Context.applyStencilState = false;
    }
    void TearDown() override { m_Buffer->Release(); }

    // Looks the name up among the float properties first, because GetFloat takes the position
    // found and not the name. A name that was never set gives -1, which is why no test records -1
    // as a value: the two cases could not be told apart.
    float FloatOf(int32_t name)
    {
        const int position = m_Context.properties.FindProperty(FastPropertyName{name}, kShaderPropFloat);
        return position >= 0 ? m_Context.properties.GetFloat(position) : -1.0f;
    }

    // Names made here must get real indices even after another test of the program cleaned the registry up.
    PropertyNameRegistryScope m_Names;
    // Create hands over one reference, and TearDown gives it back with Release rather than
    // DeleteObject. Derived fixtures must therefore call the base TearDown, or the buffer stays
    // alive.
    RenderingCommandBuffer* m_Buffer = nullptr;
    ShaderPassContext m_Context;
};

TEST_F(CommandStreamRunTest, AnEmptyBufferChangesNothing)
{
    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsRun + result.commandsSkipped, 0u);
    EXPECT_FALSE(m_Context.applyStencilState);
    EXPECT_EQ(log.Count(), 0u);
}

// The stream holds six commands: a float, a vector, two keywords, a float array and a last float.
// Keyword 3 is enabled by hand before the run, so finding it off shows that the disabling command
// ran, while keyword 9 starts off and must come on.
TEST_F(CommandStreamRunTest, GlobalKindsSetTheContextAndTheBufferRunsAgainUnchanged)
{
    m_Buffer->SetGlobalFloat(4, 0.5f);
    const float tint[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    m_Buffer->SetGlobalVector(6, tint);
    // Mirrors the recorded payload: a four-byte keyword index, one byte for on or off and three
    // bytes that fill it up to 8. The size passed to AppendCommand has to agree with it, since the
    // run steps from one command to the next by these sizes.
    struct
    {
        int32_t keyword;
        uint8_t enable;
        uint8_t padding[3];
    } keywordOn{9, 1, {}}, keywordOff{3, 0, {}};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalShaderKeyword, &keywordOn, 8));
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalShaderKeyword, &keywordOff, 8));
    const int32_t arrayCommand[5] = {8, 3, 0, 0, 0};
    float values[3] = {1.0f, 2.0f, 3.0f};
    std::vector<uint8_t> arrayPayload(8 + sizeof(values));
    // Just the first two numbers are copied: name 8 and count 3. The three floats follow directly,
    // so the payload is 8 + 12 = 20 bytes. The remaining zeros of arrayCommand never enter the
    // stream.
    std::memcpy(arrayPayload.data(), arrayCommand, 8);
    std::memcpy(arrayPayload.data() + 8, values, sizeof(values));
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalFloatArray, arrayPayload.data(), arrayPayload.size()));
    // Recorded after the array on purpose. It is found only if the run steps over exactly 8 + 3 *
    // 4 bytes; with any other step the next kind would be read from the middle of the array's
    // data.
    m_Buffer->SetGlobalFloat(5, 7.0f);
    m_Context.keywords.Enable(3);

    orvan::test::LogCapture log;
    // The second pass checks that running neither consumes nor rewrites the stream: the same six
    // commands must be counted again and nothing may be logged.
    for (int run = 0; run < 2; ++run)
    {
        const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
        EXPECT_EQ(result.commandsRun, 6u);
        EXPECT_EQ(result.commandsSkipped, 0u);
    }
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(FloatOf(4), 0.5f);
    EXPECT_EQ(FloatOf(5), 7.0f) << "the variable kind is stepped over by its count";
    const int vector = m_Context.properties.FindProperty(FastPropertyName{6}, kShaderPropVector);
    ASSERT_GE(vector, 0);
    EXPECT_EQ(m_Context.properties.GetVector(vector).z, 0.3f);
    // An array is filed under the float type like a single float, so the same lookup finds it. The
    // test checks its presence and not its three values.
    EXPECT_GE(m_Context.properties.FindProperty(FastPropertyName{8}, kShaderPropFloat), 0);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(9));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(3));
    EXPECT_FALSE(m_Context.applyStencilState) << "the flag the run sets is given back";
}

// This fixture installs no blit entry, so the Blit (type 21) is what gets skipped, while the
// dispatch and the float count as run. The message comes once for two runs, but the skip is
// counted in each: the second result still reports 1 skipped and 2 run.
TEST_F(CommandStreamRunTest, KindsNotRunYetAreToldOnceAndTheRestStillRuns)
{
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    m_Buffer->Blit(CommandTargetIdentifier{}, CommandTargetIdentifier{2, -1, 0}, 0, -1, scale, offset);
    // A dispatch of a compute shader that no longer exists runs and does nothing.
    const int32_t dispatch[7] = {11, 0, 1, 1, 1, 0, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::DispatchCompute, dispatch, sizeof(dispatch)));
    m_Buffer->SetGlobalFloat(2, 3.0f);
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    const CommandStreamRunResult again = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(again.commandsSkipped, 1u);
    EXPECT_EQ(again.commandsRun, 2u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Command buffer Post: command type 21 cannot be run by this build yet and is skipped."}));
    EXPECT_EQ(FloatOf(2), 3.0f);
}

// The compute kinds against a compute shader asset loaded over a device that records its compute slots.
class CommandStreamComputeTest : public CommandStreamRunTest
{
protected:
    // The order matters. The base starts the object system that CreateObject needs, and the
    // compute capability, the renderer kind and both device pointers are in place before the
    // shader awakes. The variant is filled for the same renderer kind as the device reports, and
    // the kernel count at the end confirms that it was taken.
    void SetUp() override
    {
        CommandStreamRunTest::SetUp();
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        GetGraphicsCaps().shaderCaps |= orvan::test::kComputeCap;
        m_Device.SetRenderer(ApiKindMetal);
        SetGfxDeviceInstance(&m_Device);
        SetBackendDevice(&m_Device);
        // Gives the default 2D texture a recognisable ID. A texture parameter that names no
        // texture must end up bound as 55, which the dispatch test looks for in the kernel's
        // bindings.
        m_Defaults.Set(kTexDim2D, 55);
        ComputeShaderVariant variant = orvan::test::FillComputeVariant(ApiKindMetal, 0);
        variant.kernels[0].textures.push_back(orvan::test::ComputeKernelResource("_Source", 4, kTexDim2D));
        m_Shader = CreateObject<ComputeShader>(kMemResource);
        m_Shader->SetName("Effects");
        m_Shader->GetVariants().push_back(std::move(variant));
        m_Shader->AwakeAfterLoad(kDidLoadFromDisk);
        ASSERT_EQ(m_Shader->GetKernelCount(), 1);
    }
    void TearDown() override
    {
        // Goes backwards through SetUp: the shader is cleaned up and deleted while its device is
        // still installed, then the device pointers and the capability bits go back, and the base
        // releases the buffer last.
        m_Shader->CleanupBeforeDestroy();
        DeleteObject(m_Shader);
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
        CommandStreamRunTest::TearDown();
    }
    static int32_t NameOf(const char* text) { return orvan::test::ComputeKernelName(text).index; }

    orvan::test::ComputeTestDevice m_Device;
    FakeDefaultTextures m_Defaults;
    ComputeShader* m_Shader = nullptr;
    uint32_t m_SavedCaps = 0;
};

TEST_F(CommandStreamComputeTest, ParametersReachTheAssetAndDispatchesRunDirectOrIndirect)
{
    const int32_t id = m_Shader->GetInstanceID();
    // The count is in bytes and covers what follows it: 4 for the single int32_t holding 5. The
    // run steps by it, so a count of elements would put the following commands out of place.
    struct
    {
        int32_t shader, name, count, value;
    } count{id, NameOf("_Count"), 4, 5};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetComputeValueParam, &count, sizeof(count)));
    // Shader instance, kernel 0, the property name and the buffer's ID, in that order. The 7 is
    // looked for below in the first output buffer of the same kernel.
    const int32_t buffer[4] = {id, 0, NameOf("Result"), 7};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetComputeBufferParam, buffer, sizeof(buffer)));
    // No texture instance and no target: the default texture, at mip 0 after the message.
    const int32_t texture[7] = {id, 0, NameOf("_Source"), 0, 0, -1, 3};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetComputeTextureParam, texture, sizeof(texture)));
    // Both dispatches use one payload shape: shader, kernel, three group counts, then an argument
    // buffer and its offset. The buffer decides the path: with 0 the counts 2, 3, 1 are used, and
    // with 9 the device gets buffer 9 at offset 16 and the zero counts play no part.
    const int32_t direct[7] = {id, 0, 2, 3, 1, 0, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::DispatchCompute, direct, sizeof(direct)));
    const int32_t indirect[7] = {id, 0, 0, 0, 0, 9, 16};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::DispatchCompute, indirect, sizeof(indirect)));

    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsRun, 5u);
    EXPECT_EQ(result.commandsSkipped, 0u);
    int32_t stored = 0;
    // The block is raw bytes, so the value is copied out rather than read through a cast pointer.
    // Byte 80 is where the test kernel's "_Count" lies.
    std::memcpy(&stored, m_Shader->GetConstantBlock() + 80, sizeof(stored));
    EXPECT_EQ(stored, 5);
    const ComputeKernelBindings* bindings = m_Shader->GetKernelBindings(0);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->outBuffers[0], 7u);
    EXPECT_EQ(bindings->textureIDs[0], 55u);
    EXPECT_EQ(m_Device.dispatches, (std::vector<std::vector<int>>{{2, 3, 1}}));
    EXPECT_EQ(m_Device.indirectDispatches, (std::vector<std::pair<ComputeBufferID, uint32_t>>{{9, 16}}));
    // Mip 3 does not exist on the default texture, which costs a message but not the command: it
    // still counts among the five run, and texture 55 is bound all the same.
    EXPECT_EQ(log.Messages(),
        (std::vector<std::string>{"Attempting to bind MIP 3 of Texture ID 55 as an UAV, but the texture only has 1 MIP levels!"}))
        << log.ConsoleText();
}

// AppendCommand checks the kind but not whether an array's count fits its bytes, which is how a
// broken stream can be built here. With count 0 the run steps over 8 of the 12 bytes and takes 77
// for a kind. The first float and the empty array were run by then, hence 2 commands; the float
// for name 2 is never reached and reads as -1.
TEST_F(CommandStreamRunTest, AnUnknownKindStopsTheRestAfterOneMessage)
{
    m_Buffer->SetGlobalFloat(1, 1.0f);
    // An array command whose count (0) is shorter than its bytes: the next kind read is the stray 77.
    const int32_t corrupt[3] = {8, 0, 77};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalFloatArray, corrupt, sizeof(corrupt)));
    m_Buffer->SetGlobalFloat(2, 2.0f);
    EXPECT_FALSE(m_Buffer->AppendCommand(static_cast<CommandKind>(50), corrupt, 4)) << "unknown kinds are never recorded";

    orvan::test::LogCapture log;
    // Each run has to stop and report it in its result, even though the message is written for the
    // first one alone. Callers can therefore rely on stoppedAtUnknownKind and not on the log.
    for (int run = 0; run < 2; ++run)
    {
        const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
        EXPECT_TRUE(result.stoppedAtUnknownKind);
        EXPECT_EQ(result.commandsRun, 2u);
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown RenderingCommandBuffer command: 77 (previous command: 30) in Post"});
    EXPECT_EQ(FloatOf(1), 1.0f);
    EXPECT_EQ(FloatOf(2), -1.0f);
    EXPECT_FALSE(m_Context.applyStencilState);
}
}

namespace
{
// One call of the blit entry as the run made it, after targets and material were resolved to
// pointers. The pointers are borrowed, the scale is reduced to its x, and the offset is not kept.
struct RecordedBlitCall
{
    Texture* source;
    RenderTexture* destination;
    Material* material;
    int32_t pass;
    float scaleX;
    uint32_t flags;
};
// Kept outside the fixture because the installed lambda captures nothing and so cannot reach a
// member. It outlives each test, which is why SetUp empties it.
std::vector<RecordedBlitCall> s_CommandBlitCalls;

class CommandStreamDeviceKindsTest : public CommandStreamRunTest
{
protected:
    void SetUp() override
    {
        CommandStreamRunTest::SetUp();
        s_CommandBlitCalls.clear();
        // The services are shared by the whole program. Setting an entry changes how later runs
        // behave, so each fixture that fills one must empty it again: tests that expect a blit to
        // be skipped depend on finding no entry.
        GetCommandExecutionServices().blit = [](ShaderPassContext&, Texture* source, RenderTexture* destination, Material* material, int32_t pass,
                                                 const Vector2f& scale, const Vector2f&, uint32_t flags) {
            s_CommandBlitCalls.push_back(RecordedBlitCall{source, destination, material, pass, scale.x, flags});
        };
    }
    void TearDown() override
    {
        GetCommandExecutionServices() = CommandExecutionServices{};
        CommandStreamRunTest::TearDown();
    }
    // Records a blit with no material and pass -1. The scale is 2 and not 1, so that the scale
    // seen at the entry can be recognised as the recorded one.
    void RecordBlit(const CommandTargetIdentifier& source, const CommandTargetIdentifier& destination)
    {
        const float scale[2] = {2, 2};
        const float offset[2] = {0, 0};
        m_Buffer->Blit(source, destination, 0, -1, scale, offset);
    }
};

// Having no texture and not being found are different results. The camera target (type 2) without
// a camera texture, and an unused type without an object, both resolve to null and the blit goes
// ahead. A temporary nobody obtained or a built-in target the camera lacks stops that command and
// is told once.
TEST_F(CommandStreamDeviceKindsTest, BlitsResolveTheirTargetsAndMissingOnesAreToldOnce)
{
    FastPropertyName grab;
    InitFastPropertyName(grab, "_CommandRunGrab");
    // The camera target into an object-less target, then from a temporary never obtained, then into a
    // built-in target the camera does not have.
    RecordBlit(CommandTargetIdentifier{2, -1, 0}, CommandTargetIdentifier{kUnusedTargetType, -1, 0});
    RecordBlit(CommandTargetIdentifier{-4, grab.index, 0}, CommandTargetIdentifier{2, -1, 0});
    RecordBlit(CommandTargetIdentifier{2, -1, 0}, CommandTargetIdentifier{5, -1, 0});
    // Releasing a name that was never obtained is accepted silently: the expected log holds three
    // lines, and none of them is about this command.
    m_Buffer->ReleaseTemporaryRT(grab.index);
    // One target through the single-target kind: list index 0 (no object), type 6, name -1, mip, face, slice.
    const int32_t single[7] = {0, 6, -1, 0, -1, 0, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRenderTarget, single, sizeof(single)));

    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    // Three blits are recorded and two runs made, so 2 calls means one per run. This is an
    // assertion that ends the test, because the lines below index the list.
    ASSERT_EQ(s_CommandBlitCalls.size(), 2u) << "only the first blit of each run has both targets";
    EXPECT_EQ(s_CommandBlitCalls[0].source, nullptr) << "the camera renders to the back buffer";
    EXPECT_EQ(s_CommandBlitCalls[0].destination, nullptr);
    EXPECT_EQ(s_CommandBlitCalls[0].material, nullptr);
    EXPECT_EQ(s_CommandBlitCalls[0].scaleX, 2.0f) << "without a material the recorded scale is used";
    EXPECT_EQ(s_CommandBlitCalls[0].flags, 1u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "CommandBuffer: temporary render texture _CommandRunGrab not found while executing Post (Blit source)",
                                  "CommandBuffer: built-in render texture type 5 not found while executing Post (Blit destination)",
                                  "CommandBuffer: built-in render texture type 6 not found while executing Post (SetRenderTarget)",
                              }));
}

TEST_F(CommandStreamDeviceKindsTest, WithoutTheBlitEntryABlitIsToldOnceAsNotRun)
{
    GetCommandExecutionServices().blit = nullptr;
    RecordBlit(CommandTargetIdentifier{2, -1, 0}, CommandTargetIdentifier{2, -1, 0});
    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsSkipped, 1u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Command buffer Post: command type 21 cannot be run by this build yet and is skipped."});
}
}

namespace
{
// Temporaries from the engine's pool, on a device that can render the default format.
class CommandStreamTemporariesTest : public CommandStreamDeviceKindsTest
{
protected:
    // Puts a real temporary pool behind the run. The format's old usage bits are saved before the
    // render bit is added, and the manager is installed after device and capabilities are ready.
    // The previous device pointer is remembered and put back later, instead of being reset to
    // null.
    void SetUp() override
    {
        CommandStreamDeviceKindsTest::SetUp();
        m_PreviousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        m_Format = GetGraphicsFormatForRenderTextureFormat(0, false);
        m_SavedUsage = caps.formatUsage[m_Format];
        m_SavedNpot = caps.npotRenderTextureSupport;
        caps.npotRenderTextureSupport = 1;
        caps.formatUsage[m_Format] |= 1u << kUsageRender;
        SetRenderBufferManager(&m_Manager);
        InitFastPropertyName(m_Shared, "_CommandRunShared");
        m_Reader = RenderingCommandBuffer::Create(kMemRenderer);
        m_Reader->SetName("Reader");
    }
    void TearDown() override
    {
        m_Reader->Release();
        // The manager is taken out of global reach before it is cleaned up, and Cleanup runs while
        // the recording device is still installed, since the pool's textures were made on that
        // device. Only then do the capabilities and the previous device return.
        SetRenderBufferManager(nullptr);
        m_Manager.Cleanup();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.formatUsage[m_Format] = m_SavedUsage;
        caps.npotRenderTextureSupport = m_SavedNpot;
        SetGfxDeviceInstance(m_PreviousDevice);
        CommandStreamDeviceKindsTest::TearDown();
    }
    orvan::test::RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    RenderBufferManager m_Manager;
    GraphicsFormat m_Format{};
    uint32_t m_SavedUsage = 0;
    int32_t m_SavedNpot = 0;
    FastPropertyName m_Shared;
    RenderingCommandBuffer* m_Reader = nullptr;
};

TEST_F(CommandStreamTemporariesTest, AHandedInListKeepsTheTemporariesForTheNextBufferAndItsOwner)
{
    // One buffer obtains a temporary and keeps it; the next blits from it into the camera target.
    m_Buffer->GetTemporaryRT(TemporaryTargetRequest{m_Shared.index, 32, 16, 0, 1, 0, 0, 1, false, 0, false});
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    m_Reader->Blit(CommandTargetIdentifier{-4, m_Shared.index, 0}, CommandTargetIdentifier{2, -1, 0}, 0, -1, scale, offset);
    struct Case
    {
        bool handedIn;
        size_t inUseBetween;
        size_t blits;
    };
    // With a list the temporary survives the first buffer: one texture is in use between the runs
    // and the reader's blit finds it. Without one the first run gives the temporary back at its
    // end, so 0 are in use, the reader finds nothing and no blit is made.
    const Case cases[] = {{true, 1, 1}, {false, 0, 0}};
    for (const Case& c : cases)
    {
        // Both records outlive one pass of the loop. Clearing them here keeps each case's message
        // and blit count its own, whatever order the cases stand in.
        ClearLogMessageOnceRecord();
        s_CommandBlitCalls.clear();
        CommandTemporaryTargets list(kMemTempAlloc);
        CommandTemporaryTargets* handed = c.handedIn ? &list : nullptr;
        orvan::test::LogCapture log;
        // The last argument carries the temporaries from run to run. A null pointer makes the run
        // keep its own and release them when it ends.
        ExecuteCommandStream(*m_Buffer, m_Context, CommandStreamCamera{}, kGraphicsCommandQueue, nullptr, false, handed);
        EXPECT_EQ(m_Manager.GetInUseTextureCount(), c.inUseBetween) << c.handedIn;
        ExecuteCommandStream(*m_Reader, m_Context, CommandStreamCamera{}, kGraphicsCommandQueue, nullptr, false, handed);
        ASSERT_EQ(s_CommandBlitCalls.size(), c.blits) << c.handedIn;
        if (c.handedIn)
        {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].nameID, m_Shared.index);
            EXPECT_EQ(s_CommandBlitCalls[0].source, list[0].texture) << "the first buffer's temporary";
            EXPECT_EQ(m_Manager.GetInUseTextureCount(), 1u) << "the list's owner gives it back";
            EXPECT_EQ(log.Count(), 0u);
            // The run leaves temporaries of a handed-in list to the list's owner, which is this
            // test. If it were not released, the second case would still find a texture in use
            // where it expects 0.
            m_Manager.ReleaseTemporary(list[0].texture);
        }
        else
        {
            EXPECT_EQ(log.Messages(),
                std::vector<std::string>{"CommandBuffer: temporary render texture _CommandRunShared not found while executing Reader (Blit source)"});
        }
    }
}

std::vector<std::string> s_CommandReadbacks;

TEST_F(CommandStreamRunTest, ReadbacksGoToTheReadbackEntriesWithTheirCallbacksOrAreToldOnceWithout)
{
    // Made-up addresses: nothing in the test may read through them. They are recorded, passed on
    // and printed as numbers, 0x1000 as 4096 and 0x2000 as 8192.
    const auto* computeBuffer = reinterpret_cast<const ComputeBuffer*>(uintptr_t(0x1000));
    const auto* texture = reinterpret_cast<const Texture*>(uintptr_t(0x2000));
    int callback = 0;
    m_Buffer->RequestAsyncReadback(computeBuffer, 64, 16, &callback);
    // The numbers differ so that a mixed-up axis shows. After mip 1 each axis gives its start and
    // then its size: x 2 width 3, y 4 height 5, z 6 depth 7, then format 4. The entry prints
    // starts and sizes apart, as "2,4,6 3x5x7 4".
    m_Buffer->RequestAsyncReadback(texture, 1, 2, 3, 4, 5, 6, 7, 4, &callback);
    {
        orvan::test::LogCapture log;
        // With neither readback entry set both kinds, 48 and 49, are skipped. The same buffer is
        // run again below with the entries in place, which shows that a skipped command stays in
        // the stream.
        EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsSkipped, 2u);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Command buffer Post: command type 48 cannot be run by this build yet and is skipped.",
                                      "Command buffer Post: command type 49 cannot be run by this build yet and is skipped."}));
    }
    s_CommandReadbacks.clear();
    CommandExecutionServices& services = GetCommandExecutionServices();
    services.requestBufferReadback = [](const ComputeBuffer* buffer, uint32_t size, uint32_t offset, void* done) {
        s_CommandReadbacks.push_back("buffer " + std::to_string(uintptr_t(buffer)) + " " + std::to_string(size) + " " + std::to_string(offset) +
            (done != nullptr ? " callback" : ""));
    };
    services.requestTextureReadback = [](const Texture* source, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                                          int32_t format, void* done) {
        s_CommandReadbacks.push_back("texture " + std::to_string(uintptr_t(source)) + " " + std::to_string(mip) + " " + std::to_string(x) + "," +
            std::to_string(y) + "," + std::to_string(z) + " " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) + " " +
            std::to_string(format) + (done != nullptr ? " callback" : ""));
    };
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsRun, 2u);
    EXPECT_EQ(s_CommandReadbacks, (std::vector<std::string>{"buffer 4096 64 16 callback", "texture 8192 1 2,4,6 3x5x7 4 callback"}));
    // This test uses the base fixture, whose TearDown does not touch the services. The name is a
    // reference to the shared record, so the assignment empties the entries for the tests that
    // follow.
    services = CommandExecutionServices{};
}

// The type number of a built-in target is also its index in the camera's list: types 3 and 4 find
// the textures set there. Type 19 has none, so the second blit is dropped for its destination
// although its source was found.
TEST_F(CommandStreamDeviceKindsTest, BuiltInTargetsOtherThanTheCameraTargetAreTheCamerasWhenItHasThem)
{
    RenderTexture* depth = CreateObject<RenderTexture>();
    RenderTexture* normals = CreateObject<RenderTexture>();
    RecordBlit(CommandTargetIdentifier{3, -1, 0}, CommandTargetIdentifier{4, -1, 0});
    RecordBlit(CommandTargetIdentifier{3, -1, 0}, CommandTargetIdentifier{19, -1, 0});
    CommandStreamCamera camera;
    camera.builtins[3] = depth;
    camera.builtins[4] = normals;
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context, camera);
    ASSERT_EQ(s_CommandBlitCalls.size(), 1u);
    EXPECT_EQ(s_CommandBlitCalls[0].source, depth);
    EXPECT_EQ(s_CommandBlitCalls[0].destination, normals);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"CommandBuffer: built-in render texture type 19 not found while executing Post (Blit destination)"});
    DeleteObject(depth);
    DeleteObject(normals);
}
}

namespace
{
class CommandStreamDeviceStateTest : public CommandStreamRunTest
{
protected:
    void SetUp() override
    {
        CommandStreamRunTest::SetUp();
        SetGfxDeviceInstance(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDeviceInstance(nullptr);
        CommandStreamRunTest::TearDown();
    }
    // Picks the calls that begin with one of the prefixes, in the order the device received them
    // and not in the order of the prefixes. "Load" thus covers LoadProjectionMatrix,
    // LoadViewMatrix and LoadWorldMatrix. A call that fits two prefixes would be listed twice, so
    // they must not overlap.
    std::vector<std::string> CallsNamed(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> picked;
        for (const std::string& call : m_Device.Calls())
            for (const char* prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                    picked.push_back(call);
        return picked;
    }
    orvan::test::RecordingGfxDevice m_Device;
};

// A run with commands ends by loading the matrices again, as the next test shows. With an empty
// stream there must be no device call at all, not even that restore.
TEST_F(CommandStreamDeviceStateTest, AnEmptyBufferRestoresNothing)
{
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(m_Device.Calls(), std::vector<std::string>{});
}

TEST_F(CommandStreamDeviceStateTest, ScissorDepthBiasAndCullingRunAndTheScissorIsPutBack)
{
    const float scissor[4] = {2, 3, 40, 50};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::EnableScissorRect, scissor, sizeof(scissor)));
    const float bias[2] = {1.5f, 2.0f};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalDepthBias, bias, sizeof(bias)));
    const uint8_t invert = 1;
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetInvertCulling, &invert, 1));
    // Made before the run so that there is a state to return to. The stream sets 1.5 and 2, and
    // the query at the end has to find 0.25 and 0.5 again.
    m_Device.SetDepthBiasOffset(0.25f, 0.5f);
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsRun, 3u);
    EXPECT_EQ(result.commandsSkipped, 0u);
    // The scissor was off before the run, so it is switched off again; the matrices are set back.
    EXPECT_EQ(CallsNamed({"EnableScissorRect", "DisableScissorTest", "SetInvertCulling", "Load"}),
        (std::vector<std::string>{"EnableScissorRect(2,3,40,50)", "SetInvertCulling(true)", "DisableScissorTest()", "LoadProjectionMatrix()",
            "LoadViewMatrix()", "LoadWorldMatrix()"}));
    float restoredBias = 0.0f, restoredSlope = 0.0f;
    m_Device.QueryDepthBiasOffset(restoredBias, restoredSlope);
    EXPECT_EQ(restoredBias, 0.25f);
    EXPECT_EQ(restoredSlope, 0.5f);
}

// The counterpart of the test above: with the restore skipped, the scissor is not switched off, no
// matrix is loaded, the bias stays at the stream's 1.5 and 2, and applyStencilState keeps the true
// that the run gave it. A caller who asks for this has to clean up for itself.
TEST_F(CommandStreamDeviceStateTest, SkippingTheRestoreLeavesTheDeviceAndTheFlagAsTheCommandsLeftThem)
{
    const float scissor[4] = {2, 3, 40, 50};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::EnableScissorRect, scissor, sizeof(scissor)));
    const float bias[2] = {1.5f, 2.0f};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalDepthBias, bias, sizeof(bias)));
    m_Device.SetDepthBiasOffset(0.25f, 0.5f);
    m_Device.ClearCalls();
    ExecuteCommandStream(*m_Buffer, m_Context, CommandStreamCamera{}, kGraphicsCommandQueue, nullptr, true);
    EXPECT_EQ(CallsNamed({"EnableScissorRect", "DisableScissorTest", "Load"}), std::vector<std::string>{"EnableScissorRect(2,3,40,50)"});
    float leftBias = 0.0f, leftSlope = 0.0f;
    m_Device.QueryDepthBiasOffset(leftBias, leftSlope);
    EXPECT_EQ(leftBias, 1.5f);
    EXPECT_EQ(leftSlope, 2.0f);
    EXPECT_TRUE(m_Context.applyStencilState);
}

// The count of 0 makes the run read 90 as a kind and stop, with the scissor still on. The recorded
// disable lies behind that point, so the one DisableScissorTest in the list comes from the
// restore, which has to happen on this way out as well.
TEST_F(CommandStreamDeviceStateTest, AStreamStoppedByAnUnknownKindStillPutsTheDeviceBack)
{
    const float scissor[4] = {0, 0, 8, 8};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::EnableScissorRect, scissor, sizeof(scissor)));
    const int32_t corrupt[3] = {8, 0, 90};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetGlobalFloatArray, corrupt, sizeof(corrupt)));
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::DisableScissorRect, nullptr, 0));
    orvan::test::LogCapture log;
    EXPECT_TRUE(ExecuteCommandStream(*m_Buffer, m_Context).stoppedAtUnknownKind);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(CallsNamed({"EnableScissorRect", "DisableScissorTest", "LoadWorldMatrix"}),
        (std::vector<std::string>{"EnableScissorRect(0,0,8,8)", "DisableScissorTest()", "LoadWorldMatrix()"}))
        << "the disable after the unknown kind never ran; the restore did";
}

// The material has no passes. Pass 0 is then out of range and is told once over two runs, whereas
// -1 asks for every pass there is, which here means no draw and no message.
TEST_F(CommandStreamDeviceStateTest, DrawMeshRefusesAPassTheMaterialDoesNotHaveOnce)
{
    Mesh* mesh = CreateObject<Mesh>();
    Material* material = CreateObject<Material>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetPassCount(), 0);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Buffer->DrawMesh(identity, mesh->GetInstanceID(), material->GetInstanceID(), 0, 0, nullptr);
    m_Buffer->DrawMesh(identity, mesh->GetInstanceID(), material->GetInstanceID(), 0, -1, nullptr);
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"RenderingCommandBuffer: invalid pass index 0 in DrawMesh"});
    EXPECT_EQ(CallsNamed({"DrawGeometry", "SetShaders"}), std::vector<std::string>{}) << "every pass of none draws nothing";
    DeleteObject(mesh);
    DeleteObject(material);
}
}

namespace
{
// Procedural kinds with a one-pass material on the recording device the shader scope installs.
class CommandStreamProceduralTest : public ::testing::Test
{
protected:
    // The shader scope is a member, so the device it installs is there before this body runs. The
    // shared pass context is created before the material. The capability bits are saved before
    // they are changed, because the error test clears one of them again.
    CommandStreamProceduralTest()
    {
        CreateSharedPassContext();
        ClearLogMessageOnceRecord();
        m_Material = CreateMaterialForShader(m_Shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Procedural", false)), 0);
        m_Buffer = RenderingCommandBuffer::Create(kMemRenderer);
        m_Buffer->SetName("Procedural");
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        m_SavedQuads = GetGraphicsCaps().hasQuadTopology;
        GetGraphicsCaps().shaderCaps |= (1u << 11) | (1u << 14);
        // Without native quads the device must be given triangles through an index buffer. The
        // indexed draw with 6 indices, expected below for a quad list, depends on this setting.
        GetGraphicsCaps().hasQuadTopology = false;
    }
    // Everything here needs the recording device, and it is still installed because members are
    // destroyed after this body. Work that calls Device() must not move to a point after the scope
    // is gone.
    ~CommandStreamProceduralTest() override
    {
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
        GetGraphicsCaps().hasQuadTopology = m_SavedQuads;
        // The quad indices the draws asked the device for.
        Device().ReleaseSharedGeometry();
        m_Buffer->Release();
        DeleteObject(m_Material);
        DestroySharedPassContext();
    }
    // The cast is unchecked. It holds as long as the device installed is the recording one from
    // the shader scope, so a test of this fixture must not install another kind.
    orvan::test::RecordingGfxDevice& Device() { return *static_cast<orvan::test::RecordingGfxDevice*>(GetGfxDeviceInstancePointer()); }
    std::vector<std::string> DrawAndMatrixCalls()
    {
        std::vector<std::string> picked;
        for (const std::string& call : Device().Calls())
            if (call.rfind("Draw", 0) == 0 || call.rfind("LoadWorldMatrix", 0) == 0 || call.rfind("SetMirroredTransform", 0) == 0)
                picked.push_back(call);
        return picked;
    }

    orvan::test::MaterialShaderScope m_Shaders;
    Material* m_Material = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
    ShaderPassContext m_Context;
    uint32_t m_SavedCaps = 0;
    bool m_SavedQuads = false;
};

// A uniform scale of 2 with the translation 5, 6, 7 in the last four numbers. Its determinant is
// positive, so the draws are expected with SetMirroredTransform(false).
const float kProceduralMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};

TEST_F(CommandStreamProceduralTest, ProceduralKindsRecordTheirPayloadAndDrawEachPassAtTheirMatrix)
{
    m_Buffer->DrawProcedural(kProceduralMatrix, m_Material->GetInstanceID(), -1, kPrimitiveQuads, 7, 1, nullptr);
    m_Buffer->DrawProceduralIndirect(kProceduralMatrix, m_Material->GetInstanceID(), 0, kPrimitiveTriangles, 9, 32, nullptr);
    // Kind 2 at 0 and its 88 bytes, then kind 3.
    ASSERT_EQ(m_Buffer->Stream().Size(), 2u * 92u);
    DrawProceduralPayload recorded;
    // Each command is a 4-byte kind and an 88-byte payload, 92 in all, so the second payload
    // starts at 92 + 4 = 96. It is copied out because it lies inside a byte stream. Its material
    // index is 1 although both draws use the same material: each command adds its own list entry.
    std::memcpy(&recorded, m_Buffer->Stream().Data() + 92 + 4, sizeof(recorded));
    EXPECT_EQ(recorded.materialIndex, 1);
    EXPECT_EQ(recorded.topology, int32_t(kPrimitiveTriangles));
    EXPECT_EQ(recorded.vertexCountOrBuffer, 9);
    EXPECT_EQ(recorded.instanceCountOrOffset, 32);
    EXPECT_EQ(recorded.sheetIndex, -1);

    Device().ClearCalls();
    orvan::test::LogCapture log;
    // Done ahead of the count so that building the properties does not happen inside the run and
    // disturb the comparison. The two counts then differ only if the run kept a reference.
    m_Material->BuildPropertiesIfNeeded();
    const int referencesBefore = m_Material->GetSharedMaterialData()->GetRefCount();
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsRun, 2u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(m_Material->GetSharedMaterialData()->GetRefCount(), referencesBefore) << "the run's hold on the material's data is given back";
    // Each draw at the recorded matrix with transform type 1 (not mirrored); the run's world matrix comes back last.
    EXPECT_EQ(DrawAndMatrixCalls(), (std::vector<std::string>{"LoadWorldMatrix()", "SetMirroredTransform(false)",
                                        "DrawIndexedWithoutVertices(0,2,6,1,0)", "LoadWorldMatrix()", "SetMirroredTransform(false)",
                                        "DrawWithoutVerticesIndirect(0,9,32)", "LoadWorldMatrix()"}));
}

// With one pass the valid index is 0, so 1 and 4 are both refused, each with a message naming its
// own kind. A material that resolves to none is passed over without a word, and none of the three
// may reach the device as a draw.
TEST_F(CommandStreamProceduralTest, AMissingPassIsToldOnceByKindAndAMissingMaterialDrawsNothing)
{
    m_Buffer->DrawProcedural(kProceduralMatrix, m_Material->GetInstanceID(), 1, kPrimitiveTriangles, 3, 1, nullptr);
    m_Buffer->DrawProceduralIndirect(kProceduralMatrix, m_Material->GetInstanceID(), 4, kPrimitiveTriangles, 9, 0, nullptr);
    m_Buffer->DrawProcedural(kProceduralMatrix, 0, -1, kPrimitiveTriangles, 3, 1, nullptr);
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"RenderingCommandBuffer: invalid pass index 1 in DrawProcedural",
                                  "RenderingCommandBuffer: invalid pass index 4 in DrawProceduralIndirect"}));
    for (const std::string& call : Device().Calls())
        EXPECT_NE(call.rfind("Draw", 0), 0u) << call;
}

// Clearing bit 11 takes away what a draw with more than one instance needs, and 4 are asked for.
// This error does not go through the told-once record: two runs give two messages. The fixture's
// destructor puts the bits back.
TEST_F(CommandStreamProceduralTest, ProceduralErrorsArePostedAtEveryRun)
{
    GetGraphicsCaps().shaderCaps &= ~(1u << 11);
    m_Buffer->DrawProcedural(kProceduralMatrix, m_Material->GetInstanceID(), 0, kPrimitiveTriangles, 3, 4, nullptr);
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kInstancedProceduralUnsupported, kInstancedProceduralUnsupported}));
}
}

namespace
{
// Serves both entries. A copy stores eleven numbers: element and mip of the source, element and
// mip of the destination, the six of the region, and the variant last. A conversion stores two,
// the source and destination elements.
struct RecordedCopyCall
{
    Texture* source;
    Texture* destination;
    std::vector<int32_t> arguments;
};
std::vector<RecordedCopyCall> s_CommandCopyCalls;

class CommandStreamCopyTest : public CommandStreamRunTest
{
protected:
    void SetUp() override
    {
        CommandStreamRunTest::SetUp();
        s_CommandCopyCalls.clear();
        GetCommandExecutionServices().copyTexture = [](Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination,
                                                        int32_t destinationElement, int32_t destinationMip, const int32_t region[6], int32_t variant) {
            s_CommandCopyCalls.push_back(RecordedCopyCall{source, destination,
                {sourceElement, sourceMip, destinationElement, destinationMip, region[0], region[1], region[2], region[3], region[4], region[5], variant}});
        };
        GetCommandExecutionServices().convertTexture = [](Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement) {
            s_CommandCopyCalls.push_back(RecordedCopyCall{source, destination, {sourceElement, destinationElement}});
        };
    }
    void TearDown() override
    {
        GetCommandExecutionServices() = CommandExecutionServices{};
        CommandStreamRunTest::TearDown();
    }
};

// Commands hold instance IDs, and pointers appear only at the run, where the entries are given the
// objects. The second copy names the camera target instead of an object, so it reaches the texture
// set as the camera's target.
TEST_F(CommandStreamCopyTest, CopiesAndConversionsReachTheirEntryWithTheObjectsResolvedAtTheRun)
{
    RenderTexture* source = CreateObject<RenderTexture>();
    RenderTexture* destination = CreateObject<RenderTexture>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    const int32_t region[6] = {1, 2, 3, 4, 5, 6};
    m_Buffer->CopyTexture(CommandTargetIdentifier{kUnusedTargetType, -1, source->GetInstanceID()}, 0, 0,
        CommandTargetIdentifier{kUnusedTargetType, -1, destination->GetInstanceID()}, 0, 0, nullptr, 1);
    m_Buffer->CopyTexture(CommandTargetIdentifier{kUnusedTargetType, -1, source->GetInstanceID()}, 3, 1,
        CommandTargetIdentifier{2, -1, 0}, 2, 0, region, 4);
    m_Buffer->ConvertTexture(source->GetInstanceID(), 4, destination->GetInstanceID(), 0);
    // Three commands with two textures each give 6 entries. Nothing is shared, although the source
    // appears in all three, and the camera target takes an entry too although it names no object.
    EXPECT_EQ(m_Buffer->TextureIDs().size(), 6u);

    orvan::test::LogCapture log;
    CommandStreamCamera camera;
    camera.target = destination;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context, camera);
    EXPECT_EQ(result.commandsRun, 3u);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(s_CommandCopyCalls.size(), 3u);
    EXPECT_EQ(s_CommandCopyCalls[0].source, source);
    EXPECT_EQ(s_CommandCopyCalls[0].destination, destination);
    EXPECT_EQ(s_CommandCopyCalls[0].arguments.back(), 1);
    EXPECT_EQ(s_CommandCopyCalls[1].destination, destination) << "built-in target 2 is the camera's target";
    EXPECT_EQ(s_CommandCopyCalls[1].arguments, (std::vector<int32_t>{3, 1, 2, 0, 1, 2, 3, 4, 5, 6, 4}));
    EXPECT_EQ(s_CommandCopyCalls[2].source, source);
    EXPECT_EQ(s_CommandCopyCalls[2].arguments, (std::vector<int32_t>{4, 0}));

    // Destroyed objects resolve to none at the next run; a copy into a built-in target the camera lacks is told once.
    DeleteObject(source);
    // Empties the buffer, which would otherwise still hold the three earlier commands. The next
    // runs pass no camera, so built-in target 7 cannot be found and the copy entry must not be
    // called.
    m_Buffer->Clear();
    m_Buffer->CopyTexture(CommandTargetIdentifier{kUnusedTargetType, -1, destination->GetInstanceID()}, 0, 0, CommandTargetIdentifier{7, -1, 0},
        0, 0, nullptr, 1);
    s_CommandCopyCalls.clear();
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_TRUE(s_CommandCopyCalls.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"CommandBuffer: built-in render texture type 7 not found while executing Post (Copy destination)"});
    DeleteObject(destination);
}

TEST_F(CommandStreamCopyTest, WithoutTheirEntriesCopiesAreToldOnceAsNotRun)
{
    GetCommandExecutionServices() = CommandExecutionServices{};
    m_Buffer->CopyTexture(CommandTargetIdentifier{}, 0, 0, CommandTargetIdentifier{}, 0, 0, nullptr, 1);
    m_Buffer->ConvertTexture(0, 0, 0, 0);
    orvan::test::LogCapture log;
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsSkipped, 2u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Command buffer Post: command type 19 cannot be run by this build yet and is skipped.",
                                  "Command buffer Post: command type 20 cannot be run by this build yet and is skipped."}));
}
}

namespace
{
struct PluginCallRecord
{
    int32_t eventID;
    void* data;
    int32_t samplingMode;
    int32_t filterMode;
};
std::vector<PluginCallRecord> s_CommandPluginCalls;
// A plug-in event receives just its number, so the texture it looks at has to be reachable from
// here. It must be set before a stream with RecordCommandPluginEvent is run, because the event
// reads through it without a check.
RenderTexture* s_CommandWatchedShadowMap = nullptr;

// A plug-in event sees the shadow map's sampling as the run has set it.
void RecordCommandPluginEvent(int eventID)
{
    s_CommandPluginCalls.push_back(PluginCallRecord{eventID, nullptr, s_CommandWatchedShadowMap->GetShadowSamplingMode(),
        s_CommandWatchedShadowMap->GetSettings().m_FilterMode});
}
void RecordCommandPluginEventWithData(int eventID, void* data)
{
    // This event does not look at the texture and writes -1 for both modes, which keeps its record
    // distinguishable from one that did.
    s_CommandPluginCalls.push_back(PluginCallRecord{eventID, data, -1, -1});
}

class CommandStreamTextureKindsTest : public CommandStreamDeviceStateTest
{
protected:
    void SetUp() override
    {
        CommandStreamDeviceStateTest::SetUp();
        s_CommandPluginCalls.clear();
        // Plain colour textures can be made on the recording device.
        const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(0, false);
        m_SavedUsage = GetGraphicsCaps().formatUsage[format];
        GetGraphicsCaps().formatUsage[format] |= 1u << kUsageRender;
    }
    // Describes an 8 by 8 texture but does not create its surfaces; tests that need those call
    // Create themselves. The fixture keeps the pointer and deletes the texture in TearDown, so a
    // test must not delete it.
    RenderTexture* NewRenderTexture(int32_t colorFormat)
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        RenderTextureDesc desc = texture->GetDesc();
        desc.width = desc.height = 8;
        desc.colorFormat = colorFormat;
        texture->SetRenderTextureDesc(desc);
        m_Textures.push_back(texture);
        return texture;
    }
    void TearDown() override
    {
        // The textures go before the base TearDown, which removes the device they were made on.
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        GetGraphicsCaps().formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] = m_SavedUsage;
        CommandStreamDeviceStateTest::TearDown();
    }
    std::vector<RenderTexture*> m_Textures;
    uint32_t m_SavedUsage = 0;
};

// The change of sampling is a loan for the length of the run. The filter goes from 1 to 0 and the
// sampling mode from 0 to 1, the event in the middle sees both changed, and afterwards both have
// their old values. The colour texture gets the same command and its filter must still be 1.
TEST_F(CommandStreamTextureKindsTest, AShadowMapsSamplingHoldsForTheRunAndPluginEventsRunBetweenThePluginBrackets)
{
    RenderTexture* shadowMap = NewRenderTexture(kRTFormatShadowMap);
    RenderTexture* colour = NewRenderTexture(0);
    s_CommandWatchedShadowMap = shadowMap;
    // The shadow map changes; a colour texture is left alone.
    m_Buffer->SetShadowSamplingMode(CommandTargetIdentifier{kUnusedTargetType, -1, shadowMap->GetInstanceID()}, 1);
    m_Buffer->SetShadowSamplingMode(CommandTargetIdentifier{kUnusedTargetType, -1, colour->GetInstanceID()}, 1);
    struct
    {
        PluginRenderEventFunc callback;
        int32_t eventID;
        int32_t padding;
    } callback{&RecordCommandPluginEvent, 12, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::IssuePluginCallback, &callback, sizeof(callback)));
    int marker = 0;
    // The padding keeps the data pointer aligned after the 4-byte event number. The address of
    // marker serves as the data, so the test can tell that this very pointer arrived.
    struct
    {
        PluginEventWithDataFunc callback;
        int32_t eventID;
        int32_t padding;
        void* data;
    } withData{&RecordCommandPluginEventWithData, 13, 0, &marker};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::IssuePluginEventAndData, &withData, sizeof(withData)));

    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsSkipped, 0u);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(s_CommandPluginCalls.size(), 2u);
    EXPECT_EQ(s_CommandPluginCalls[0].eventID, 12);
    EXPECT_EQ(s_CommandPluginCalls[0].samplingMode, 1) << "comparison sampling during the run";
    EXPECT_EQ(s_CommandPluginCalls[0].filterMode, 0) << "by point";
    EXPECT_EQ(s_CommandPluginCalls[1].eventID, 13);
    EXPECT_EQ(s_CommandPluginCalls[1].data, &marker);
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 0) << "given back at the end";
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(colour->GetSettings().m_FilterMode, 1) << "only shadow maps change";
    // Two events in a row share one pair of calls: the device is prepared once and recovered once,
    // not once per event.
    EXPECT_EQ(CallsNamed({"PrepareForNativePlugin", "RecoverFromNativePlugin"}),
        (std::vector<std::string>{"PrepareForNativePlugin()", "RecoverFromNativePlugin()"}));
}

// Commands that achieve nothing still count as run. The texture without surfaces costs a message,
// the resolve of instance 0 is passed over silently, and only the pair of created textures
// produces a resolve on the device.
TEST_F(CommandStreamTextureKindsTest, MipsAndResolvesReachTheRenderTextureOfTheRecordedInstance)
{
    RenderTexture* uncreated = NewRenderTexture(0);
    RenderTexture* source = NewRenderTexture(0);
    RenderTexture* target = NewRenderTexture(0);
    ASSERT_TRUE(source->Create());
    ASSERT_TRUE(target->Create());
    const int32_t mips = uncreated->GetInstanceID();
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::GenerateMips, &mips, sizeof(mips)));
    const int32_t resolve[2] = {source->GetInstanceID(), target->GetInstanceID()};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::ResolveAntiAliasedSurface, resolve, sizeof(resolve)));
    const int32_t missing[2] = {0, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::ResolveAntiAliasedSurface, missing, sizeof(missing)));
    m_Device.ClearCalls();
    orvan::test::LogCapture log;
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsRun, 3u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface."});
    EXPECT_EQ(CallsNamed({"ResolveColorTarget"}), std::vector<std::string>{"ResolveColorTarget()"});
}
}

namespace
{
class CameraEventBuffersTest : public CommandStreamDeviceStateTest
{
protected:
    // Fills the two parallel lists together, since a buffer and its mask belong to each other by
    // position. The mask starts at -1, all bits set, so a buffer takes part in every event until a
    // test narrows it.
    RenderingCommandBuffer* NewBuffer(const char* name, int32_t nameID, float value)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
        buffer->SetName(name);
        buffer->SetGlobalFloat(nameID, value);
        m_Listed.push_back(buffer);
        m_Masks.push_back(-1);
        return buffer;
    }
    // The listed buffers go first, because a buffer may hold fences of the manager that is
    // destroyed next. The manager is made only by some tests, hence the question before destroying
    // it.
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Listed)
            buffer->Release();
        if (IsGfxFenceManagerCreated())
            DestroyGfxFenceManager();
        CommandStreamDeviceStateTest::TearDown();
    }
    dynamic_array<RenderingCommandBuffer*> m_Listed;
    dynamic_array<int32_t> m_Masks;
};

// Event bit 1 is the value 2: mask 1 shares nothing with it, mask 2 and mask -1 do, so the second
// and third buffers run. With event -1 all three run, and name 1 ends at 2 because the second
// buffer writes after the first. With bit 5 only the third buffer is left.
TEST_F(CameraEventBuffersTest, AnEventRunsTheBuffersWhoseMaskSharesABitInListOrder)
{
    NewBuffer("Shadow face 0", 1, 1.0f);
    NewBuffer("Shadow face 1", 1, 2.0f);
    NewBuffer("Every pass", 2, 3.0f);
    m_Masks[0] = 1 << 0;
    m_Masks[1] = 1 << 1;
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, 1 << 1, m_Context, CommandStreamCamera{});
    EXPECT_EQ(FloatOf(1), 2.0f);
    EXPECT_EQ(FloatOf(2), 3.0f);
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, -1, m_Context, CommandStreamCamera{});
    EXPECT_EQ(FloatOf(1), 2.0f) << "both ran, in list order";
    // The context keeps its properties from one call to the next. Without this, name 1 would still
    // read 2 from the previous event and the check for a buffer that did not run would mean
    // nothing.
    m_Context.properties.Clear(true);
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, 1 << 5, m_Context, CommandStreamCamera{});
    EXPECT_EQ(FloatOf(1), -1.0f);
    EXPECT_EQ(FloatOf(2), 3.0f);
}

TEST_F(CameraEventBuffersTest, ABufferForAnotherQueueIsFencedRunsThereAndTellsOnceOfKindsThatDoNotBelong)
{
    CreateGfxFenceManager();
    // Taken before any run, as the measure for the fences: two runs take one record each, so the
    // pool is down by 2 until the poll finds them passed and returns them.
    const size_t pooled = GetPooledFenceCount();
    RenderingCommandBuffer* compute = NewBuffer("Async", 4, 1.0f);
    compute->SetQueueKind(1);
    compute->CopyTexture(CommandTargetIdentifier{}, 0, 0, CommandTargetIdentifier{}, 0, 0, nullptr, 1);
    NewBuffer("Graphics", 5, 2.0f);
    m_Device.ClearCalls();
    orvan::test::LogCapture log;
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, -1, m_Context, CommandStreamCamera{});
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, -1, m_Context, CommandStreamCamera{});
    // The float is told (once), and still set; the copy belongs on a compute queue (and has no copy entry here).
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Command buffer Async contains at least one command (command type: 25) that is not suitable to be executed in "
                                  "async compute: (previous command: 50)",
                                  "Command buffer Async: command type 19 cannot be run by this build yet and is skipped."}));
    EXPECT_EQ(FloatOf(4), 1.0f);
    EXPECT_EQ(FloatOf(5), 2.0f);
    // What one run on queue 1 does: it opens the fence, selects its queue, closes the fence, and
    // ends with queue 3 selected. The graphics buffer that follows adds nothing, so two runs are
    // exactly this list twice.
    const std::vector<std::string> oneRun = {"BeginFencedWork(fence,1)", "SetFencedWorkQueue(1)", "EndFencedWork(fence,0)", "SetFencedWorkQueue(1)",
        "SetFencedWorkQueue(3)"};
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(CallsNamed({"BeginFencedWork", "SetFencedWorkQueue", "EndFencedWork"}), twoRuns) << "nothing for the graphics queue's buffer";
    EXPECT_EQ(GetPooledFenceCount(), pooled - 2) << "one record of the pool per run, pending until it passed";
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), pooled);
}

// No fence manager is created here, so there is nothing to begin or end. The choice of queue does
// not depend on it: queue 2 is selected for the buffer and queue 3 afterwards.
TEST_F(CameraEventBuffersTest, WithoutAFencePoolABufferForAnotherQueueStillRunsThere)
{
    NewBuffer("Async", 4, 1.0f)->SetQueueKind(2);
    orvan::test::LogCapture log;
    ExecuteCameraCommandBuffers(m_Listed, m_Masks, -1, m_Context, CommandStreamCamera{});
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(CallsNamed({"BeginFencedWork", "SetFencedWorkQueue", "EndFencedWork"}),
        (std::vector<std::string>{"SetFencedWorkQueue(2)", "SetFencedWorkQueue(3)"}));
}
}

namespace
{
// Keeps every target binding it is given.
class TargetCapturingDevice : public orvan::test::RecordingGfxDevice
{
public:
    // Stores the binding both in the history and as the current one, then lets the base record its
    // call. The history may be cleared by a test without affecting what the query methods answer.
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        setups.push_back(setup);
        active = setup;
        bound = true;
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    // What was bound last (the back buffer before any binding).
    RenderSurfaceBase* QueryActiveColorSurface(int index) override
    {
        if (!bound)
            return RecordingGfxDevice::QueryActiveColorSurface(index);
        // Indexes outside the bound colours answer null, so a caller may ask for more colours than
        // there are. Before the first binding the base class answers instead.
        return index >= 0 && index < active.colorCount ? active.color[index] : nullptr;
    }
    RenderSurfaceBase* QueryActiveDepthSurface() override { return bound ? active.depth : RecordingGfxDevice::QueryActiveDepthSurface(); }
    int QueryActiveColorCount() override { return bound ? active.colorCount : RecordingGfxDevice::QueryActiveColorCount(); }
    void BindWritableTexture(int index, TextureID texture) override { writes.push_back("texture " + std::to_string(index) + " " + std::to_string(texture)); }
    void BindWritableBuffer(int index, ComputeBufferID buffer) override { writes.push_back("buffer " + std::to_string(index) + " " + std::to_string(buffer)); }
    void UnbindWritableResources() override { writes.push_back("unbind"); }
    // Copies the record, as the pointer is good for the length of the call at most. The callback
    // is kept for comparison and not called.
    void SendPluginBlit(PluginEventWithDataFunc callback, PluginBlitParams* params) override
    {
        blitCallback = callback;
        blit = *params;
    }
    void IssuePluginCustomTextureUpdate(PluginEventWithDataFunc, PluginTextureUpdateParams* params) override { update = *params; }
    std::vector<RenderTargetSetup> setups;
    RenderTargetSetup active;
    bool bound = false;
    std::vector<std::string> writes;
    PluginEventWithDataFunc blitCallback = nullptr;
    PluginBlitParams blit;
    PluginTextureUpdateParams update;
};

class CommandStreamTargetsTest : public CommandStreamRunTest
{
protected:
    void SetUp() override
    {
        CommandStreamRunTest::SetUp();
        SetGfxDeviceInstance(&m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The default colour format and depth format 2 are made renderable, which the textures of
        // NewTarget need. The old bits are stored with their format before the change, so that
        // TearDown can put back each one.
        for (GraphicsFormat format : {GetGraphicsFormatForRenderTextureFormat(0, false), DepthFormatToGraphicsFormat(2)})
        {
            m_SavedUsage.emplace_back(format, caps.formatUsage[format]);
            caps.formatUsage[format] |= 1u << kUsageRender;
        }
    }
    void TearDown() override
    {
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        for (const auto& [format, usage] : m_SavedUsage)
            GetGraphicsCaps().formatUsage[format] = usage;
        SetGfxDeviceInstance(nullptr);
        CommandStreamRunTest::TearDown();
    }
    // An 8 by 8 texture whose surfaces are not created yet. Tests pass 2 where the texture's depth
    // surface matters and 0 where only its colour is looked at. The fixture deletes it.
    RenderTexture* NewTarget(int32_t depthFormat)
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        RenderTextureDesc desc = texture->GetDesc();
        desc.width = desc.height = 8;
        desc.depthFormat = depthFormat;
        texture->SetRenderTextureDesc(desc);
        m_Textures.push_back(texture);
        return texture;
    }
    // The unused type sends the lookup to the object: the texture is found by its instance ID,
    // with no name and no built-in type.
    static CommandTargetIdentifier Object(const RenderTexture* texture) { return CommandTargetIdentifier{kUnusedTargetType, -1, texture->GetInstanceID()}; }

    TargetCapturingDevice m_Device;
    std::vector<RenderTexture*> m_Textures;
    std::vector<std::pair<GraphicsFormat, uint32_t>> m_SavedUsage;
};

// A binding goes through whole or not at all. The second command has one colour that resolves and
// one that does not, and it binds neither: three bindings arrive, two from the commands and one
// from the restore, not four. It still does not count as skipped. The last command reads just the
// first entry of the pair, as its count is 1.
TEST_F(CommandStreamTargetsTest, SeveralColourTargetsBindTogetherWithTheDepthTargetOnlyWhenEveryOneResolves)
{
    RenderTexture* first = NewTarget(2);
    RenderTexture* second = NewTarget(0);
    const CommandTargetIdentifier both[2] = {Object(first), Object(second)};
    ASSERT_TRUE(m_Buffer->SetRenderTargets(2, both, nullptr, nullptr, Object(first), 0, 0, 0, -1, 0));
    FastPropertyName missing;
    InitFastPropertyName(missing, "_CommandTargetsMissing");
    const CommandTargetIdentifier withMissing[2] = {Object(first), CommandTargetIdentifier{-4, missing.index, 0}};
    ASSERT_TRUE(m_Buffer->SetRenderTargets(2, withMissing, nullptr, nullptr, Object(first), 0, 0, 0, -1, 0));
    ASSERT_TRUE(m_Buffer->SetRenderTargets(1, both, nullptr, nullptr, Object(first), 0, 0, 0, -1, 0));

    orvan::test::LogCapture log;
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsSkipped, 0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "CommandBuffer: temporary render texture _CommandTargetsMissing not found while executing Post (SetRenderTarget color buffer)"});
    // Both colours with the first one's depth; then the first alone; then the run's own target again.
    ASSERT_EQ(m_Device.setups.size(), 3u);
    const RenderTargetSetup& together = m_Device.setups[0];
    EXPECT_EQ(together.colorCount, 2);
    EXPECT_EQ(together.color[0], first->GetColorSurface());
    EXPECT_EQ(together.color[1], second->GetColorSurface());
    EXPECT_EQ(together.depth, first->GetDepthSurface());
    EXPECT_NE(together.depth, nullptr);
    EXPECT_EQ(m_Device.setups[1].colorCount, 1);
    EXPECT_EQ(m_Device.setups[1].color[0], first->GetColorSurface());
    EXPECT_EQ(m_Device.setups[1].depth, first->GetDepthSurface());
}

TEST_F(CommandStreamTargetsTest, ADontCareLoadIsPassedOnOnlyWhenEveryColourOrTheDepthAsksForIt)
{
    RenderTexture* first = NewTarget(2);
    RenderTexture* second = NewTarget(0);
    const CommandTargetIdentifier both[2] = {Object(first), Object(second)};
    struct Case
    {
        int32_t colorLoads[2];
        int32_t depthLoad;
        uint32_t expectedFlags;  // bit 0 colour, bit 1 depth
    };
    // Load action 2 is don't-care. Loads 2,2 with depth 2 give 1 + 2 = 3. Loads 2,0 with depth 0
    // give 0, because one colour still wants its contents. Loads 2,2 with depth 1 give bit 0
    // alone, and loads 0,1 with depth 2 give bit 1 alone.
    const Case cases[] = {{{2, 2}, 2, 3u}, {{2, 0}, 0, 0u}, {{2, 2}, 1, 1u}, {{0, 1}, 2, 2u}};
    const int32_t stores[2] = {3, 3};
    for (const Case& c : cases)
        ASSERT_TRUE(m_Buffer->SetRenderTargets(2, both, c.colorLoads, stores, Object(first), c.depthLoad, 3, 0, -1, 0));
    // Kind 11 on the camera target with its colour and depth loads don't-care, then with a clear and a load.
    m_Buffer->SetRenderTargets(1, both, nullptr, nullptr, Object(first), 0, 0, 0, -1, 0);
    int32_t one[7] = {-1, 2, -1, 0, -1, 0, 0};
    const uint8_t dontCare[4] = {2, 3, 2, 3};
    const uint8_t keep[4] = {1, 0, 0, 0};
    for (const uint8_t* actions : {dontCare, keep})
    {
        // The last number of the payload is four action bytes: load and store for the colour, then
        // for the depth. The same array is used for both commands, which works because
        // AppendCommand copies the bytes. The first set has 2 for both loads and must give flags
        // 3, the second has none and must give 0.
        std::memcpy(&one[6], actions, 4);
        ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRenderTarget, one, sizeof(one)));
    }
    CommandStreamCamera camera;
    camera.target = second;
    ExecuteCommandStream(*m_Buffer, m_Context, camera);
    // Bindings are looked up by position below, so the count has to be right first: 0 to 3 are the
    // cases, 4 the single target, 5 and 6 the two on the camera target, 7 the restore.
    ASSERT_EQ(m_Device.setups.size(), 8u) << "four, the single one, two of kind 11, the restore";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_Device.setups[i].flags & 3u, cases[i].expectedFlags) << "case " << i;
    EXPECT_EQ(m_Device.setups[4].flags & 3u, 0u);
    EXPECT_EQ(m_Device.setups[5].color[0], second->GetColorSurface());
    EXPECT_EQ(m_Device.setups[5].flags & 3u, 3u);
    EXPECT_EQ(m_Device.setups[6].flags & 3u, 0u);
}

TEST_F(CommandStreamTargetsTest, TheRunPutsBackTheSurfacesThatWereActiveNotOnlyTheirTexture)
{
    RenderTexture* first = NewTarget(2);
    RenderTexture* second = NewTarget(0);
    RenderTexture* depthOwner = NewTarget(2);
    const CommandTargetIdentifier other[1] = {Object(second)};
    ASSERT_TRUE(m_Buffer->SetRenderTargets(1, other, nullptr, nullptr, Object(second), 0, 0, 0, -1, 0));
    struct Case
    {
        const char* name;
        std::vector<RenderSurfaceBase*> colors;
        RenderSurfaceBase* depth;
    };
    // The textures are created before the cases are built, because those take the surface pointers
    // that the run is to bring back.
    first->Create();
    second->Create();
    depthOwner->Create();
    // One texture's colour over another's depth (as a pass drawing into its own target over the scene's depth), and
    // two colours at once.
    const Case cases[] = {{"colour over another depth", {first->GetColorSurface()}, depthOwner->GetDepthSurface()},
        {"two colours", {first->GetColorSurface(), second->GetColorSurface()}, first->GetDepthSurface()}};
    for (const Case& c : cases)
    {
        // Binds the state the run has to find, naming first as the active texture in both cases.
        // The history is then cleared, so entry 0 is the buffer's own target and entry 1 the
        // restore. Going by the texture alone would bring back first's own depth in place of
        // depthOwner's, and one colour in place of two.
        RenderTexture::SetActiveRenderTargets(static_cast<int32_t>(c.colors.size()), c.colors.data(), c.depth, first);
        m_Device.setups.clear();
        ExecuteCommandStream(*m_Buffer, m_Context);
        ASSERT_EQ(m_Device.setups.size(), 2u) << c.name;
        const RenderTargetSetup& restored = m_Device.setups[1];
        ASSERT_EQ(restored.colorCount, static_cast<int>(c.colors.size())) << c.name;
        for (size_t i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(restored.color[i], c.colors[i]) << c.name << " colour " << i;
        EXPECT_EQ(restored.depth, c.depth) << c.name;
    }
}
}

namespace
{
// Does nothing; its address is what the device is expected to receive.
void CommandTargetsPluginEvent(int, void*) {}

TEST_F(CommandStreamTargetsTest, RandomWriteTargetsBindByTheirSlotAndATextureWithoutRandomWriteBindsNone)
{
    // A texture shaders may write into needs the capability and the format's load-store use.
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t savedShaderCaps = caps.shaderCaps;
    const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(0, false);
    caps.shaderCaps |= 0x8000;
    caps.formatUsage[format] |= 1u << kUsageLoadStore;
    RenderTexture* plain = NewTarget(0);
    plain->SetName("Plain");
    RenderTexture* writable = NewTarget(0);
    RenderTextureDesc desc = writable->GetDesc();
    desc.flags |= kRTFlagRandomWrite;
    writable->SetRenderTextureDesc(desc);
    // The shadow-sampling recorder puts the textures in the list's entries 0 and 1 (being no shadow maps, nothing else).
    m_Buffer->SetShadowSamplingMode(Object(plain), 0);
    m_Buffer->SetShadowSamplingMode(Object(writable), 0);
    // Slot, index in the buffer's texture list, target type and name. The indexes 0 and 1 used
    // here rest on the order of the two shadow-sampling commands above, so swapping those would
    // swap the textures.
    const int32_t toPlain[4] = {2, 0, kUnusedTargetType, -1};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRandomWriteTarget, toPlain, sizeof(toPlain)));
    const int32_t toWritable[4] = {4, 1, kUnusedTargetType, -1};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRandomWriteTarget, toWritable, sizeof(toWritable)));
    // Index -1 names no list entry, so the lookup goes by type 9, which the camera does not have.
    // Slot 3 then gets no binding at all, unlike the plain texture, whose slot is bound to 0.
    const int32_t toMissing[4] = {3, -1, 9, -1};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRandomWriteTarget, toMissing, sizeof(toMissing)));
    struct
    {
        int32_t slot;
        uint8_t keepCounter;
        uint8_t padding[3];
        const void* buffer;
    } noBuffer{5, 0, {}, nullptr};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::SetRandomWriteTargetBuffer, &noBuffer, sizeof(noBuffer)));
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::ClearRandomWriteTargets, nullptr, 0));
    orvan::test::LogCapture log;
    ExecuteCommandStream(*m_Buffer, m_Context);
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "CommandBuffer: RenderTexture 'Plain' cannot be used with SetRandomWriteTarget because it does not have random write enabled",
                                  "CommandBuffer: built-in render texture type 9 not found while executing Post (SetRWTexture target)"}));
    // The test never calls Create on this texture, so binding it for writing has to do that. For
    // the same reason its ID is read for the expected list only after the runs.
    EXPECT_TRUE(writable->IsCreated());
    const std::vector<std::string> oneRun = {"texture 2 0", "texture 4 " + std::to_string(writable->GetTextureID()), "buffer 5 0", "unbind"};
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(m_Device.writes, twoRuns);
    // The fixture restores the format bits but knows nothing of the shader capabilities, so the
    // test puts those back itself.
    caps.shaderCaps = savedShaderCaps;
}

TEST_F(CommandStreamTargetsTest, PluginBlitsAndTextureUpdatesGetTheirParameterRecords)
{
    RenderTexture* source = NewTarget(0);
    RenderTexture* destination = NewTarget(0);
    ASSERT_TRUE(destination->Create());
    // The payload as recorded: callback, command, three numbers for each of the two targets, two
    // arguments and padding. A target's three numbers are type, name and instance ID, so the
    // source goes by object and the destination by the camera target.
    struct
    {
        PluginEventWithDataFunc callback;
        int32_t command;
        int32_t source[3];
        int32_t destination[3];
        int32_t argument;
        int32_t secondArgument;
        int32_t padding;
    } blit{&CommandTargetsPluginEvent, 7, {kUnusedTargetType, -1, source->GetInstanceID()}, {2, -1, 0}, 11, 12, 0};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::IssuePluginCustomBlit, &blit, sizeof(blit)));
    struct
    {
        PluginEventWithDataFunc callback;
        uint32_t textureID;
        uint32_t userData;
        uint8_t version;
        uint8_t padding[7];
    } update{&CommandTargetsPluginEvent, 21, 22, 1, {}};
    ASSERT_TRUE(m_Buffer->AppendCommand(CommandKind::IssuePluginCustomTextureUpdate, &update, sizeof(update)));
    CommandStreamCamera camera;
    camera.target = destination;
    orvan::test::LogCapture log;
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context, camera).commandsRun, 2u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(m_Device.blitCallback, &CommandTargetsPluginEvent);
    EXPECT_EQ(m_Device.blit.header, uint64_t(source->GetTextureID()));
    EXPECT_EQ(m_Device.blit.surface, destination->GetColorSurface()) << "built-in target 2 is the camera's";
    // Two numbers share one 64-bit value: the command 7 in the low half and the first argument 11
    // in the high half, 47244640263 together. The second argument has the next value to itself.
    EXPECT_EQ(m_Device.blit.values[0], 7u | (uint64_t(11) << 32));
    EXPECT_EQ(m_Device.blit.values[1], 12u);
    // Version 1 is passed on as recorded, and the texture ID and user data are read back from the
    // v2 block. No data is supplied, so that pointer must be null.
    EXPECT_EQ(m_Device.update.version, 1);
    EXPECT_EQ(m_Device.update.block.v2.textureID, 21u);
    EXPECT_EQ(m_Device.update.block.v2.userData, 22u);
    EXPECT_EQ(m_Device.update.block.v2.data, nullptr);
}
}

namespace
{
// The fence is counted: 1 for the pending stack, 1 for the insert and 1 for the wait make 3.
// Copying the buffer doubles its own two and gives 5, and releasing the copy returns to 3. The
// refused null fence adds nothing.
TEST_F(CameraEventBuffersTest, FenceKindsHoldTheirFenceUntilClearedAndBracketTheDevicesWork)
{
    CreateGfxFenceManager();
    GfxFenceRecord* fence = AcquireFence();
    ASSERT_NE(fence, nullptr);
    EXPECT_FALSE(m_Buffer->InsertGPUFence(nullptr, 1));
    ASSERT_TRUE(m_Buffer->InsertGPUFence(fence, 1));
    ASSERT_TRUE(m_Buffer->WaitOnGPUFence(fence, 0));
    EXPECT_EQ(fence->referenceCount.load(), 3) << "the pending stack's and one per use";
    RenderingCommandBuffer* copy = m_Buffer->Copy();
    EXPECT_EQ(fence->referenceCount.load(), 5);
    copy->Release();
    EXPECT_EQ(fence->referenceCount.load(), 3);

    m_Device.ClearCalls();
    // Running uses the fence without giving it up. The holds stay for as long as the commands are
    // in the buffer, so the same buffer can be run again.
    EXPECT_EQ(ExecuteCommandStream(*m_Buffer, m_Context).commandsRun, 2u);
    EXPECT_EQ(CallsNamed({"BeginFencedWork", "EndFencedWork"}), (std::vector<std::string>{"BeginFencedWork(fence,1)", "EndFencedWork(fence,0)"}));

    const size_t pooled = GetPooledFenceCount();
    // Drops the buffer's two holds and leaves the pending stack's, which the poll then ends, so
    // the pool grows by one. It also has to happen before TearDown, where the fence manager is
    // destroyed earlier than m_Buffer is released.
    m_Buffer->Clear();
    EXPECT_EQ(fence->referenceCount.load(), 1);
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), pooled + 1) << "back in the pool once it passed and nothing holds it";
}
}
