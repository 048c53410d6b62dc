#include "Modules/Audio/Public/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/Physics/TestRigidbody.h"
#include "Tests/Support/TypeTreeBytes.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::AudioSceneTest;

void SetOneKey(AnimationCurve& curve, float value)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(AnimationCurve::KeyframeType(0.0f, value));
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), 16 * sizeof(float)) == 0;
}

// Sources and their listener as objects of the scene, with a clip of the fixture's first cue.
class AudioSourceSpatialTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        m_Clip = CreateObject<AudioClip>(kMemResource);
        m_Clip->SetResource(m_First);
        m_Clip->SetChannels(1);
        m_Clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void AfterObjectsDeleted() override { DeleteObject(m_Clip); }

    // A fully 3D source at the position, on an active object; its reset defaults otherwise.
    AudioSource& SourceAt(const Vector3f& position, GameObject** holder = nullptr)
    {
        GameObject& object = MakeObject();
        TransformOf(object).SetPosition(position);
        AudioSource& source = Add<AudioSource>(object);
        SetOneKey(source.GetSpatialBlendCurve(), 1.0f);
        source.SetAudioClip(m_Clip);
        source.SetPlayOnAwake(false);
        object.Activate();
        if (holder != nullptr)
            *holder = &object;
        return source;
    }
    AudioListener& ListenerAt(const Vector3f& position)
    {
        GameObject& object = MakeObject();
        TransformOf(object).SetPosition(position);
        return ListenerOn(object);
    }

    AudioClip* m_Clip = nullptr;
};

TEST_F(AudioSourceSpatialTest, TheCacheIsTakenAgainstTheCurrentListenerAsOfItsLastUpdate)
{
    GameObject* object = nullptr;
    AudioSource& source = SourceAt(Vector3f(3.0f, 0.0f, 4.0f), &object);
    source.UpdateCache();
    // Without ears the source is heard from where it is.
    EXPECT_EQ(source.GetCache().relativePosition, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(source.GetCache().distance, 0.0f);
    EXPECT_EQ(source.GetCache().attenuation, 1.0f);
    EXPECT_TRUE(SameMatrix(source.GetCache().listenerMatrix, source.GetCache().sourceMatrix));
    EXPECT_TRUE(SameMatrix(source.GetCache().sourceMatrix, TransformOf(*object).GetLocalToWorldMatrix()));

    AudioListener& listener = ListenerAt(Vector3f(0.0f, 0.0f, 0.0f));
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().relativePosition, Vector3f(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(source.GetCache().distance, 5.0f);
    // Logarithmic from "MinDistance" 1.
    EXPECT_FLOAT_EQ(source.GetCache().attenuation, 0.2f);

    // The ears moved, but the listener has not updated yet: the source still hears them where they were.
    GameObject* ears = listener.GetGameObjectPtr();
    TransformOf(*ears).SetPosition(Vector3f(0.0f, 0.0f, -8.0f));
    TransformOf(*ears).SetRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().distance, 5.0f);
    listener.UpdateListener();
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().relativePosition, Vector3f(3.0f, 0.0f, 12.0f));
    EXPECT_FLOAT_EQ(source.GetCache().distance, std::sqrt(153.0f));
    EXPECT_TRUE(SameMatrix(source.GetCache().listenerMatrix, TransformOf(*ears).GetWorldToLocalMatrix()));
    EXPECT_FALSE(SameMatrix(source.GetCache().listenerMatrix, source.GetCache().sourceMatrix));
}

