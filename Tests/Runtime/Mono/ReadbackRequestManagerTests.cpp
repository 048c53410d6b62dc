// Read-back requests with managed callbacks: each callback runs once, in the update that sees its
// request finish, with a value that is valid there and stale after the next update; cancelled
// requests never call back; the first manager is the player loop's read-back system.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Mono/ReadbackRequestManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kManagerTestComputeCaps = 1u << 14;

// Copies finish on the first poll after `complete` is set.
class ManagerReadbackDevice : public NullGfxDevice
{
public:
    // Counts up before returning, so the first identifier is 1 and 0 is never handed out.
    ComputeBufferID AllocateComputeBufferID() override { return ++lastBufferID; }
    // Moves no data: the record merely waits in flight until a poll ends it.
    void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc&) override { record->status = GfxAsyncReadbackData::kStatusInFlight; }
    void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait) override
    {
        // A waiting poll finishes the copy even while `complete` is false. Records that are not in
        // flight are left alone, so a finished status is not overwritten.
        if (record->status == GfxAsyncReadbackData::kStatusInFlight && (wait || complete))
            record->status = 0;
    }
    bool complete = false;
    ComputeBufferID lastBufferID = 0;
};

// Validity is sampled during the callback and stored, because the value goes stale later and a
// check made afterwards could not tell what the callback saw.
struct SeenCallback
{
    ReadbackRequestValue value;
    bool validInside;
};
// Global because the callback hook is a plain function pointer and carries no fixture.
std::vector<SeenCallback> g_ReadbackCallbacksSeen;

void RecordReadbackCallback(int64_t node, int32_t version)
{
    // The managed side passes the node as an integer; it is turned back into the pointer and
    // version pair to compare with the value the request returned. A refused request arrives with
    // a null node.
    const ReadbackRequestValue value{reinterpret_cast<ReadbackRequestNode*>(node), uint32_t(version)};
    g_ReadbackCallbacksSeen.push_back({value, IsReadbackRequestValid(value)});
}

class ReadbackRequestManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The whole mask is saved and the needed bit added with an or, so other capabilities stay
        // as they were and TearDown can restore them exactly.
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        GetGraphicsCaps().shaderCaps |= kManagerTestComputeCaps;
        // The device goes in before the buffer and the manager, and comes out after both are
        // destroyed, so neither is made or released without it.
        SetGfxDeviceInstance(&m_Device);
        SetBackendDevice(&m_Device);
        g_ReadbackCallbacksSeen.clear();
        TestScripts::ReadbackCallback::s_onInvoke = &RecordReadbackCallback;
        // Four elements of four bytes: 16 bytes in all, the limit that the sizes in the tests are
        // chosen around.
        m_Buffer = new ComputeBuffer(4, 4, 0);
        m_Manager = CreateReadbackRequestManager();
    }
    void TearDown() override
    {
        DestroyReadbackRequestManager(m_Manager);
        delete m_Buffer;
        TestScripts::ReadbackCallback::s_onInvoke = nullptr;
        SetGfxDeviceInstance(nullptr);
        SetBackendDevice(nullptr);
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
    }

    ScriptingObjectRef NewCallback() { return NewScriptingObject(&TestScripts::ReadbackCallback::StaticClass()); }

    ScopedMonoManager m_Mono;
    FatalExceptionFlagOverride m_NotFatal{false};
    ManagerReadbackDevice m_Device;
    ComputeBuffer* m_Buffer = nullptr;
    ReadbackRequestManager* m_Manager = nullptr;
    uint32_t m_SavedCaps = 0;
};

