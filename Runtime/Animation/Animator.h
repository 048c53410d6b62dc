#pragma once
// The component that animates its GameObject through an animator controller. It holds its stored settings and
// the outputs bound to it; its parameter setters answer from the controller playables under those outputs, so an
// Animator that nothing is bound to (one without a controller) answers 64 and changes nothing. With a controller
// it owns a graph of its own that plays it, and binds the controller's values to its hierarchy once, on the
// first pass that needs them; the passes evaluate into its value arrays and write the results back. With a human
// avatar the evaluated human pose is retargeted to the avatar's skeleton and written to its bones.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/AnimatorOutputs.h"
#include "Runtime/Animation/AnimatorStreamBindings.h"
#include "Runtime/Animation/ControllerDependencies.h"
#include "Runtime/Animation/Playables/AnimationEvalRecords.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Playables/PlayableHandles.h"

struct AvatarTransformBinding;
struct GenericBindings;
namespace stridel
{
struct AvatarEvalInput;
struct AvatarEvalBuffers;
struct AvatarState;
struct AvatarResult;
}
class AnimatorControllerPlayable;
class AnimationPlayableOutput;
struct ClipPlayableEventRecord;
class PlayableGraph;
class Transform;

class Animator;
struct PoseWriteScope;

// How the write pass writes an Animator's pose this frame, decided on the main thread before the pose jobs.
struct AnimatorPoseWrite
{
    // Left alone: the Animator's own transform while root motion drives it.
    const Transform* skip = nullptr;
    uint64_t extraMask = 0;
    // The retargeted skeleton pose goes to the human bones.
    bool humanPosed = false;
};

