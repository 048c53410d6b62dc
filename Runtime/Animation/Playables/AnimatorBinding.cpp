// The Animator's own graph and its binding state: the avatar data it evaluates with, the transforms beneath it
// that carry the avatar skeleton, the controller's values bound to its hierarchy, and the pass constant every
// playable reads. Built once and reused every frame; dropped and rebuilt when what it was built from changes.
#include <bit>
#include <cstdint>
#include <cstdio>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/AvatarTransformBinding.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/RendererSheetRelease.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/PrefetchBytes.h"
#include "Runtime/Animation/RootMotionData.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace animator_binding_detail
{
// The graph name is the GameObject's name followed by ".Animator".
constexpr const char* kOwnGraphNameFormat = "%s.Animator";
constexpr const char* kOwnOutputName = "AnimatorOuput";

RuntimeAnimatorController* ResolveController(int32_t instanceID)
{
    Object* object = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_RuntimeAnimatorController)))
        return nullptr;
    return static_cast<RuntimeAnimatorController*>(object);
}

Avatar* ResolveAvatar(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Avatar>(InstanceIdToObject(instanceID)) : nullptr;
}

AnimationPlayable* OutputSource(AnimatorBoundOutput* bound)
{
    auto* output = dynamic_cast<AnimationPlayableOutput*>(bound);
    if (output == nullptr)
        return nullptr;
    output->ResolveOutputSource();
    return output->GetResolvedSource();
}

// The controller's default parameter values into the playable's parameters, matched by parameter ID (the
// playable may play another controller than the one the defaults come from).
void ResetControllerParameters(RuntimeAnimatorController& controller, AnimatorControllerPlayable& playable)
{
    const stridel::ControllerConstant* source = controller.GetControllerConstant(true);
    RuntimeAnimatorController* played = playable.GetAnimatorController();
    const stridel::ControllerConstant* target = played != nullptr ? played->GetControllerConstant(true) : nullptr;
    const stridel::ControllerMemory* memory = playable.GetControllerMemory();
    if (source == nullptr || target == nullptr || memory == nullptr || source->m_Values.IsNull() || source->m_DefaultValues.IsNull() ||
        target->m_Values.IsNull() || memory->m_Values.IsNull())
        return;
    const stridel::ValueArrayConstant& from = *source->m_Values;
    // Per controller value, the playable's value of the same ID (-1 none); small maps stay on the stack.
    constexpr uint32_t kStackMapValues = 500;
    int32_t stackMap[kStackMapValues];
    dynamic_array<int32_t> heapMap(kMemTempAlloc);
    int32_t* map = stackMap;
    if (from.m_Count >= kStackMapValues)
    {
        heapMap.resize_uninitialized(from.m_Count);
        map = heapMap.data();
    }
    for (uint32_t i = 0; i < from.m_Count; ++i)
        map[i] = stridel::FindValueIndex(target->m_Values.Get(), from.m_ValueArray[i].m_ID);
    stridel::CopyValuesBySourceMap(&from, source->m_DefaultValues.Get(), target->m_Values.Get(), memory->m_Values.Get(), map);
}

// The human skeleton's pose is written from its first node on, never to the avatar root (node 0).
uint32_t FirstHumanNode(const stridel::AvatarConstant& avatar)
{
    const int32_t first = avatar.m_HumanToAvatarCount > 0 ? avatar.m_HumanToAvatarIndex[0] : 1;
    return first > 1 ? static_cast<uint32_t>(first) : 1u;
}

// Every controller playable under the Animator's bound outputs, in output order.
template<class Visit>
void ForEachControllerPlayable(const dynamic_array<AnimatorBoundOutput*>& outputs, Visit visit)
{
    for (AnimatorBoundOutput* bound : outputs)
        if (AnimationPlayable* source = OutputSource(bound))
        {
            dynamic_array<AnimatorControllerParameters*> controllers(kMemTempAlloc);
            source->CollectControllerPlayables(controllers);
            for (AnimatorControllerParameters* controller : controllers)
                if (auto* playable = dynamic_cast<AnimatorControllerPlayable*>(controller))
                    visit(*playable);
        }
}
}

PlayableGraph* Animator::GetOwnGraph() const
{
    return m_Graph.IsValid() ? ResolveGraph(m_Graph) : nullptr;
}

