/*
 * Builds an animated humanoid from plain numbers: one table of bone offsets feeds the avatar's
 * skeleton, the foot goals and the scene's transforms, so the three agree. The assets come first
 * (avatar, muscle clip, one-state controller), since the Animator on the figure's root refers to
 * them by instance ID. The bones follow in bone order, each under its parent's object. Their names
 * and parents must match the paths hashed into the avatar, or the Animator could not find the
 * transforms it moves. A failed asset, root or bone is logged and ends the build there.
 */
#include "Tools/SampleData/LevelHumanFigure.h"

#include <cmath>
#include <string>
#include <vector>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarDescription.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Tools/SampleData/SampleControllerConstants.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace human_figure_detail
{
// The assets take local IDs 14000 to 14002, the root 14100 and its Animator 14102. The 25 bones
// have ten IDs each from 14200, so they end before 14450.
constexpr int64_t kAvatarLocalID = kLevelHumanFigureLocalID;
constexpr int64_t kClipLocalID = kLevelHumanFigureLocalID + 1;
constexpr int64_t kControllerLocalID = kLevelHumanFigureLocalID + 2;
constexpr int64_t kRootLocalID = kLevelHumanFigureLocalID + 100;
constexpr int64_t kAnimatorLocalID = kRootLocalID + 2;
// Added to a bone's first local ID, so it must stay below 10 and apart from the bone's other
// slots: the left foot's logger is 14200 + 10 * 5 + 7 = 14257.
constexpr int64_t kBoneLoggerSlot = 7;
constexpr int kLeftFootBone = 5;
constexpr int kRightFootBone = 6;
constexpr int kLeftToesBone = 20;
constexpr int kRightToesBone = 21;
constexpr const char* kFigureLayerName = "Base Layer";
constexpr const char* kFigureStateName = "Bend";
constexpr const char* kFigureStatePath = "Base Layer.Bend";

using stridel::float4;

// Each bone's place under its parent bone, facing +z with up +y. The knees stand a little forward, so a leg is never
// straight and always has a plane to bend in.
const float4 kFigureBoneOffsets[stridel::kHumanBodyBoneCount] = {
    {0.0f, 1.0f, 0.0f, 0.0f}, {-0.1f, -0.05f, 0.0f, 0.0f}, {0.1f, -0.05f, 0.0f, 0.0f}, {0.0f, -0.45f, 0.03f, 0.0f},
    {0.0f, -0.45f, 0.03f, 0.0f}, {0.0f, -0.42f, -0.03f, 0.0f}, {0.0f, -0.42f, -0.03f, 0.0f}, {0.0f, 0.1f, 0.0f, 0.0f},
    {0.0f, 0.15f, 0.0f, 0.0f}, {0.0f, 0.15f, 0.0f, 0.0f}, {0.0f, 0.15f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f, 0.0f},
    {-0.05f, 0.1f, 0.0f, 0.0f}, {0.05f, 0.1f, 0.0f, 0.0f}, {-0.12f, 0.0f, 0.0f, 0.0f}, {0.12f, 0.0f, 0.0f, 0.0f},
    {-0.28f, 0.0f, 0.0f, 0.0f}, {0.28f, 0.0f, 0.0f, 0.0f}, {-0.25f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f, 0.0f},
    {0.0f, -0.06f, 0.12f, 0.0f}, {0.0f, -0.06f, 0.12f, 0.0f}, {-0.03f, 0.07f, 0.08f, 0.0f}, {0.03f, 0.07f, 0.08f, 0.0f},
    {0.0f, -0.03f, 0.05f, 0.0f},
};

// The shortest rotation taking +x onto d.
float4 FigureXOnto(const float4& d)
{
    const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float ux = d.x / n, uy = d.y / n, uz = d.z / n;
    // Straight along -x, as with (-0.28, 0, 0), the formula below would shrink to a zero
    // quaternion, so a half turn about y is taken instead.
    if (1.0f + ux < 1e-6f)
        return {0.0f, 1.0f, 0.0f, 0.0f};
    // The cross product of +x and the unit direction, with 1 plus their dot product as w, gives
    // the rotation once normalised. For d = (0, 0.1, 0) this is (0, 0, 1, 1), then about (0, 0,
    // 0.707, 0.707): a quarter turn about z.
    const float4 q = {0.0f, -uz, uy, 1.0f + ux};
    const float k = 1.0f / std::sqrt(q.y * q.y + q.z * q.z + q.w * q.w);
    return {0.0f, q.y * k, q.z * k, q.w * k};
}

// Searches upwards by number, so a bone with several children is aimed at the lowest-numbered one.
// On -1 the caller falls back to the bone's own offset for direction and length.
int FigureFirstChildBone(int bone)
{
    for (int b = 1; b < stridel::kHumanBodyBoneCount; ++b)
        if (stridel::HumanBoneParent(b) == bone)
            return b;
    return -1;
}

// Recurses up to the bone without a parent and joins the names on the way back, with no slash in
// front and the figure root's name left out.
std::string FigureBonePath(int bone)
{
    const int parent = stridel::HumanBoneParent(bone);
    return (parent < 0 ? std::string() : FigureBonePath(parent) + "/") + stridel::HumanBoneName(bone);
}

// The figure's avatar: node 0 the root, bone b on node b + 1, known by its path below the root; every bone has
// axes along its first child with a range of about a right angle each way.
std::vector<uint8_t> FigureDescription()
{
    constexpr uint32_t kNodes = stridel::kHumanBodyBoneCount + 1;
    std::vector<stridel::SkeletonNode> nodes(kNodes);
    std::vector<uint32_t> ids(kNodes);
    std::vector<stridel::SkeletonAxes> axes(stridel::kHumanBodyBoneCount);
    std::vector<stridel::xform> pose(kNodes, stridel::XformIdentity());
    nodes[0] = {-1, -1};
    ids[0] = SampleControllerNameID("");
    stridel::Human human;
    float masses[stridel::kHumanBodyBoneCount];
    stridel::HumanBoneSubtreeMass(0, masses);
    for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
    {
        const int parent = stridel::HumanBoneParent(b);
        const size_t node = static_cast<size_t>(b + 1);
        // Parent node, then axes index. The root at node 0 shifts the bones up by one: a bone
        // whose parent is bone 3 hangs from node 4, and a bone without a parent from node 0.
        nodes[node] = {parent < 0 ? 0 : parent + 1, b};
        const std::string path = FigureBonePath(b);
        ids[node] = SampleControllerNameID(path.c_str());
        pose[node].t = kFigureBoneOffsets[b];
        stridel::SkeletonAxes& a = axes[static_cast<size_t>(b)];
        const int child = FigureFirstChildBone(b);
        const float4 toward = child >= 0 ? kFigureBoneOffsets[child] : kFigureBoneOffsets[b];
        a.kind = stridel::kAxesSwingAfterTwist;
        a.postRotation = FigureXOnto(toward);
        // The bones rest unturned under their parents: zero muscles, preRotation times the inverse of postRotation,
        // is then the figure's own standing pose.
        a.preRotation = a.postRotation;
        a.limitMin = {-1.5f, -1.5f, -1.5f, 0.0f};
        a.limitMax = {1.5f, 1.5f, 1.5f, 0.0f};
        a.length = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
        human.boneIndex[b] = static_cast<int32_t>(node);
        // masses holds whole subtrees, so taking off the direct children's subtrees leaves the
        // bone's own share: a subtree of 10 with child subtrees of 4 and 3 leaves 3. Otherwise a
        // limb's mass would count again at each bone above it.
        float own = masses[b];
        for (int c = 1; c < stridel::kHumanBodyBoneCount; ++c)
            if (stridel::HumanBoneParent(c) == b)
                own -= masses[c];
        human.boneMass[b] = own;
    }
    stridel::Skeleton skeleton;
    skeleton.nodeCount = kNodes;
    skeleton.nodes = nodes.data();
    skeleton.ids = ids.data();
    skeleton.axesCount = static_cast<uint32_t>(axes.size());
    skeleton.axes = axes.data();
    stridel::SkeletonPose reference;
    reference.count = kNodes;
    reference.elements = pose.data();
    human.skeleton = &skeleton;
    human.skeletonPose = &reference;
    human.scale = 1.0f;
    // The skeleton, pose and human only point at the local arrays above, so they have to be packed
    // into bytes before this function returns.
    return PackAvatarDescription(skeleton, reference, &human);
}

// Equal keys at 0 and 2 seconds hold the value through the whole loop.
AnimationCurve FigureConstantKeys(float value)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, value));
    curve.AddKey(Keyframe(kStickFigureBendPeriod, value));
    return curve;
}