// The three rolloff laws with "Rolloff Scale", and the curve rule: one key is read as it is, several are
// evaluated at distance / "MaxDistance".
TEST_F(AudioSourceSpatialTest, RolloffLawsAndCurvesFollowTheDistanceToTheListener)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        float minDistance, maxDistance, rolloffScale, distance, attenuation;
    };
    const Case cases[] = {
        {"logarithmic inside min", 0, 2.0f, 500.0f, 1.0f, 1.0f, 1.0f},
        {"logarithmic beyond min", 0, 2.0f, 500.0f, 1.0f, 8.0f, 0.25f},
        {"logarithmic, scale stretches beyond min", 0, 2.0f, 500.0f, 2.0f, 5.0f, 0.25f},
        {"logarithmic, scale leaves min alone", 0, 2.0f, 500.0f, 2.0f, 1.5f, 1.0f},
        {"linear halfway", 1, 2.0f, 10.0f, 1.0f, 6.0f, 0.5f},
        {"linear past max", 1, 2.0f, 10.0f, 1.0f, 12.0f, 0.0f},
        {"linear with min equal to max", 1, 5.0f, 5.0f, 1.0f, 3.0f, 1.0f},
        {"custom curve at distance / max", 2, 1.0f, 10.0f, 1.0f, 2.5f, 0.75f},
        {"unknown law", 7, 1.0f, 10.0f, 1.0f, 9.0f, 1.0f},
    };
    ListenerAt(Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* object = nullptr;
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), &object);
    // Reset's rolloff curve: 1 at 0 down to 0 at 1 (smoothly, so 0.25 of the range reads above 0.75 linear).
    AnimationCurve& rolloff = source.GetRolloffCurve();
    rolloff.RemoveKeys(0, rolloff.GetKeyCount());
    AnimationCurve::KeyframeType first(0.0f, 1.0f), last(1.0f, 0.0f);
    first.outSlope = last.inSlope = -1.0f;
    rolloff.AddKey(first);
    rolloff.AddKey(last);
    for (const Case& c : cases)
    {
        m_Manager->SetRolloffScale(c.rolloffScale);
        source.SetRolloffMode(c.mode);
        source.SetDistances(c.minDistance, c.maxDistance);
        TransformOf(*object).SetPosition(Vector3f(0.0f, 0.0f, c.distance));
        source.UpdateCache();
        EXPECT_FLOAT_EQ(source.GetCache().attenuation, c.attenuation) << c.name;
    }

    // The curve rule on the spatial blend, spread and reverb zone mix curves.
    source.SetDistances(1.0f, 10.0f);
    TransformOf(*object).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    AnimationCurve& blend = source.GetSpatialBlendCurve();
    blend.RemoveKeys(0, blend.GetKeyCount());
    blend.AddKey(AnimationCurve::KeyframeType(0.9f, 0.3f));
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().spatialBlendLevel, 0.3f) << "one key is read, not evaluated";
    blend.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    blend.GetKey(0).time = 0.0f;
    blend.GetKey(0).value = 1.0f;
    blend.GetKey(0).outSlope = blend.GetKey(1).inSlope = -1.0f;
    blend.InvalidateCache();
    AnimationCurve& spread = source.GetSpreadCurve();
    SetOneKey(spread, 2.0f);
    source.UpdateCache();
    EXPECT_FLOAT_EQ(source.GetCache().spatialBlendLevel, 0.5f);
    EXPECT_EQ(source.GetCache().spread, 360.0f);
    source.SetDistances(0.0f, 0.0f);
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().spatialBlendLevel, 1.0f) << "without a range the first key is read";
}

// f = (340 - F x L x v) / 340, v the approach along the line to the ears, L the level the previous refresh kept,
// at least 0.000001, blended by the spatial blend.
TEST_F(AudioSourceSpatialTest, DopplerUsesTheBodysVelocityAndThePreviousRefreshsLevel)
{
    struct Case
    {
        const char* name;
        float blend, level, dopplerFactor, velocityZ, first, second;
    };
    const Case cases[] = {
        {"approaching", 1.0f, 1.0f, 1.0f, -34.0f, 1.0f, 1.1f},
        {"receding at twice the factor", 1.0f, 1.0f, 2.0f, 17.0f, 1.0f, 0.9f},
        {"half 3D", 0.5f, 2.0f, 1.0f, -17.0f, 1.0f, 1.05f},
        {"faster than sound", 1.0f, 1.0f, 1.0f, 1000.0f, 1.0f, 0.000001f},
        {"no Doppler level", 1.0f, 0.0f, 1.0f, -34.0f, 1.0f, 1.0f},
        {"2D", 0.0f, 1.0f, 1.0f, -34.0f, 1.0f, 1.0f},
    };
    orvan::test::FakePhysics physics;
    ListenerAt(Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject();
        TransformOf(object).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        physics.SetVelocity(Add<Rigidbody>(object), Vector3f(0.0f, 0.0f, c.velocityZ));
        // A new source, refreshed for the first time below.
        AudioSource& source = *CreateObject<AudioSource>();
        source.Reset();
        object.AppendComponentNoAwake(source);
        SetOneKey(source.GetSpatialBlendCurve(), c.blend);
        source.SetDopplerLevel(c.level);
        m_Manager->SetDopplerFactor(c.dopplerFactor);
        source.UpdateCache();
        EXPECT_EQ(source.GetCache().velocity, Vector3f(0.0f, 0.0f, c.velocityZ)) << c.name;
        EXPECT_EQ(source.GetCache().relativeVelocity, Vector3f(0.0f, 0.0f, c.velocityZ)) << c.name;
        EXPECT_FLOAT_EQ(source.GetCache().dopplerFactor, c.first) << c.name;
        source.UpdateCache();
        EXPECT_FLOAT_EQ(source.GetCache().dopplerFactor, c.second) << c.name;
    }
}