void Animator::BuildOwnGraph()
{
    using namespace animator_binding_detail;
    RuntimeAnimatorController* controller = ResolveController(m_Controller);
    if (GetOwnGraph() == nullptr && controller != nullptr)
    {
        char name[256];
        std::snprintf(name, sizeof(name), kOwnGraphNameFormat, GetName());
        if (PlayableGraph* graph = CreateGraph(name))
        {
            m_Graph = GetGraphHandle(graph);
            SetGraphTimeSource(*graph, m_UpdateMode == 2 ? kTimeSourceUnscaled : kTimeSourceGameTime);
            SetGraphUpdatePhase(*graph, m_UpdateMode == 1 ? kAnimationFixedFirstPassPhase : kAnimationFirstPassPhase);
            m_Output = CreateAnimationPlayableOutput(*graph, kOwnOutputName, this);
            if (m_Output != nullptr && m_ControllerPlayable != nullptr)
                m_Output->SetSourcePlayable(m_ControllerPlayable);
        }
    }
    // A script's controller playable that lost its memory (a reset during a behaviour's Awake) gets it back here;
    // one playing the Animator's own controller is left to the Animator's own rebuild. Walked on a copy: the
    // behaviours a rebuild makes may change what the Animator has gathered.
    dynamic_array<AnimatorControllerParameters*> gathered(kMemTempAlloc);
    gathered.assign(m_ControllerPlayables.begin(), m_ControllerPlayables.end());
    for (AnimatorControllerParameters* parameters : gathered)
        if (AnimatorControllerPlayable* playable = parameters->AsControllerPlayable())
            if (playable->GetAnimatorController() != nullptr && playable->GetAnimatorController() != controller && !playable->IsValid())
                playable->RebuildController();
}

void Animator::BuildControllerPlayable()
{
    using namespace animator_binding_detail;
    RuntimeAnimatorController* controller = ResolveController(m_Controller);
    PlayableGraph* graph = GetOwnGraph();
    if (controller == nullptr || graph == nullptr)
        return;
    if (m_ControllerPlayable == nullptr)
    {
        m_ControllerPlayable = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        if (m_ControllerPlayable == nullptr)
            return;
        m_ControllerPlayable->SetAnimatorController(controller);
        if (m_Output != nullptr)
            m_Output->SetSourcePlayable(m_ControllerPlayable);
        controller->GetUsers().AddUser(m_ControllerUsers);
    }
    if (IsInUpdateLists() && IsGamePlaying())
        PlayGraph(*graph);
}

void Animator::DestroyOwnGraph()
{
    if (PlayableGraph* graph = GetOwnGraph())
    {
        // The output leaves this Animator now; the graph itself goes at the director's next command pass.
        if (m_Output != nullptr)
            m_Output->SetOutputTarget(nullptr);
        DestroyGraph(m_Graph);
        (void)graph;
    }
    m_Graph = PlayableGraphHandle{};
    m_Output = nullptr;
    m_ControllerPlayable = nullptr;
    m_ControllerUsers.Clear();
}

void Animator::DestroyControllerPlayable()
{
    using namespace animator_binding_detail;
    PlayableGraph* graph = GetOwnGraph();
    if (m_ControllerPlayable != nullptr && graph != nullptr)
    {
        DestroyPlayable(*graph, GetPlayableHandle(m_ControllerPlayable));
        if (m_Output != nullptr)
            m_Output->SetSourcePlayable(nullptr);
    }
    m_ControllerPlayable = nullptr;
    m_ControllerUsers.Clear();
    if (ResolveController(m_Controller) == nullptr)
        DestroyOwnGraph();
    GatherControllerPlayables();
}

void Animator::RefreshStateClips()
{
    animator_binding_detail::ForEachControllerPlayable(m_BoundOutputs, [](AnimatorControllerPlayable& playable) { playable.RefreshStateClips(); });
    if (m_Writing)
        return;
    const bool bindingsValid = m_AvatarBinding != nullptr;
    DropBoundCurves();
    if (!bindingsValid)
        return;
    BuildBoundCurves();
    RefreshPlayables();
    m_Initialized = m_GenericBindings != nullptr && m_EvalOutput != nullptr && m_AnimationInput.mask != nullptr;
}

void Animator::OutputTopologyChanged(AnimatorBoundOutput& output)
{
    using namespace animator_binding_detail;
    AnimationPlayable* source = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() ? OutputSource(&output) : nullptr;
    // Nothing is rebuilt under a write that still reads the bound curves.
    if (source != nullptr && !m_Writing)
    {
        if (m_Initialized && source->NeedsRebind())
        {
            WriteDefaultValues();
            DropBoundCurves();
            BuildBoundCurves();
            RefreshPlayables();
            m_Initialized = m_AvatarBinding != nullptr && m_GenericBindings != nullptr && m_EvalOutput != nullptr && m_AnimationInput.mask != nullptr;
        }
        if (m_Initialized)
            RefreshEvalConstant();
    }
    // Even for an inactive Animator: the parameter setters must not reach a controller playable that left.
    GatherControllerPlayables();
}