TEST_F(ReadbackRequestManagerTest, EachCallbackRunsOnceWithAValueThatGoesStaleAfterTheNextUpdate)
{
    const ReadbackRequestValue first = RequestBufferReadback(*m_Manager, m_Buffer, 16, 0);
    ASSERT_TRUE(IsReadbackRequestValid(first));
    SetReadbackCallback(first.node, NewCallback());
    // The device has not completed the copy yet, so this update must leave the request pending and
    // run nothing.
    UpdateReadbackRequests(*m_Manager);
    EXPECT_TRUE(g_ReadbackCallbacksSeen.empty());
    EXPECT_EQ(CountReadbackRequests(*m_Manager).pending, 1u);

    m_Device.complete = true;
    UpdateReadbackRequests(*m_Manager);
    ASSERT_EQ(g_ReadbackCallbacksSeen.size(), 1u);
    EXPECT_EQ(g_ReadbackCallbacksSeen[0].value.node, first.node);
    EXPECT_EQ(g_ReadbackCallbacksSeen[0].value.version, first.version);
    EXPECT_TRUE(g_ReadbackCallbacksSeen[0].validInside);
    EXPECT_EQ(first.node->request.GetStatus(), AsyncReadbackRequest::kStatusDone);
    // The value outlives its callback: it stays valid up to the next update, which leaves the
    // caller time to read the result.
    EXPECT_TRUE(IsReadbackRequestValid(first));

    // The next update recycles the node: the value is stale and no callback runs again.
    UpdateReadbackRequests(*m_Manager);
    EXPECT_FALSE(IsReadbackRequestValid(first));
    EXPECT_EQ(g_ReadbackCallbacksSeen.size(), 1u);
    const ReadbackRequestCounts counts = CountReadbackRequests(*m_Manager);
    EXPECT_EQ(counts.pending + counts.completed, 0u);
    // The node is kept on a free list, not deleted, which is why an old value can still be
    // checked.
    EXPECT_EQ(counts.free, 1u);
    // The node is taken again, under a new version.
    const ReadbackRequestValue second = RequestBufferReadback(*m_Manager, m_Buffer, 8, 8);
    EXPECT_EQ(second.node, first.node);
    // With the same address in use again, the version is all that tells the old value from the new
    // one.
    EXPECT_NE(second.version, first.version);
}

TEST_F(ReadbackRequestManagerTest, ARefusedRequestIsTheInvalidValueAndAFinishedOneCallsBackAtOnce)
{
    {
        orvan::test::LogCapture log;
        // 32 bytes are asked of a buffer of 16. The refusal gives a null node and version 0, and
        // logs one message.
        const ReadbackRequestValue refused = RequestBufferReadback(*m_Manager, m_Buffer, 32, 0);
        EXPECT_EQ(refused.node, nullptr);
        EXPECT_EQ(refused.version, 0u);
        EXPECT_EQ(log.Count(), 1u);
    }
    const ReadbackRequestValue value = RequestBufferReadback(*m_Manager, m_Buffer, 16, 0);
    // Waits for the copy, so the request finishes although `complete` is false and no manager
    // update has run.
    value.node->request.Update(true);
    // On a finished request the callback runs inside this call, with no update to wait for.
    SetReadbackCallback(value.node, NewCallback());
    ASSERT_EQ(g_ReadbackCallbacksSeen.size(), 1u);
    EXPECT_TRUE(g_ReadbackCallbacksSeen[0].validInside);
}

TEST_F(ReadbackRequestManagerTest, CancelledRequestsNeverCallBack)
{
    for (int i = 0; i < 2; ++i)
        SetReadbackCallback(RequestBufferReadback(*m_Manager, m_Buffer, 4, 0).node, NewCallback());
    CancelAllReadbackRequests(*m_Manager);
    m_Device.complete = true;
    // Two updates, so that the nodes have also passed through recycling: both end up free, and
    // neither pass may run a callback.
    UpdateReadbackRequests(*m_Manager);
    UpdateReadbackRequests(*m_Manager);
    EXPECT_TRUE(g_ReadbackCallbacksSeen.empty());
    EXPECT_EQ(CountReadbackRequests(*m_Manager).free, 2u);
}

