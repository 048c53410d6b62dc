/*
 * Checks reflection-probe culling against a box-shaped view, then the scripted tick of the runtime
 * reflection system. Candidates are indices into parallel arrays of boxes and records; the culling
 * job writes the visible indices and their count, and a gather step turns candidates and visible
 * indices into one list with a flag. The jobs read the caller's memory, so arrays and view must
 * live until the group is synced. The scripting test swaps global callbacks for recording ones and
 * restores them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Threads/Mutex.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// The view: |x| <= 10, |y| <= 10, 0 <= z <= 100.
SceneCullingParameters View()
{
    SceneCullingParameters p{};
    CullingParameters& c = p.cullingParameters;
    // Normals point inwards, and a point is inside where normal · point + distance >= 0. For this
    // plane x = -10 gives -10 + 10 = 0, just on the edge, and x = -12 gives -2, outside.
    c.cullingPlanes[0] = Plane(1, 0, 0, 10);
    c.cullingPlanes[1] = Plane(-1, 0, 0, 10);
    c.cullingPlanes[2] = Plane(0, 1, 0, 10);
    c.cullingPlanes[3] = Plane(0, -1, 0, 10);
    c.cullingPlanes[4] = Plane(0, 0, 1, 0);
    c.cullingPlanes[5] = Plane(0, 0, -1, 100);
    c.cullingPlaneCount = 6;
    return p;
}

// Index i in boxes and in records is the same probe, so the two grow together in Add.
struct Probes
{
    void Add(const Vector3f& position, const Vector3f& extents, const Quaternionf& rotation = Quaternionf::identity())
    {
        ReflectionProbeRecord record;
        record.probeToWorld.SetTR(position, rotation);
        records.push_back(record);
        // The box is stored unrotated around the position; the rotation is in the record's matrix
        // alone.
        boxes.push_back(AABB(position, extents));
    }
    // Hands out pointers into the vectors. A later Add may move them, so add the probes first and
    // call this afterwards.
    ReflectionProbeData Data() { return ReflectionProbeData{boxes.data(), records.data(), int64_t(records.size()), &lock}; }
    std::vector<ReflectionProbeRecord> records;
    std::vector<AABB> boxes;
    Mutex lock;
};

std::vector<int64_t> Cull(Probes& probes, const std::vector<int64_t>& candidates)
{
    const SceneCullingParameters view = View();
    // Filled with -7, which is no probe index, so an entry the job failed to write shows up in a
    // comparison. The extra element keeps the buffer non-empty.
    std::vector<int64_t> visible(candidates.size() + 1, -7);
    int64_t count = -1;
    JobGroupHandle done;
    ScheduleReflectionProbeCulling(done, JobGroupHandle(), view, probes.Data(), candidates.data(), int64_t(candidates.size()), visible.data(), &count);
    // The job writes visible and count, so neither may be read before this. It also keeps the
    // local view alive long enough.
    SyncJobGroup(done);
    // Still -1 when nothing was scheduled.
    if (count < 0)
        return {};
    return std::vector<int64_t>(visible.begin(), visible.begin() + count);
}

TEST(ReflectionProbeCulling, NoCandidatesScheduleNothing)
{
    orvan::test::JobSystemScope jobs;
    Probes probes;
    JobGroupHandle done;
    int64_t count = -1;
    const SceneCullingParameters view = View();
    ScheduleReflectionProbeCulling(done, JobGroupHandle(), view, probes.Data(), nullptr, 0, nullptr, &count);
    // No job group is made and the count is not even set to 0, so a caller must give the count its
    // own starting value.
    EXPECT_EQ(done.group, nullptr);
    EXPECT_EQ(count, -1);
}

TEST(ReflectionProbeCulling, ManyCandidatesEndInCandidateOrderAndOutsideProbesAreListedNotVisible)
{
    orvan::test::JobSystemScope jobs;
    Probes probes;
    std::vector<int64_t> candidates, expected;
    for (int i = 0; i < 300; ++i)
    {
        const bool inside = i % 4 != 0;
        probes.Add(Vector3f(inside ? 0.0f : 500.0f, 0, 50), Vector3f(1, 1, 1));
        // Candidates run from 299 down to 0, so results in index order, or in the order in which
        // jobs finish, would not match.
        candidates.push_back(299 - i);
    }
    for (int64_t c : candidates)
        if (c % 4 != 0)
            expected.push_back(c);
    const std::vector<int64_t> visible = Cull(probes, candidates);
    EXPECT_EQ(visible, expected);

    dynamic_array<VisibleReflectionProbe> gathered(kMemTempAlloc);
    GatherVisibleReflectionProbes(gathered, probes.Data(), candidates.data(), int64_t(candidates.size()), visible.data(), int64_t(visible.size()));
    ASSERT_EQ(gathered.size(), candidates.size());
    for (size_t i = 0; i < gathered.size(); ++i)
    {
        EXPECT_EQ(gathered[i].index, candidates[i]);
        // The gathered list keeps the 75 outside probes, those whose index divides by 4, with the
        // flag off.
        EXPECT_EQ(gathered[i].visible, candidates[i] % 4 != 0) << i;
    }
}

TEST(ReflectionProbeCulling, ARotatedProbeBoxIsTestedInTheProbesOwnFrame)
{
    orvan::test::JobSystemScope jobs;
    Probes probes;
    // A long thin box just beyond the left plane: outside as stored, reaching in once turned by
    // 90 degrees about y.
    const float h = std::sqrt(0.5f);
    // x, y, z, w with sin 45° = cos 45° = √0.5, which is a turn of 90 degrees about y.
    const Quaternionf turn(0.0f, h, 0.0f, h);
    // Unturned, the box spans x from -12.5 to -11.5, beyond the plane at -10. Turned, its half
    // length of 5 lies along x and it spans -17 to -7, which reaches into the view.
    probes.Add(Vector3f(-12, 0, 50), Vector3f(0.5f, 0.5f, 5.0f), turn);
    probes.Add(Vector3f(-12, 0, 50), Vector3f(0.5f, 0.5f, 5.0f));
    EXPECT_EQ(Cull(probes, {0, 1}), std::vector<int64_t>{0});
}

// A scripting layer that records its calls; the settings class may be missing.
std::vector<std::string> s_Calls;
// Decides what callStatic returns: 42 as the instance, or 0 for a missing class. It is a global
// because a lambda without captures cannot hold state.
bool s_SettingsClassPresent = false;
RuntimeReflectionScripting MakeScripting(bool available)
{
    RuntimeReflectionScripting s;
    // The unary plus turns each lambda into a plain function pointer, which gives both arms of the
    // conditional the same type.
    s.isRuntimeAvailable = available ? +[] { return true; } : +[] { return false; };
    s.callStatic = [](const char* klass, const char* method, ManagedObjectHandle, bool) -> ManagedObjectHandle {
        s_Calls.push_back(std::string(klass) + "." + method);
        return s_SettingsClassPresent ? 42 : 0;
    };
    s.callInstanceBool = [](ManagedObjectHandle target, const char*, const char* method) {
        s_Calls.push_back(std::string(method) + " " + std::to_string(target));
        return true;
    };
    return s;
}

TEST(RuntimeReflectionSystem, WithoutAScriptingRuntimeOrItsClassesTheTickDoesNothing)
{
    // The callbacks are global, so they are copied here and put back at the end.
    RuntimeReflectionScripting saved = GetRuntimeReflectionScripting();
    s_Calls.clear();
    GetRuntimeReflectionScripting() = MakeScripting(false);
    // Drops an instance cached earlier, so the next get has to go through the callbacks just
    // installed.
    ReleaseRuntimeReflectionSystemSettings();
    CreateBuiltinRuntimeReflectionSystem();
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 0u);
    EXPECT_FALSE(TickRealtimeReflectionProbes(GetRuntimeReflectionSystemSettings()));
    EXPECT_TRUE(s_Calls.empty());

    // A runtime without the managed class: a null instance, fetched once, no tick.
    GetRuntimeReflectionScripting() = MakeScripting(true);
    s_SettingsClassPresent = false;
    ReleaseRuntimeReflectionSystemSettings();
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 0u);
    // The null result is cached as well: two gets and the tick leave one fetch in the log.
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 0u);
    EXPECT_FALSE(TickRealtimeReflectionProbes(GetRuntimeReflectionSystemSettings()));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"ScriptableRuntimeReflectionSystemSettings.get_Internal_ScriptableRuntimeReflectionSystemSettings_instance"});

    // Present: created, fetched, ticked; marked dirty it is fetched again.
    s_Calls.clear();
    s_SettingsClassPresent = true;
    CreateBuiltinRuntimeReflectionSystem();
    ClearRuntimeReflectionSystemSettings();
    EXPECT_TRUE(TickRealtimeReflectionProbes(GetRuntimeReflectionSystemSettings()));
    // Order matters: the built-in system is created and set before the instance is fetched, and
    // the tick runs on the fetched handle 42.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"BuiltinRuntimeReflectionSystem.Internal_BuiltinRuntimeReflectionSystem_New",
                           "ScriptableRuntimeReflectionSystemSettings.set_Internal_ScriptableRuntimeReflectionSystemSettings_system",
                           "ScriptableRuntimeReflectionSystemSettings.get_Internal_ScriptableRuntimeReflectionSystemSettings_instance",
                           "Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes 42"}));
    // Releases the fake handle 42 while the fake callbacks are still installed, before the real
    // ones return.
    ReleaseRuntimeReflectionSystemSettings();
    GetRuntimeReflectionScripting() = saved;
    s_SettingsClassPresent = false;
}
}