void Animator::WriteDefaultValues()
{
    using namespace animator_binding_detail;
    if (m_GenericBindings == nullptr || m_Writing || GetGameObjectPtr() == nullptr)
        return;
    if (RuntimeAnimatorController* controller = ResolveController(m_Controller); controller != nullptr && m_ControllerPlayable != nullptr)
        ResetControllerParameters(*controller, *m_ControllerPlayable);
    const stridel::ValueArray& defaults = *m_GenericBindings->valueSet->valueArray;
    const uint64_t extraMask = GetTransformChangeExtraMask();
    // The targets hear of the writes; what they do meanwhile must not drop the bindings being written.
    m_Writing = true;
    GenericBindingsApplyFloats(*m_GenericBindings, defaults);
    GenericBindingsApplyObjectReferences(*m_GenericBindings, defaults);
    GenericBindingsApplyInts(*m_GenericBindings, defaults);
    if (IsHumanAvatar() && m_AvatarBinding != nullptr && m_AvatarBinding->defaultPose != nullptr)
        AvatarTransformBindingApplyPose(*m_AvatarBinding, *m_AvatarBinding->defaultPose, FirstHumanNode(*m_AvatarConstant), extraMask);
    const Transform* skip = m_ApplyRootMotion ? GetGameObject().GetTransformPtr<Transform>() : nullptr;
    GenericBindingsApplyTransforms(*m_GenericBindings, defaults, skip, extraMask);
    m_Writing = false;
}

Transform* Animator::GetAvatarRoot()
{
    if (m_CachedAvatarRoot != 0)
        if (Transform* cached = dynamic_object_cast<Transform>(InstanceIdToObject(m_CachedAvatarRoot)))
            return cached;
    Transform* own = GetGameObject().GetTransformPtr<Transform>();
    if (own == nullptr)
        return nullptr;
    Transform* root = own;
    const stridel::Skeleton* skeleton = m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton != nullptr && skeleton->nodeCount > 0)
        if (Transform* found = FindAvatarRoot(*skeleton, m_AvatarConstant->m_NodeIdArray.Get(), m_AvatarConstant->m_NodeIdCount, *own, m_HasTransformHierarchy))
            root = found;
    m_CachedAvatarRoot = root->GetInstanceID();
    return root;
}

// Without an avatar the Animator evaluates with a default constant of its own (no skeleton, no human), as long
// as its hierarchy is there to bind against.
bool Animator::BuildAvatarBindings()
{
    using namespace animator_binding_detail;
    if (m_AvatarConstant == nullptr)
        if (Avatar* avatar = ResolveAvatar(m_Avatar))
            if ((m_AvatarConstant = AvatarGetConstant(avatar)) != nullptr)
                avatar->GetUsers().AddUser(m_AvatarLink);
    if (m_AvatarConstant == nullptr)
    {
        if (!m_HasTransformHierarchy)
            return false;
        m_AvatarConstant = stridel::BuildDefaultAvatarConstant(m_Heap);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
    }
    if (m_AvatarConstant == nullptr)
        return false;
    m_AvatarState = stridel::CreateAvatarState(m_Heap);
    m_AvatarInput = stridel::CreateAvatarEvalInput(m_Heap);
    m_AvatarResult = stridel::CreateAvatarResult(*m_AvatarConstant, m_Heap);
    m_AvatarBuffers = stridel::CreateAvatarEvalBuffers(*m_AvatarConstant, m_HasTransformHierarchy, m_Heap);
    Transform* root = GetAvatarRoot();
    if (root == nullptr || m_AvatarState == nullptr || m_AvatarInput == nullptr || m_AvatarResult == nullptr || m_AvatarBuffers == nullptr)
        return false;
    m_AvatarBinding = m_HasTransformHierarchy ? AvatarTransformBindingCreate(*root, *m_AvatarConstant, m_Heap)
                                              : AvatarTransformBindingCreateExposed(*root, *m_AvatarConstant, m_Heap);
    if (m_AvatarBinding == nullptr)
        return false;
    // The avatar starts where the Animator stands.
    Transform* own = GetGameObject().GetTransformPtr<Transform>();
    Vector3f position;
    Quaternionf rotation;
    own->GetPositionAndRotation(position, rotation);
    const Vector3f scale = own->GetLossyScale();
    m_AvatarState->m_AvatarX.t = stridel::float4{position.x, position.y, position.z, 0.0f};
    m_AvatarState->m_AvatarX.q = stridel::float4{rotation.x, rotation.y, rotation.z, rotation.w};
    m_AvatarState->m_AvatarX.s = stridel::float4{scale.x, scale.y, scale.z, 1.0f};
    return true;
}

bool Animator::IsHumanAvatar() const
{
    return stridel::AvatarIsHuman(m_AvatarConstant);
}