TEST_F(ReadbackRequestManagerTest, TheFirstManagerIsThePlayerLoopSystemAndADomainUnloadCancelsIt)
{
    // The process's own manager, when start-up made one, steps aside for the test's.
    ReadbackRequestManager* process = GetReadbackRequestManager();
    // The first manager made is the one that gets installed. If another was there before SetUp,
    // both are destroyed so that the new one comes first.
    if (process != m_Manager)
    {
        DestroyReadbackRequestManager(m_Manager);
        DestroyReadbackRequestManager(process);
        m_Manager = CreateReadbackRequestManager();
    }
    ASSERT_EQ(GetReadbackRequestManager(), m_Manager);
    PlayerLoopUpdateFunction system = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateAsyncReadbackManager];
    ASSERT_NE(system, nullptr);
    SetReadbackCallback(RequestBufferReadback(*m_Manager, m_Buffer, 4, 0).node, NewCallback());
    m_Device.complete = true;
    // Calls the installed function just as the loop would, without naming a manager, and it still
    // finishes this one's request.
    system();
    EXPECT_EQ(g_ReadbackCallbacksSeen.size(), 1u);

    m_Device.complete = false;
    SetReadbackCallback(RequestBufferReadback(*m_Manager, m_Buffer, 4, 0).node, NewCallback());
    // Unloading the domain cancels the request while its copy is in flight, so the completion
    // afterwards finds no callback to run and the count stays at 1.
    GetGlobalCallbacks().domainUnloading.Invoke();
    m_Device.complete = true;
    system();
    EXPECT_EQ(g_ReadbackCallbacksSeen.size(), 1u);

    // A second manager is not the installed one; destroying the first clears the system.
    ReadbackRequestManager* other = CreateReadbackRequestManager();
    EXPECT_EQ(GetReadbackRequestManager(), m_Manager);
    DestroyReadbackRequestManager(other);
    DestroyReadbackRequestManager(m_Manager);
    // Keeps TearDown from destroying the same manager a second time.
    m_Manager = nullptr;
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateAsyncReadbackManager], nullptr);
    EXPECT_EQ(GetReadbackRequestManager(), nullptr);
    // The old pointer is only compared with null, never followed, since its manager was destroyed
    // above. The new manager takes up the empty system slot.
    if (process != nullptr)
        CreateReadbackRequestManager();
}

TEST_F(ReadbackRequestManagerTest, ACommandBuffersReadbackStartsThroughTheManagerOrCallsBackAtOnceWhenRefused)
{
    // A copy of the whole table, because installing the read-backs changes the process-wide one;
    // it is put back at the end.
    const CommandExecutionServices saved = GetCommandExecutionServices();
    InstallCommandBufferReadbacks();
    // The installed manager may be the process's own and not m_Manager, so the updates below must
    // go to this one.
    ReadbackRequestManager* manager = GetReadbackRequestManager();
    ASSERT_NE(manager, nullptr);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    // Only recorded here; the request starts when the stream is executed.
    buffer->RequestAsyncReadback(m_Buffer, 16, 0, NewCallback());
    // Past the buffer's 16 bytes: refused.
    buffer->RequestAsyncReadback(m_Buffer, 32, 0, NewCallback());
    ShaderPassContext context;
    {
        orvan::test::LogCapture log;
        // A refused request still counts as a command that ran, so the count is 2 and the stream
        // does not stop at it.
        EXPECT_EQ(ExecuteCommandStream(*buffer, context).commandsRun, 2u);
        EXPECT_EQ(log.Count(), 1u) << "the refusal's own text";
    }
    // The refused request was recorded second but calls back first, with the null value; the
    // accepted one has to wait for an update.
    ASSERT_EQ(g_ReadbackCallbacksSeen.size(), 1u) << "the refused request called back during the run";
    EXPECT_EQ(g_ReadbackCallbacksSeen[0].value.node, nullptr);
    EXPECT_FALSE(g_ReadbackCallbacksSeen[0].validInside);
    m_Device.complete = true;
    UpdateReadbackRequests(*manager);
    ASSERT_EQ(g_ReadbackCallbacksSeen.size(), 2u);
    EXPECT_NE(g_ReadbackCallbacksSeen[1].value.node, nullptr);
    EXPECT_TRUE(g_ReadbackCallbacksSeen[1].validInside);
    // The manager may be the process's own: its finished node gives its record back while this device is here.
    UpdateReadbackRequests(*manager);
    buffer->Release();
    GetCommandExecutionServices() = saved;
}
}