// What the first pass derives from the frame's root motion, in world space.
struct AnimatorRootMotionResults
{
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf deltaRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
    Vector3f pivotPosition{0.0f, 0.0f, 0.0f};
    Vector3f bodyPosition{0.0f, 0.0f, 0.0f};
    Quaternionf bodyRotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// What the playable layer, which sits above this one, does for Animators: their own graphs and the binding state
// the passes read. Until it installs these, an Animator with a controller says once that it stays at rest.
struct AnimatorGraphHooks
{
    void (*enterUpdateLists)(Animator& animator);
    void (*leaveUpdateLists)(Animator& animator);
    void (*dropBindingState)(Animator& animator);
    void (*dropBoundCurves)(Animator& animator);
    void (*destroyGraph)(Animator& animator);
    // The Animator came into view: bound first, then both passes at once for its outputs (the first only when
    // asked or when its avatar state still awaited its first evaluation).
    void (*runPassesNow)(Animator& animator, bool prepare);
    // Plays or pauses the sources of the Animator's outputs.
    void (*setSourcesPlaying)(Animator& animator, bool playing);
    // The controller changed: the binding state and the controller playable go (the graph too without a controller).
    void (*controllerModified)(Animator& animator);
    // An override's clip changed: the states take their clips again and the bound curves are rebuilt at once.
    void (*overrideClipModified)(Animator& animator);
    // Playback stopped: the controller playable's restored state no longer holds its state machines.
    void (*playbackStopped)(Animator& animator);
    // Whether the output has a source playable (an output this layer does not know counts as having one).
    bool (*outputHasSource)(const AnimatorBoundOutput& output);
    // The full initialisation now, bound or not (nothing while the final write step runs).
    void (*rebuild)(Animator& animator);
    // The update mode changed: the own graph takes its time source and evaluation phase from it.
    void (*updateModeChanged)(Animator& animator);
    // The state-machine behaviours of the own controller playable (null without one).
    const dynamic_array<int32_t>* (*stateMachineBehaviours)(const Animator& animator);
};
// Null removes them.
void SetAnimatorGraphHooks(const AnimatorGraphHooks* hooks);
const AnimatorGraphHooks* GetAnimatorGraphHooks();

class Animator : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Animator)
public:
    static constexpr int kTransferVersion = 3;
    // Fired on the Animator's own object-event listeners when its binding state goes: what they cached from the
    // old bindings (such as a skinned mesh's bone indices) is stale.
    static constexpr int kBindingStateDroppedEvent = 3;

    Animator(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void Deactivate(DeactivateReason reason) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Parameter setters by identifier (the CRC-32 of the name): 1 when done, 64 when no output is bound, else
    // the OR of every gathered controller playable's answer (0 with none).
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id);
    int32_t ResetTrigger(uint32_t id);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }
    // Leaves recorder playback: a negative speed becomes 0.
    void StopPlayback();

    // Before each pass: builds the binding state when it is missing and hands the speed to the controller.
    // Answers whether the Animator is initialized (bound and ready to evaluate).
    bool PrepareForPass();
    bool IsInitialized() const { return m_Initialized; }
    // The final write step runs: the binding state must stay as it is.
    bool IsWritingBoundValues() const { return m_Writing; }
    // Root motion is being applied ("OnAnimatorMove", the behaviours' move, the built-in move).
    bool IsApplyingRootMotion() const { return m_ApplyingRootMotion; }
    // The IK callbacks of a layer run ("OnAnimatorIK", the behaviours' IK).
    bool IsRunningIKCallbacks() const { return m_RunningIKCallbacks; }
    // Binds anew and sets culling up again, marked as a global re-initialisation meanwhile.
    void Reinitialize();
    bool IsReinitializing() const { return m_Reinitializing; }
    // Drops the bindings and the bound curves; the next pass rebuilds them.
    void DropBindingState();
    int32_t GetBindingGeneration() const { return m_Generation; }
    const AnimationEvalConstant& GetEvalConstant() const { return m_EvalConstant; }
    AnimatorStreamBindings& GetStreamBindings() { return m_StreamBindings; }
    const GenericBindings* GetGenericBindings() const { return m_GenericBindings; }
    const AvatarTransformBinding* GetAvatarTransformBinding() const { return m_AvatarBinding; }
    // The record the passes evaluate into, and the inputs of the two passes.
    stridel::AnimationEvalOutput* GetEvalOutput() const { return m_EvalOutput; }
    const AnimationEvalInput& GetRootMotionInput() const { return m_RootMotionInput; }
    const AnimationEvalInput& GetAnimationInput() const { return m_AnimationInput; }
    // A walk over many Animators asks for the next ones' lines ahead, in two steps an Animator apart, the second
    // reading only what the first brought in: the fields the passes read (they come first and together), then the
    // records those point to.
    void PrefetchPassFields() const;
    void PrefetchPassRecords() const;
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    PlayableGraph* GetOwnGraph() const;
    const dynamic_array<AnimatorBoundOutput*>& GetBoundOutputs() const { return m_BoundOutputs; }
    void EndControllerFrames();
    // The frame's root motion: a script receiving "OnAnimatorMove" takes it over (the root curves then stay off
    // the transform too); otherwise, with "m_ApplyRootMotion", it is offered to the components
    // ("OnAnimatorMoveBuiltin") and, when none took it, moves the Animator's transform.
    void ApplyBuiltinRootMotion();
    // The first pass's root motion is computed when root motion is applied or a script receives "OnAnimatorMove"
    // (main thread, before the pass's jobs).
    void PrepareRootMotionInput();
    // In the first pass's job: the avatar root from the Animator's transform, before the pass evaluates.
    void TakeRootPoseFromTransform();
    // In the first pass's job, after it evaluated: the frame's root motion in world space, and the avatar root
    // moved by it; all zero (rotations identity) when root motion is not computed.
    void ComputeRootMotionResults();
    const AnimatorRootMotionResults& GetRootMotionResults() const { return m_RootMotionResults; }
    // The write pass's pose, each value written only where it changed. On the main thread, first: whether the
    // Animator writes one now (only a pose marked dirty since its last write; the flag is taken) and how.
    bool BeginPoseWrite(AnimatorPoseWrite& write);
    // Then, in the job of the Animator's hierarchy (see PoseWriteScope) or on the main thread without a scope:
    // the optimized hierarchy's exposed transforms, the human bones, the bound transforms.
    void WritePose(const AnimatorPoseWrite& write, PoseWriteScope* scope);
    // The write pass's last step, on the main thread: floats, object references and ints.
    void WriteBoundValues();
    // The change bits the Animator's transform writes raise besides their own: in update mode 1 (the fixed update)
    // those of the systems that follow animated transforms (change kind 6), else none.
    uint64_t GetTransformChangeExtraMask() const;

    // An output that targets this Animator joins once. One with a source (the own one first) makes the next pass
    // bind again, gets its source's play state from culling and has its controller playables gathered.
    void AddBoundOutput(AnimatorBoundOutput& output);
    void RemoveBoundOutput(AnimatorBoundOutput& output);

    int32_t GetController() const { return m_Controller; }
    void SetController(int32_t instanceID) { m_Controller = instanceID; }
    int32_t GetAvatar() const { return m_Avatar; }
    void SetAvatar(int32_t instanceID) { m_Avatar = instanceID; }
    // The constant the Animator evaluates with: its avatar's, or a default one of its own (null while unbound).
    const stridel::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    bool IsHumanAvatar() const;
    // The avatar records of the binding state (null while unbound).
    stridel::AvatarEvalInput* GetAvatarEvalInput() const { return m_AvatarInput; }
    stridel::AvatarEvalBuffers* GetAvatarEvalBuffers() const { return m_AvatarBuffers; }
    stridel::AvatarState* GetAvatarState() const { return m_AvatarState; }
    stridel::AvatarResult* GetAvatarResult() const { return m_AvatarResult; }
    // Jobs of other modules that read this Animator's pose; synced before the binding state goes and before
    // each prepare pass.
    JobGroupHandle& GetPoseReadersFence() { return m_PoseReadersFence; }
    // Sends "OnAnimatorMove" when a script of the GameObject receives it; true when one did, which makes the
    // scripts the owners of this frame's root motion.
    bool SendScriptAnimatorMove();
    // Whether this frame's clip events are collected and fired: some bound clip has events and firing is on.
    bool FiresClipEvents() const { return m_FireEvents && m_HasEvents; }
    // True while the Animator fires clip events; the passes do not collect more meanwhile.
    bool IsFiringClipEvents() const { return m_FiringEvents; }
    // Fires the collected records' events on the GameObject's scripts, with immediate destruction forbidden;
    // stops when a handler leaves the Animator uninitialized.
    void FireClipEvents(const ClipPlayableEventRecord* records, size_t count);
    // The frame's state-machine behaviour messages under mask, for every layer (-1) or one, with immediate
    // destruction forbidden; true when a behaviour method ran.
    bool SendBehaviourMessages(uint32_t mask, int32_t layer);
    // Some gathered controller playable has state-machine behaviours.
    bool HasStateMachineBehaviours() const;
    // The instance IDs of the own controller playable's state-machine behaviours; null unless the GameObject is
    // active, a controller is assigned and its playable exists.
    const dynamic_array<int32_t>* GetStateMachineBehaviourIDs() const;
    // The human side of the write pass, in steps the pass runs over all human Animators in turn (the two solving
    // steps in jobs, the callbacks on the main thread, the poses written between them). First, on the main thread:
    // whether this Animator has a human side this frame; if so it takes what the animation pass asked for (foot IK,
    // an IK pass) and asks for hints and IK.
    bool BeginHumanSide(bool footIK, bool playableIK);
    // The number of IK layer passes this Animator asks for: its controllers' largest layer count, or, without
    // layers, one when a node asked for an IK pass.
    uint32_t GetIKLayerPassCount(bool playableIK) const;
    // In a job: the evaluated human pose retargeted to the avatar (the feet planted on their goals with foot IK).
    void RetargetHumanPose();
    // In a job: the avatar root from the transform, then, when IK is asked for, the IK solve and the skeleton pose.
    void SolveHumanPose();
    // On the main thread, for IK layer pass i: when a layer of index i (or, for 0, a node) asks for it,
    // "OnAnimatorIK" with i and the behaviours' IK message for layer i; then the next solve runs IK only where it
    // was asked for, and only those poses are written again.
    void RunIKCallbacks(uint32_t layer);
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    // Culling: in modes 1 and 2 the first renderer of the Animator's GameObject and of each one beneath it decide
    // whether it is visible; in mode 0 it always is.
    void SetupCulling();
    bool IsVisible() const { return m_Visible; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    // The own graph follows: its time source, and its phase while it is stopped.
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    bool GetKeepAnimatorControllerStateOnDisable() const { return m_KeepAnimatorControllerStateOnDisable; }
    void SetKeepAnimatorControllerStateOnDisable(bool keep) { m_KeepAnimatorControllerStateOnDisable = keep; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

    // The evaluation layer's steps (see AnimatorGraphHooks).
    void BuildOwnGraph();
    void BuildControllerPlayable();
    bool BuildAvatarBindings();
    // The own transform, or with an avatar skeleton the transform beneath it the skeleton matches best; cached.
    Transform* GetAvatarRoot();
    void ClearCachedAvatarRoot() { m_CachedAvatarRoot = 0; }
    void BuildBoundCurves();
    void DropBoundCurves();
    void RefreshEvalConstant();
    void RefreshPlayables();
    void DestroyOwnGraph();
    // The controller playable leaves the own graph; the graph goes as well unless a controller still resolves.
    void DestroyControllerPlayable();
    // The states take their clips again, then the bound curves are rebuilt and the playables refreshed.
    void RefreshStateClips();
    // An output's subtree changed. A subtree a script changed first puts the scene back to the defaults and then
    // has the bound curves rebuilt at once (the avatar side stays); the controller playables are gathered again.
    void OutputTopologyChanged(AnimatorBoundOutput& output);
    // The controller's default parameters into the own controller playable, and the bound values' defaults into
    // the scene: what only the old clips animated does not keep its last animated value.
    void WriteDefaultValues();
    // Linked to every bound clip and to the controllers under the outputs; to the own controller playable's
    // controller; and to what follows this Animator, which hears the clip messages it hears.
    ControllerUserList& GetClipUsers() { return m_ClipUsers; }
    ControllerUserList& GetControllerUsers() { return m_ControllerUsers; }
    ControllerUserList& GetOwnUsers() { return m_OwnUsers; }
    // "OnDidChangeMotionEvents": a bound clip that now has events makes the passes collect them.
    void NoteClipEvents(bool clipHasEvents) { m_HasEvents = m_HasEvents || clipHasEvents; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void GatherControllerPlayables();
    // Initialized with a human constant and avatar and every avatar record the human side needs.
    bool HasHumanSide() const;
    void CollectPropertySheetRenderers();
    void ReleasePropertySheets();
    void ClearCullingRenderers();
    bool AnyCullingRendererVisible() const;
    void SetVisibility(bool visible);
    // While the game plays, the outputs' sources pause out of view in culling mode 2 and play otherwise.
    void RefreshSourcePlayStates();
    // Binds anew and sets culling up again (nothing while the final write step runs).
    void Refresh();
    static void OnCullingRendererEvent(void* userData, Object* object, int kind);
    template<class TSet>
    int32_t SetParameter(TSet set);

    // What the passes read of every Animator each frame comes first and together, so that a frame over many
    // Animators brings few of each one's cache lines in; the settings and the binding state's bookkeeping follow.
    bool m_Initialized = false;
    bool m_Writing = false;
    bool m_Visible = true;
    bool m_FireEvents = true;
    // Some bound clip has animation events (set when the bound curves are built).
    bool m_HasEvents = false;
    bool m_FiringEvents = false;
    bool m_Reinitializing = false;
    bool m_ApplyRootMotion = false;
    // Scripts or behaviours took this frame's root motion: the root curves leave the transform alone too.
    bool m_RootMotionOwnedElsewhere = false;
    bool m_HasTransformHierarchy = true;
    bool m_LinearVelocityBlending = false;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = 0;
    float m_Speed = 1.0f;
    stridel::AnimationEvalOutput* m_EvalOutput = nullptr;
    GenericBindings* m_GenericBindings = nullptr;
    AvatarTransformBinding* m_AvatarBinding = nullptr;
    stridel::AvatarConstant* m_AvatarConstant = nullptr;
    // The binding state's avatar records.
    stridel::AvatarEvalInput* m_AvatarInput = nullptr;
    stridel::AvatarEvalBuffers* m_AvatarBuffers = nullptr;
    stridel::AvatarState* m_AvatarState = nullptr;
    stridel::AvatarResult* m_AvatarResult = nullptr;
    // The controller playable in the Animator's own graph.
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    dynamic_array<AnimatorBoundOutput*> m_BoundOutputs;
    dynamic_array<AnimatorControllerParameters*> m_ControllerPlayables;
    JobGroupHandle m_PoseReadersFence{};
    AnimationEvalConstant m_EvalConstant;
    AnimationEvalInput m_RootMotionInput;
    AnimationEvalInput m_AnimationInput;
    AnimatorStreamBindings m_StreamBindings;
    AnimatorRootMotionResults m_RootMotionResults;

    int32_t m_Avatar = 0;
    int32_t m_Controller = 0;
    bool m_KeepAnimatorControllerStateOnDisable = false;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_ReportedController = false;
    bool m_OwnsAvatarConstant = false;
    // Status while the main-thread steps of the passes run scripts; kept apart from the fields the passes read
    // every frame.
    bool m_ApplyingRootMotion = false;
    bool m_RunningIKCallbacks = false;
    int32_t m_CachedAvatarRoot = 0;
    int32_t m_Generation = 1;
    // Instance IDs of the renderers culling watches.
    dynamic_array<int32_t> m_CullingRenderers{kMemDynamicArray};
    // The renderers whose own property sheets the bound material curves write.
    dynamic_array<int32_t> m_PropertySheetRenderers{kMemDynamicArray};
    stridel::memory::HeapAllocator m_Heap{kMemAnimation};
    // Links the Animator into its avatar's users while it evaluates with the avatar's constant.
    ControllerUserList m_AvatarLink{this};
    ControllerUserList m_ClipUsers{this};
    ControllerUserList m_ControllerUsers{this};
    ControllerUserList m_OwnUsers{this};
    // Built from the bound outputs' clips when the controller's own set cannot serve (null when it does).
    ClipSetBindings* m_OwnClipSet = nullptr;
    AnimationEvalInputBuffers m_InputBuffers;
    stridel::ValueArrayMask* m_NothingRequested = nullptr;
    // The Animator's own graph and its output.
    PlayableGraphHandle m_Graph{};
    AnimationPlayableOutput* m_Output = nullptr;
};