void Animator::BuildBoundCurves()
{
    using namespace animator_binding_detail;
    Transform* root = m_AvatarConstant != nullptr ? GetAvatarRoot() : nullptr;
    if (root == nullptr || (!m_HasTransformHierarchy && m_AvatarBinding == nullptr))
        return;
    // One output (the Animator's own): the controller's clip set. Several: one built from all their clips.
    const ClipSetBindings* set = nullptr;
    RuntimeAnimatorController* controller = ResolveController(m_Controller);
    // The stream handles' clip makes their properties bound too: it joins the clips of an own clip set.
    AnimationClip* streamClip = m_StreamBindings.GetBindingClip();
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    for (AnimatorBoundOutput* bound : m_BoundOutputs)
        if (AnimationPlayable* source = OutputSource(bound))
            source->CollectAnimationClips(clips);
    m_HasEvents = false;
    for (AnimationClip* clip : clips)
        if (clip != nullptr)
        {
            m_HasEvents = m_HasEvents || !clip->GetEvents().empty();
            clip->GetUsers().AddUser(m_ClipUsers);
        }
    if (controller != nullptr && m_BoundOutputs.size() == 1 && streamClip == nullptr)
        set = controller->GetClipSetBindings();
    else
    {
        if (streamClip != nullptr)
            clips.push_back(streamClip);
        m_OwnClipSet = BuildClipSetBindings(clips.data(), clips.size(), m_Heap);
        set = m_OwnClipSet;
        // A change to any controller beneath the outputs reaches this Animator as a clip change would.
        for (AnimatorBoundOutput* bound : m_BoundOutputs)
            if (AnimationPlayable* source = OutputSource(bound))
                source->AddObjectUsers(&m_ClipUsers);
    }
    if (set == nullptr)
        return;
    // Without its hierarchy only the exposed transforms are there: the curves bind through the avatar skeleton.
    m_GenericBindings = m_HasTransformHierarchy
        ? GenericBindingsCreate(*set, *root, m_AvatarConstant, m_AllowConstantClipSamplingOptimization, m_Heap)
        : GenericBindingsCreateOptimized(*set, *root, *m_AvatarConstant, *m_AvatarBinding, m_AllowConstantClipSamplingOptimization, m_Heap);
    if (m_GenericBindings == nullptr)
        return;
    const stridel::ValueArrayConstant* values = m_GenericBindings->valueSet->values;
    m_EvalOutput = stridel::CreateAnimationEvalOutput(values, IsHumanAvatar(), true, m_Heap);
    m_NothingRequested = stridel::CreateValueArrayMask(values, m_Heap);
    if (m_EvalOutput != nullptr)
        stridel::ValueArrayCopy(m_GenericBindings->valueSet->valueArray, m_EvalOutput->m_Values);
    // The avatar steps read the frame's root motion where the passes write it (a view; the output owns it).
    if (m_EvalOutput != nullptr && m_AvatarBuffers != nullptr)
        m_AvatarBuffers->m_RootMotion = m_EvalOutput->m_RootMotion;
    if (m_NothingRequested != nullptr)
        stridel::ClearValueArrayMask(m_NothingRequested);
    m_Generation = (m_Generation == 0 || m_Generation == -1) ? 2 : m_Generation + 1;
}