// Each foot's goal: the foot at the given place in the body's space, turned as it rests (along its toes). A foot goal
// names the foot's end, its toes, which is where the curves put it.
void AddFootGoalCurves(AnimationClip& clip, const char* goal, const float (&foot)[3], int toesBone)
{
    const TypeDescriptor* animatorType = Animator::GetClassTypeStatic();
    const float4 q = FigureXOnto(kFigureBoneOffsets[toesBone]);
    const float4& toes = kFigureBoneOffsets[toesBone];
    // The toes' offset is added unturned, which fits a foot at rest: the left goal (-0.35, -0.49,
    // 0) plus (0, -0.06, 0.12) gives (-0.35, -0.55, 0.12).
    const float values[7] = {foot[0] + toes.x, foot[1] + toes.y, foot[2] + toes.z, q.x, q.y, q.z, q.w};
    const char* parts[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (int i = 0; i < 7; ++i)
        clip.AddFloatCurve(FigureConstantKeys(values[i]), "", animatorType, (std::string(goal) + parts[i]).c_str(), 0);
}

// Starts and ends at 0 with the peak at 1 second, half the period, so the loop point shows no
// jump. The peak may be negative, as the arm's -0.6 is.
AnimationCurve FigureBendKeys(float peak)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(0.5f * kStickFigureBendPeriod, peak));
    curve.AddKey(Keyframe(kStickFigureBendPeriod, 0.0f));
    return curve;
}