TEST_F(AudioSourceSpatialTest, VelocityComesFromTheObjectsOwnBodyElseFromTheMovedDistance)
{
    UseTimeManager();
    AdvanceTime(0.5);
    orvan::test::FakePhysics physics;
    GameObject* bodyObject = nullptr;
    AudioSource& onBody = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), &bodyObject);
    physics.SetVelocity(Add<Rigidbody>(*bodyObject), Vector3f(7.0f, 0.0f, 0.0f));
    // A body on the parent moves the child in fixed steps, but only the object's own body has its velocity.
    GameObject& parent = MakeObject();
    Add<Rigidbody>(parent);
    GameObject& child = MakeObject(&parent);
    AudioSource& belowBody = Add<AudioSource>(child);
    parent.Activate();
    const struct
    {
        const char* name;
        AudioSource& source;
        Vector3f velocity;
    } cases[] = {
        {"own body", onBody, Vector3f(7.0f, 0.0f, 0.0f)},
        {"body on the parent", belowBody, Vector3f(2.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        c.source.UpdateCache();
        TransformOf(*c.source.GetGameObjectPtr()).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        c.source.UpdateCache();
        EXPECT_EQ(c.source.GetCache().velocity, c.velocity) << c.name;
    }
    const int queries = physics.QueryCount();
    EXPECT_EQ(queries, 2);
    // Without a 3D physics module the own body's object moves by its distance, too.
    SetPhysicsInterface(nullptr);
    TransformOf(*bodyObject).SetPosition(Vector3f(1.5f, 0.0f, 0.0f));
    onBody.UpdateCache();
    SetPhysicsInterface(&physics);
    EXPECT_EQ(onBody.GetCache().velocity, Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(physics.QueryCount(), queries);
}

// The parameters are worked out once per refresh, however many channels receive them.
TEST_F(AudioSourceSpatialTest, ARefreshWorksTheParametersOutOnceForAllItsChannels)
{
    orvan::test::FakePhysics physics;
    ListenerAt(Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* object = nullptr;
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 2.0f), &object);
    physics.SetVelocity(Add<Rigidbody>(*object), Vector3f(0.0f, 0.0f, -34.0f));
    source.SetLoop(true);
    source.Play(0.0);
    for (int i = 0; i < 7; ++i)
        source.PlayOneShot(*m_Clip, 1.0f);
    ASSERT_EQ(source.OneShotCount(), 7u);
    const int before = physics.QueryCount();
    // The body puts the source's refresh into the fixed step.
    m_Manager->FixedUpdate();
    EXPECT_EQ(physics.QueryCount(), before + 1);
    // Every channel got the same Doppler pitch (the source's level was kept by the plays' refreshes).
    EXPECT_FLOAT_EQ(source.GetMainChannel()->m_DopplerPitch, 1.1f);
}

// Video playback hands its channels to a source: they play through its groups and take its parameters; Stop
// leaves them, disabling silences and drops them, and destruction stops them.
TEST_F(AudioSourceSpatialTest, ExternalChannelsJoinTheSourceUntilItIsDisabledOrDestroyed)
{
    GameObject* object = nullptr;
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), &object);
    source.SetVolume(0.5f);
    SoundChannel ended = m_Clip->CreateChannel(false, 0);
    ended->Stop();
    m_Manager->Update();
    ASSERT_TRUE(ended.IsNull());
    source.AddExternalChannel(ended);
    EXPECT_EQ(source.ExternalChannelCount(), 0u) << "an ended channel is not taken";

    SoundChannel external = m_Clip->CreateChannel(false, 0);
    source.AddExternalChannel(external);
    ASSERT_EQ(source.ExternalChannelCount(), 1u);
    EXPECT_EQ(external->m_SourceVolume, 0.5f);
    kit::ChannelGroup* group = nullptr;
    external->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source.GetDryGroup());
    source.Stop(true);
    EXPECT_FALSE(external.IsNull()) << "Stop never stops an external channel";

    object->Deactivate(kNormalDeactivate);
    EXPECT_EQ(source.ExternalChannelCount(), 0u);
    bool muted = false;
    external->GetFMODChannel()->getMute(&muted);
    EXPECT_TRUE(muted);

    // Taken while disabled: on enabling, live ones get the cache and "Mute", ended ones leave.
    SoundChannel endsWhileDisabled = m_Clip->CreateChannel(false, 0);
    source.AddExternalChannel(endsWhileDisabled);
    source.AddExternalChannel(external);
    ASSERT_EQ(source.ExternalChannelCount(), 2u);
    endsWhileDisabled->Stop();
    m_Manager->Update();
    source.SetMute(true);
    object->Activate();
    EXPECT_EQ(source.ExternalChannelCount(), 1u);
    external->GetFMODChannel()->getMute(&muted);
    EXPECT_TRUE(muted);
    external->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source.GetDryGroup());

    source.CleanupBeforeDestroy();
    m_Manager->Update();
    EXPECT_TRUE(external.IsNull()) << "destruction stops them";
    EXPECT_EQ(source.ExternalChannelCount(), 0u);
}