void Animator::RefreshEvalConstant()
{
    bool changed = true;
    if (m_GenericBindings == nullptr)
    {
        m_EvalConstant = AnimationEvalConstant{};
        m_EvalConstant.bindingsGeneration = 1;
    }
    else if (m_EvalConstant.bindingsGeneration == m_Generation)
        changed = false;
    else
    {
        const ControllerValueSet& valueSet = *m_GenericBindings->valueSet;
        const ClipSetBindings& set = *valueSet.source;
        AnimationEvalConstant& c = m_EvalConstant;
        c = AnimationEvalConstant{};
        c.bindingsGeneration = m_Generation;
        c.valueConstant = valueSet.values;
        c.defaultValues = valueSet.valueArray;
        c.bindingTables = m_GenericBindings;
        c.avatar = m_AvatarConstant;
        c.floatBindingCount = set.floatBindingCount;
        c.floatBindings = set.floatBindings;
        c.intBindingCount = set.intBindingCount;
        c.intBindings = set.intBindings;
        c.objectReferenceBindingCount = set.objectReferenceBindingCount;
        c.objectReferenceBindings = set.objectReferenceBindings;
        c.nodeToValue = valueSet.nodeValueIndices;
        c.clips = set.clipSet->m_Clips;
        c.clipCount = set.clipSet->m_ClipCount;
        c.gravityWeightIndex = set.clipSet->m_GravityWeightIndex;
        c.clipSetReserved = set.clipSet->m_Reserved;
        c.rootPositionIndex = m_GenericBindings->rootPositionIndex;
        c.rootRotationIndex = m_GenericBindings->rootRotationIndex;
        c.rootScaleIndex = m_GenericBindings->rootScaleIndex;
        c.hasRootValues = c.rootPositionIndex != -1 || c.rootRotationIndex != -1 || c.rootScaleIndex != -1;
        // With every constant transform trimmed away no value reads the curves past a clip's curves to sample,
        // so the clips may stop sampling there.
        c.sampleOnlyCurvesToSample = m_GenericBindings->allConstantsDropped != 0;
        c.isHuman = m_AvatarConstant != nullptr && m_AvatarConstant->IsHuman();
        c.rootMotionBoneIndex = m_AvatarConstant != nullptr && !c.isHuman ? m_AvatarConstant->m_MotionBoneIndex : -1;
        c.animator = this;
        c.streamHandles = &m_StreamBindings;
        m_StreamBindings.ResolveStreamBindings(c);
    }
    // The pass inputs follow the constant's generation: made again only for another one, or when missing.
    if (!changed && m_InputBuffers.mask != nullptr)
        return;
    DestroyEvalInputBuffers(m_InputBuffers, m_Heap);
    m_RootMotionInput = AnimationEvalInput{};
    m_AnimationInput = AnimationEvalInput{};
    if (m_EvalConstant.valueConstant != nullptr && CreateEvalInputBuffers(m_EvalConstant.valueConstant, m_InputBuffers, m_Heap))
    {
        // The root-motion pass asks for the root's values and the gravity weight only, the animation pass for the rest.
        m_AnimationInput.maskedFloats = FillPassMask(m_EvalConstant, false, *m_InputBuffers.mask);
        m_AnimationInput.mask = m_InputBuffers.mask;
        m_AnimationInput.bodyMask = m_InputBuffers.bodyMask;
        m_RootMotionInput.maskedFloats = FillPassMask(m_EvalConstant, true, *m_InputBuffers.rootMotionMask);
        m_RootMotionInput.mask = m_InputBuffers.rootMotionMask;
        m_RootMotionInput.bodyMask = m_InputBuffers.bodyMask;
        m_RootMotionInput.computeRootMotion = true;
    }
}

void Animator::RefreshPlayables()
{
    using namespace animator_binding_detail;
    RefreshEvalConstant();
    for (AnimatorBoundOutput* bound : m_BoundOutputs)
        if (AnimationPlayable* source = OutputSource(bound))
        {
            source->DeallocateBindings();
            PrepareAnimationSubtree(*source, m_EvalConstant, true);
            source->CapturePose(m_EvalConstant, nullptr);
        }
}

void Animator::DropBoundCurves()
{
    using namespace animator_binding_detail;
    m_Initialized = false;
    m_ClipUsers.Clear();
    for (AnimatorBoundOutput* bound : m_BoundOutputs)
        if (AnimationPlayable* source = OutputSource(bound))
            source->DeallocateBindings();
    DestroyEvalInputBuffers(m_InputBuffers, m_Heap);
    m_RootMotionInput = AnimationEvalInput{};
    m_AnimationInput = AnimationEvalInput{};
    if (m_AvatarBuffers != nullptr)
        m_AvatarBuffers->m_RootMotion = nullptr;
    if (m_EvalOutput != nullptr)
        stridel::DestroyAnimationEvalOutput(m_EvalOutput, m_Heap);
    m_EvalOutput = nullptr;
    if (m_NothingRequested != nullptr)
        stridel::DestroyValueArrayMask(m_NothingRequested, m_Heap);
    m_NothingRequested = nullptr;
    GenericBindingsDestroy(m_GenericBindings, m_Heap);
    m_GenericBindings = nullptr;
    DestroyClipSetBindings(m_OwnClipSet, m_Heap);
    m_OwnClipSet = nullptr;
    m_EvalConstant = AnimationEvalConstant{};
    m_EvalConstant.bindingsGeneration = 1;
}