bool AddFigureAssets(SampleFileBuilder& file)
{
    Avatar* avatar = file.Create<Avatar>(kAvatarLocalID);
    AnimationClip* clip = file.Create<AnimationClip>(kClipLocalID);
    AnimatorController* controller = file.Create<AnimatorController>(kControllerLocalID);
    if (avatar == nullptr || clip == nullptr || controller == nullptr)
        return false;
    avatar->SetName("StickFigureAvatar");
    const std::vector<uint8_t> description = FigureDescription();
    if (!avatar->SetAvatarData(description.data(), description.size()))
        return false;

    clip->Reset();
    clip->SetName("StickFigureBend");
    const TypeDescriptor* animatorType = Animator::GetClassTypeStatic();
    clip->AddFloatCurve(FigureBendKeys(kStickFigureSpineBend), "", animatorType, "Spine Front-Back", 0);
    clip->AddFloatCurve(FigureBendKeys(kStickFigureArmLift), "", animatorType, "Left Arm Down-Up", 0);
    // The figure walks right as it bends, its motion taking it on past each loop point.
    AnimationCurve walk;
    walk.AddKey(Keyframe(0.0f, 0.0f));
    walk.AddKey(Keyframe(kStickFigureBendPeriod, kStickFigureWalkPerPeriod));
    // Linear tangents keep an even 0.25 / 2 = 0.125 units a second; eased ends would slow the walk
    // at the loop points.
    walk.SetLinearTangents();
    clip->AddFloatCurve(walk, "", animatorType, "MotionT.x", 0);
    // The body goes with the motion, so the goals, which are in the body's space, go with the figure.
    clip->AddFloatCurve(walk, "", animatorType, "RootT.x", 0);
    AddFootGoalCurves(*clip, "LeftFoot", kStickFigureLeftFootGoal, kLeftToesBone);
    AddFootGoalCurves(*clip, "RightFoot", kStickFigureRightFootGoal, kRightToesBone);
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = kStickFigureBendPeriod;
    AnimationEvent peak;
    // The same moment as the middle key in FigureBendKeys, so the event keeps to the peak if the
    // period changes.
    peak.time = 0.5f * kStickFigureBendPeriod;
    peak.functionName = kStickFigureEventFunction;
    peak.data = kStickFigureEventText;
    clip->GetEvents().push_back(peak);
    // The muscle names are known once the animation classes have started, which a tool run may not have done:
    // the clip's curves are classified with the names at hand, which go again if this run made them.
    const bool ownNames = HumanoidCurveIndexFromHash(SampleControllerNameID("Spine Front-Back")) < 0;
    if (ownNames)
        HumanoidCurveTableInit();
    clip->BuildRuntimeClip();
    const bool human = clip->IsHumanMotion();
    // The cleanup comes before the result is tested, so a clip that is not human leaves no table
    // behind either.
    if (ownNames)
        HumanoidCurveTableCleanup();
    if (!human)
        return false;

    controller->SetName("StickFigureControl");
    stridel::ControllerConstant* constant =
        BuildOneStateLoopConstant(controller->GetAllocator(), kFigureLayerName, kFigureStateName, kFigureStatePath);
    if (constant == nullptr)
        return false;
    // Foot IK plants the feet on the clip's goals.
    constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_IKOnFeet = true;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(file.InstanceIDOf(kClipLocalID));
    controller->SetAnimationClipIDs(clips);
    for (const char* name : {kFigureLayerName, kFigureStateName, kFigureStatePath})
        controller->SetStringForID(SampleControllerNameID(name), name);
    return true;
}
}