TEST_F(AudioSourceSpatialTest, AudioThatIsOffTakesNoExternalChannel)
{
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f));
    SoundChannel external = m_Clip->CreateChannel(false, 0);
    m_Manager->SetDisableAudio(true);
    source.AddExternalChannel(external);
    m_Manager->SetDisableAudio(false);
    EXPECT_EQ(source.ExternalChannelCount(), 0u);
    external->Stop();
}

TEST_F(AudioSourceSpatialTest, ARefreshWithoutARoutingChangeLinksNoGroup)
{
    ListenerAt(Vector3f(0.0f, 0.0f, 0.0f));
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 4.0f));
    source.SetLoop(true);
    source.Play(0.0);
    m_Manager->Update();
    kittest::EnableTrace(m_System, true);
    m_Manager->Update();
    source.SetBypassListenerEffects(true);
    source.ApplyProperties();
    kittest::EnableTrace(m_System, false);
    std::vector<std::string> links;
    for (const std::string& call : kittest::Trace(m_System))
        if (call.find("addGroup") != std::string::npos)
            links.push_back(call);
    // Only the changed route links: the wet group under the manager's group without listener effects.
    EXPECT_EQ(links.size(), 1u) << ::testing::PrintToString(kittest::Trace(m_System));
    EXPECT_FLOAT_EQ(source.GetMainChannel()->m_AttenuationVolume, 0.25f);
}

// ---- Older stored forms ----

class AudioSourceStoredFormTest : public AudioSourceSpatialTest
{
protected:
    // A source's own bytes under its own type tree, marked as stored at another version.
    void ReadAsVersion(AudioSource& from, AudioSource& into, int16_t version)
    {
        TypeTree tree = orvan::test::OwnTypeTree(from, "AudioSource");
        tree.m_Nodes[0].m_Version = version;
        orvan::test::ReadThroughTypeTree(into, std::move(tree), orvan::test::WrittenBytes(from), "AudioSource");
    }
    orvan::test::CreatedObjects<AudioSource> m_Copies;
};

TEST_F(AudioSourceStoredFormTest, VersionTwoCurvesAreRescaledByMaxDistanceWhenItIsARange)
{
    AudioSource& stored = SourceAt(Vector3f(0.0f, 0.0f, 0.0f));
    stored.SetDistances(1.0f, 50.0f);
    for (AnimationCurve* curve : {&stored.GetRolloffCurve(), &stored.GetSpatialBlendCurve(), &stored.GetReverbZoneMixCurve()})
    {
        curve->RemoveKeys(0, curve->GetKeyCount());
        AnimationCurve::KeyframeType key(25.0f, 0.5f);
        key.inSlope = key.outSlope = 0.5f;
        curve->AddKey(key);
    }
    AudioSource& copy = *m_Copies.Create();
    ReadAsVersion(stored, copy, 2);
    for (AnimationCurve* curve : {&copy.GetRolloffCurve(), &copy.GetSpatialBlendCurve()})
    {
        ASSERT_EQ(curve->GetKeyCount(), 1);
        EXPECT_EQ(curve->GetKey(0).time, 0.5f);
        EXPECT_EQ(curve->GetKey(0).outSlope, 25.0f);
    }
    EXPECT_EQ(copy.GetReverbZoneMixCurve().GetKey(0).time, 25.0f) << "the reverb curve is not rescaled";

    // A damaged range rescales nothing, and no key is left at an undefined time.
    const struct
    {
        float maxDistance;
        float time;
    } damaged[] = {{0.0f, 25.0f}, {-5.0f, 25.0f}, {std::numeric_limits<float>::infinity(), 25.0f}};
    for (const auto& c : damaged)
    {
        stored.SetDistances(1.0f, c.maxDistance);
        AudioSource& read = *m_Copies.Create();
        ReadAsVersion(stored, read, 2);
        ASSERT_EQ(read.GetRolloffCurve().GetKeyCount(), 1) << c.maxDistance;
        EXPECT_EQ(read.GetRolloffCurve().GetKey(0).time, c.time) << c.maxDistance;
    }
    // Current data is read as it is.
    stored.SetDistances(1.0f, 50.0f);
    AudioSource& current = *m_Copies.Create();
    ReadAsVersion(stored, current, 4);
    EXPECT_EQ(current.GetRolloffCurve().GetKey(0).time, 25.0f);
}