void Animator::DropBindingState()
{
    if (m_Writing)
        return;
    // Listeners such as skinned renderers forget what they cached of the bindings.
    InvokeObjectEvent(*this, kBindingStateDroppedEvent);
    SyncJobGroup(m_PoseReadersFence);
    DropBoundCurves();
    m_CachedAvatarRoot = 0;
    AvatarTransformBindingDestroy(m_AvatarBinding, m_Heap);
    m_AvatarBinding = nullptr;
    stridel::DestroyAvatarEvalBuffers(m_AvatarBuffers, m_Heap);
    stridel::DestroyAvatarResult(m_AvatarResult, m_Heap);
    stridel::DestroyAvatarEvalInput(m_AvatarInput, m_Heap);
    stridel::DestroyAvatarState(m_AvatarState, m_Heap);
    m_AvatarBuffers = nullptr;
    m_AvatarResult = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarState = nullptr;
    if (m_OwnsAvatarConstant)
        stridel::FreeAvatarConstant(m_AvatarConstant, m_Heap);
    m_AvatarConstant = nullptr;
    m_OwnsAvatarConstant = false;
    m_AvatarLink.Clear();
    // Out of the update lists it is being disabled: its graph stops, and its controller state goes unless it is to
    // be kept (the graph stays while the controller resolves).
    if (PlayableGraph* graph = GetOwnGraph(); graph != nullptr && !IsInUpdateLists())
    {
        StopGraph(*graph);
        if (!m_KeepAnimatorControllerStateOnDisable)
            DestroyControllerPlayable();
    }
}

void Animator::CollectPropertySheetRenderers()
{
    m_PropertySheetRenderers.clear();
    if (m_GenericBindings == nullptr)
        return;
    const Object* previous = nullptr;
    for (uint64_t i = 0; i < m_GenericBindings->floatCount; ++i)
    {
        const ResolvedBinding& bound = m_GenericBindings->floatCurves[i];
        if (bound.kind != kRendererMaterialPropertyBindingType || bound.targetObject == nullptr)
            continue;
        // Curves of one renderer come together: it is listed once.
        if (bound.targetObject != previous)
            m_PropertySheetRenderers.push_back(bound.targetObject->GetInstanceID());
        previous = bound.targetObject;
    }
}