void AddLevelHumanFigure(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    using namespace human_figure_detail;
    if (!AddFigureAssets(file))
    {
        ErrorString("The stick figure's avatar, clip or controller could not be made.");
        return;
    }
    GameObject* root = MakeLevelObject(file, kRootLocalID, "StickFigure", kUntagged, nullptr);
    Animator* animator = root != nullptr ? file.Create<Animator>(kAnimatorLocalID) : nullptr;
    if (animator == nullptr)
    {
        ErrorString("The stick figure could not be made.");
        return;
    }
    // The start is 0.2 units left of the zoomed view's edge at -4.5, which the root passes after
    // 0.2 / 0.125 = 1.6 seconds of walking.
    root->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kStickFigureStartX, kStickFigureY, 0.0f));
    animator->Reset();
    animator->SetAvatar(file.InstanceIDOf(kAvatarLocalID));
    animator->SetController(file.InstanceIDOf(kControllerLocalID));
    // Without this the clip's motion would not carry the root along.
    animator->SetApplyRootMotion(true);
    root->AppendComponentNoAwake(*animator);
    // The logger sits on the Animator's own object because clip events go to the scripts there.
    auto* logger = dynamic_cast<Game::LevelEventLogger*>(static_cast<Managed::System::Object*>(
        scripts.Add(*root, kLevelHumanFigureLoggerLocalID, Game::LevelEventLogger::StaticClass())));
    if (logger != nullptr)
        logger->poseFrames = LevelPoseFrames();
    std::vector<GameObject*> bones(stridel::kHumanBodyBoneCount, nullptr);
    // Relies on a parent having a lower number than its children: a parent not made yet is null
    // here and ends the build through the error below.
    for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
    {
        const int parent = stridel::HumanBoneParent(b);
        GameObject* above = parent < 0 ? root : bones[static_cast<size_t>(parent)];
        bones[static_cast<size_t>(b)] =
            above != nullptr ? MakeLevelObject(file, kLevelHumanFigureBonesLocalID + 10 * b, stridel::HumanBoneName(b), kUntagged, above) : nullptr;
        if (bones[static_cast<size_t>(b)] == nullptr)
        {
            ErrorString("The stick figure's bones could not be made.");
            return;
        }
        GameObject& bone = *bones[static_cast<size_t>(b)];
        const float4 t = kFigureBoneOffsets[b];
        bone.GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(t.x, t.y, t.z));
        const bool foot = b == kLeftFootBone || b == kRightFootBone;
        const int64_t id = kLevelHumanFigureBonesLocalID + 10 * b;
        sprites.Draw(file, bone, id + kLevelSpriteSlot, foot ? "StickFigureFoot" : "StickFigureJoint",
            foot ? kStickFigureFootLook : kStickFigureJointLook, foot ? kLevelIconOrder : kLevelPieceOrder);
        // Only bone 0 and the two feet go on to get a logger; the other 22 bones are finished
        // here.
        if (!foot && b != 0)
            continue;
        auto* boneLogger = dynamic_cast<Game::LevelEventLogger*>(static_cast<Managed::System::Object*>(
            scripts.Add(bone, id + kBoneLoggerSlot, Game::LevelEventLogger::StaticClass())));
        if (boneLogger != nullptr)
            boneLogger->poseFrames = LevelPoseFrames();
    }
}
}