TEST_F(AudioSourceStoredFormTest, VersionThreeSourcesOfA2DClipBecome2D)
{
    ASSERT_FALSE(m_Clip->GetLegacy3D());
    AudioSource& stored = SourceAt(Vector3f(0.0f, 0.0f, 0.0f));
    for (const auto& [version, blend, mix] : {std::tuple{3, 0.0f, 0.0f}, std::tuple{4, 1.0f, 1.0f}})
    {
        AudioSource& copy = *m_Copies.Create();
        ReadAsVersion(stored, copy, static_cast<int16_t>(version));
        // The copy is on no object of its own.
        ComponentAccess::SetGameObjectInternal(copy, nullptr);
        copy.CheckConsistency();
        EXPECT_EQ(copy.GetSpatialBlendCurve().GetKey(0).value, blend) << version;
        EXPECT_EQ(copy.GetReverbZoneMixCurve().GetKey(0).value, mix) << version;
    }
}

// A version 1 source stored its rolloff as three floats; they become a custom curve sampled at 0, 0.1, 0.2,
// 0.4, ... below "MaxDistance", then at "MaxDistance", in world units.
TEST_F(AudioSourceStoredFormTest, VersionOneLegacyRolloffBecomesACustomCurve)
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "AudioSource");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    tree.m_Nodes[0].m_Version = 1;
    std::vector<uint8_t> bytes;
    const auto addFloat = [&](const char* name, float value) {
        orvan::test::AddTypeTreeNode(tree, 0, "float", name, 4);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        orvan::test::PutUInt32(bytes, bits, false);
    };
    addFloat("m_Volume", 0.8f);
    addFloat("m_MinVolume", 0.1f);
    addFloat("m_MaxVolume", 0.5f);
    addFloat("m_RolloffFactor", 2.0f);
    orvan::test::AddTypeTreeNode(tree, 0, "bool", "Loop", 1);
    bytes.push_back(1);
    tree.m_Nodes[0].m_ByteSize = static_cast<int32_t>(bytes.size());

    AudioSource& copy = *m_Copies.Create();
    orvan::test::ReadThroughTypeTree(copy, tree, bytes, "AudioSource");
    EXPECT_EQ(copy.GetRolloffMode(), 2);
    EXPECT_EQ(copy.GetVolume(), 0.8f);
    EXPECT_TRUE(copy.GetLoop());
    const auto f = [](float d) {
        const float denominator = 1.0f + 2.0f * (d - 1.0f);
        return std::clamp(0.8f * (denominator > 0.0f ? 1.0f / denominator : 1.0f), 0.1f, 0.5f);
    };
    const AnimationCurve& curve = copy.GetRolloffCurve();
    std::vector<float> times;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        times.push_back(curve.GetKey(i).time);
    const std::vector<float> expected = {0.0f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 12.8f, 25.6f, 51.2f, 102.4f,
        204.8f, 409.6f, 500.0f};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(times[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(curve.GetKey(static_cast<int>(i)).value, f(times[i])) << i;
    }
    // Flat at both ends; inside, slopes over a tenth of the key's distance.
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(14).inSlope, 0.0f);
    const float t = curve.GetKey(5).time;
    EXPECT_FLOAT_EQ(curve.GetKey(5).inSlope, (f(t) - f(t - t / 10.0f)) / (t / 10.0f));
    EXPECT_FLOAT_EQ(curve.GetKey(5).outSlope, (f(t + t / 10.0f) - f(t)) / (t / 10.0f));

    // Without the legacy floats: no floor, full ceiling, the plain inverse-distance law.
    TypeTree bare;
    bare.AddNodeString(bare.m_Nodes[0].m_TypeStrOffset, "AudioSource");
    bare.AddNodeString(bare.m_Nodes[0].m_NameStrOffset, "Base");
    bare.m_Nodes[0].m_Version = 1;
    AudioSource& plain = *m_Copies.Create();
    orvan::test::ReadThroughTypeTree(plain, bare, {}, "AudioSource");
    EXPECT_FLOAT_EQ(plain.GetRolloffCurve().GetKey(5).value, 1.0f / 1.6f);
    EXPECT_FLOAT_EQ(plain.GetRolloffCurve().GetKey(14).value, 1.0f / 500.0f);
}
}