// The full initialisation: avatar side, graph and controller playable, bound curves, then the playables.
bool Animator::PrepareForPass()
{
    if (!m_Initialized && !m_Writing && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
    {
        DropBindingState();
        if (BuildAvatarBindings())
        {
            BuildOwnGraph();
            BuildControllerPlayable();
            BuildBoundCurves();
            RefreshPlayables();
            CollectPropertySheetRenderers();
        }
        m_Initialized = m_AvatarBinding != nullptr && m_GenericBindings != nullptr && m_EvalOutput != nullptr &&
            m_AnimationInput.mask != nullptr;
    }
    // Stored only when it differs (bit for bit, so -0 and NaNs still reach the table): an equal store would
    // still dirty the table's line every pass of every Animator.
    if (m_ControllerPlayable != nullptr)
        if (stridel::LayerRequestTable* requests = m_ControllerPlayable->GetLayerRequestTable();
            requests != nullptr && std::bit_cast<uint32_t>(requests->m_Speed) != std::bit_cast<uint32_t>(m_Speed))
            requests->m_Speed = m_Speed;
    return m_Initialized;
}

void Animator::PrefetchPassFields() const
{
    // From the object's start (the component's own fields) to the last of the pass fields.
    PrefetchBytes(this, static_cast<size_t>(reinterpret_cast<const char*>(&m_RootMotionResults + 1) - reinterpret_cast<const char*>(this)));
}

void Animator::PrefetchPassRecords() const
{
    __builtin_prefetch(m_ControllerPlayables.data());
    if (m_ControllerPlayable != nullptr)
        PrefetchBytes(m_ControllerPlayable, 256);
    if (const GameObject* go = GetGameObjectPtr())
        PrefetchBytes(go, 128);
    __builtin_prefetch(m_EvalOutput);
    __builtin_prefetch(m_GenericBindings);
    __builtin_prefetch(m_AvatarState);
}

// The gathered list holds the controller playables under the outputs, in output order.
void Animator::EndControllerFrames()
{
    for (AnimatorControllerParameters* parameters : m_ControllerPlayables)
        if (AnimatorControllerPlayable* playable = parameters->AsControllerPlayable())
            playable->EndControllerFrame();
}

uint64_t Animator::GetTransformChangeExtraMask() const
{
    if (m_UpdateMode != 1)
        return 0;
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch != nullptr ? dispatch->GetSystemsForKinds(1u << kTransformChangeAnimation) : 0;
}

void Animator::ApplyBuiltinRootMotion()
{
    // Set for the whole step, whatever returns early.
    struct Applying
    {
        bool& flag;
        explicit Applying(bool& f) : flag(f) { flag = true; }
        ~Applying() { flag = false; }
    } applying(m_ApplyingRootMotion);
    m_RootMotionOwnedElsewhere = false;
    if (!m_Initialized || GetGameObjectPtr() == nullptr)
        return;
    // A script's own handler or a behaviour's "OnStateMove" owns the root motion: no built-in move, and the root
    // curves stay off the transform.
    const bool scripts = SendScriptAnimatorMove();
    const bool behaviours = SendBehaviourMessages(kOnStateMove, -1);
    m_RootMotionOwnedElsewhere = scripts || behaviours;
    if (!m_Initialized || GetGameObjectPtr() == nullptr)
        return;
    if (!m_RootMotionOwnedElsewhere && m_ApplyRootMotion && m_ApplyingRootMotion && m_AvatarState != nullptr)
        if (Transform* own = GetGameObject().GetTransformPtr<Transform>())
        {
            // The avatar root the first pass moved by the frame's root motion.
            const stridel::xform& root = m_AvatarState->m_AvatarX;
            const float lengthSquared = root.q.x * root.q.x + root.q.y * root.q.y + root.q.z * root.q.z + root.q.w * root.q.w;
            const stridel::float4 q =
                lengthSquared > stridel::kNormalizeEpsilon ? stridel::QuatNormalize(root.q) : stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
            RootMotionData record;
            record.deltaPosition = m_RootMotionResults.deltaPosition;
            record.targetRotation = Quaternionf(q.x, q.y, q.z, q.w);
            record.gravityWeight =
                m_EvalOutput != nullptr && m_EvalOutput->m_RootMotion != nullptr ? m_EvalOutput->m_RootMotion->m_GravityWeight : 0.0f;
            MessageData data;
            data.type = kOnAnimatorMoveBuiltin.parameterType;
            data.data = reinterpret_cast<intptr_t>(&record);
            SendMessage(kOnAnimatorMoveBuiltin, data);
            if (!m_Initialized || GetGameObjectPtr() == nullptr)
                return;
            if (!record.didApply)
            {
                Vector3f position;
                Quaternionf rotation;
                own->GetPositionAndRotation(position, rotation);
                const Vector3f targetPosition(root.t.x, root.t.y, root.t.z);
                const bool moved = !(position == targetPosition);
                const bool turned = !(rotation == record.targetRotation);
                if (moved || turned)
                {
                    own->SetPositionAndRotation(targetPosition, record.targetRotation);
                    // In the fixed update the systems that follow animated transforms hear of the move too.
                    if (const uint64_t extra = GetTransformChangeExtraMask(); extra != 0)
                        if (const TransformAccess access = own->GetTransformAccess(); access.hierarchy != nullptr)
                            MarkAnimatedTransformChanged(*access.hierarchy, access.index, moved, turned, false, extra);
                }
                if (!m_Initialized || GetGameObjectPtr() == nullptr)
                    return;
            }
        }
    // The root's curves, this frame's root-motion pass values: its position and rotation only while nothing else
    // drives the root, its scale always.
    if (m_GenericBindings == nullptr || m_EvalOutput == nullptr || !m_EvalConstant.hasRootValues)
        return;
    // Without a skeleton the root is the Animator's own transform: no look-up for the common case.
    const stridel::Skeleton* skeleton = m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton.Get() : nullptr;
    Transform* root = skeleton != nullptr && skeleton->nodeCount > 0 ? GetAvatarRoot() : GetGameObject().GetTransformPtr<Transform>();
    if (root != nullptr)
        GenericBindingsApplyRoot(*m_GenericBindings, *m_EvalOutput->m_Values, root->GetTransformAccess(), m_RootMotionOwnedElsewhere || m_ApplyRootMotion,
            GetTransformChangeExtraMask());
}

namespace animator_binding_detail
{
// The optimised hierarchy's pose: every node from the bound values (human bones from the retargeted skeleton pose when
// there is one, the rest from the avatar's default pose), node 0 at the root, so that the global pose is relative to
// the Animator's root; the exposed transforms take their nodes from it. The global matrices, which skinned meshes
// read, are the same pose with a generic avatar's node 0 at the avatar root.
void WriteOptimizedPose(const stridel::AvatarConstant& avatar, const GenericBindings& bindings, const stridel::ValueArray& values,
    const stridel::SkeletonPose* humanPose, const AvatarTransformBinding& exposed, const stridel::xform& rootX, stridel::SkeletonMatrixPose* matrices,
    uint64_t extraMask, PoseWriteScope* scope)
{
    const stridel::Skeleton* skeleton = avatar.m_AvatarSkeleton.IsNull() ? nullptr : avatar.m_AvatarSkeleton.Get();
    const stridel::SkeletonPose* rest = avatar.m_AvatarSkeletonPose.IsNull() ? nullptr : avatar.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || skeleton->nodeCount == 0 || (exposed.exposedCount == 0 && matrices == nullptr))
        return;
    stridel::memory::HeapAllocator temp(kMemTempAlloc);
    stridel::SkeletonPose* local = stridel::SkeletonPoseCreate(skeleton, temp);
    stridel::SkeletonPose* global = stridel::SkeletonPoseCreate(skeleton, temp);
    if (local != nullptr && global != nullptr)
    {
        const bool human = humanPose != nullptr && humanPose->count >= skeleton->nodeCount;
        for (uint32_t node = 0; node < skeleton->nodeCount; ++node)
        {
            stridel::xform& x = local->elements[node];
            x = human ? humanPose->elements[node] : (rest != nullptr && node < rest->count ? rest->elements[node] : stridel::XformIdentity());
            const bool humanBone = human && node < avatar.m_AvatarToHumanCount && avatar.m_AvatarToHumanIndex[node] != -1;
            const int32_t* index = bindings.valueSet->nodeValueIndices != nullptr && node < bindings.valueSet->nodeCount
                ? &bindings.valueSet->nodeValueIndices[node * 3]
                : nullptr;
            if (index == nullptr || humanBone)
                continue;
            if (index[0] >= 0 && static_cast<uint32_t>(index[0]) < values.m_PositionCount)
                x.t = values.m_PositionValues[index[0]];
            if (index[1] >= 0 && static_cast<uint32_t>(index[1]) < values.m_QuaternionCount)
                x.q = values.m_QuaternionValues[index[1]];
            if (index[2] >= 0 && static_cast<uint32_t>(index[2]) < values.m_ScaleCount)
                x.s = values.m_ScaleValues[index[2]];
        }
        if (matrices != nullptr && matrices->count >= skeleton->nodeCount)
        {
            const stridel::xform node0 = local->elements[0];
            if (!avatar.IsHuman())
                local->elements[0] = rootX;
            stridel::SkeletonPoseToAffine(local, matrices);
            stridel::SkeletonPoseAffineLocalToGlobal(skeleton, matrices, matrices);
            local->elements[0] = node0;
        }
        local->elements[0] = stridel::XformIdentity();
        if (exposed.exposedCount != 0)
        {
            stridel::SkeletonPoseLocalToGlobal(skeleton, local, global);
            ExposedTransformsApplyPose(exposed, *global, extraMask, scope);
        }
    }
    stridel::SkeletonPoseDestroy(global, temp);
    stridel::SkeletonPoseDestroy(local, temp);
}
}

bool Animator::BeginPoseWrite(AnimatorPoseWrite& write)
{
    // Only a pose the pass changed since it last wrote one goes out.
    if (!m_Initialized || m_EvalOutput == nullptr || m_AvatarResult == nullptr || !m_AvatarResult->m_PoseDirty || !GetGameObject().IsActiveInHierarchy())
        return false;
    m_AvatarResult->m_PoseDirty = false;
    write.skip = m_ApplyRootMotion || m_RootMotionOwnedElsewhere ? GetGameObject().GetTransformPtr<Transform>() : nullptr;
    write.extraMask = GetTransformChangeExtraMask();
    write.humanPosed = HasHumanSide();
    return true;
}

void Animator::WritePose(const AnimatorPoseWrite& write, PoseWriteScope* scope)
{
    const stridel::ValueArray& values = *m_EvalOutput->m_Values;
    if (!m_HasTransformHierarchy && m_AvatarBinding != nullptr && m_AvatarConstant != nullptr)
    {
        animator_binding_detail::WriteOptimizedPose(*m_AvatarConstant, *m_GenericBindings, values,
            write.humanPosed ? m_AvatarBuffers->m_SkeletonPose : nullptr, *m_AvatarBinding,
            m_AvatarState != nullptr ? m_AvatarState->m_AvatarX : stridel::XformIdentity(), m_AvatarBuffers != nullptr ? m_AvatarBuffers->m_MatrixPose : nullptr,
            write.extraMask, scope);
        if (m_AvatarState != nullptr)
            m_AvatarState->m_SkeletonPoseReady = true;
    }
    // A human avatar's bones come from its skeleton pose (from node 1 on: node 0 is the avatar root).
    if (write.humanPosed && m_AvatarBuffers->m_SkeletonPose != nullptr && m_AvatarBinding != nullptr)
        AvatarTransformBindingApplyPose(*m_AvatarBinding, *m_AvatarBuffers->m_SkeletonPose, 1, write.extraMask, scope);
    GenericBindingsApplyTransforms(*m_GenericBindings, values, write.skip, write.extraMask, scope);
}

void Animator::WriteBoundValues()
{
    if (!m_Initialized || m_EvalOutput == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    m_Writing = true;
    const stridel::ValueArray& values = *m_EvalOutput->m_Values;
    GenericBindingsApplyFloats(*m_GenericBindings, values);
    GenericBindingsApplyObjectReferences(*m_GenericBindings, values);
    GenericBindingsApplyInts(*m_GenericBindings, values);
    m_Writing = false;
}
