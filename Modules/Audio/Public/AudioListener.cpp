/*
 * Feeds the listener's position, velocity and orientation to the audio manager and puts the script
 * filters of its object into the manager's effect group. Entering the update lists registers the
 * listener, attaches the filters and sends a first update; after that either Update or FixedUpdate
 * sends them, depending on the velocity mode. Filter units are reached through a replaceable table
 * of functions, so the attaching code does not depend on how a component keeps its unit.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include <cmath>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/ScriptComponents.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr const char* kFilterSharedWithSource =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
    "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or "
    "AudioListener at a time. In this case it was attached to the AudioSource firstly, so it remains connected to that.";

// With create set, a missing unit may be made; otherwise only an existing one is returned.
audiokit::DSP* ComponentFilterUnit(MonoBehaviour& behaviour, bool create)
{
    return create ? behaviour.GetAudioFilterUnit() : behaviour.GetExistingAudioFilterUnit();
}

AudioCustomFilter* ComponentFilter(MonoBehaviour& behaviour)
{
    return behaviour.GetAudioCustomFilter();
}

void ReleaseComponentFilterUnit(MonoBehaviour& behaviour)
{
    if (AudioCustomFilter* filter = behaviour.GetAudioCustomFilter())
        filter->Release();
}

const ScriptFilterAccess kComponentFilterAccess{&ComponentFilterUnit, &ComponentFilter, &ReleaseComponentFilterUnit};
const ScriptFilterAccess* gScriptFilterAccess = &kComponentFilterAccess;

// A direction of the object in world space, of unit length; zero when it has (almost) none.
Vector3f UnitDirection(Transform& transform, const Vector3f& local)
{
    const Vector3f direction = transform.TransformDirection(local);
    const float length = std::sqrt(Dot(direction, direction));
    // A direction shrunk to almost nothing, as by a zero scale, gives the zero vector instead of a
    // division by nearly zero.
    return length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// A script added later brings a filter that is not attached yet, so the whole object is gone
// through again.
void HandleDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

void InitializeAudioListenerClass()
{
    GetMessageHandlers().RegisterMessageHandler(AudioListener::GetClassTypeStatic(), kOnDidAddComponent,
                                                &HandleDidAddComponent, Orvan::Component::GetClassTypeStatic());
}
}

ORVAN_IMPLEMENT_CLASS(AudioListener, &InitializeAudioListenerClass, nullptr, nullptr)

const ScriptFilterAccess& GetScriptFilterAccess()
{
    return *gScriptFilterAccess;
}

// Only the pointer is kept, so the table must outlive its use. Null brings back the component
// table.
void SetScriptFilterAccess(const ScriptFilterAccess* access)
{
    gScriptFilterAccess = access != nullptr ? access : &kComponentFilterAccess;
}

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_ListenerNode(this)
    , m_ExtensionProperties(kMemDynamicArray)
{
    m_WorldToLocal.SetIdentity();
}

AudioListener::~AudioListener() = default;

void AudioListener::Reset()
{
    AudioBehaviour::Reset();
    m_ExtensionProperties.clear_dealloc();
}

// The last position is taken before the first update, so that update computes a velocity of zero.
// Otherwise the whole way moved while the listener was out of the lists would count as one step.
void AudioListener::EnterUpdateLists()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
    UpdateListener();
}

void AudioListener::LeaveUpdateLists()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    else
        m_ListenerNode.RemoveFromList();
}

// Update and FixedUpdate compare the same mode with different values, so one mode never has both
// moving the listener. Two updates over mixed intervals would distort the velocity, which is
// measured from the last position.
void AudioListener::Update()
{
    ResolveVelocityUpdateMode(m_VelocityUpdateMode);
    if (m_VelocityUpdateMode == kVelocityPerFrame)
        UpdateListener();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode(m_VelocityUpdateMode);
    if (m_VelocityUpdateMode == kVelocityFixedStep)
        UpdateListener();
}

void AudioListener::UpdateListener()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    // In a fixed step the time manager's current inverse delta is the step's.
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // Distance times inverse delta: 0.5 units in a step of 0.02 s is 0.5 * 50 = 25 units per
    // second. Without a time manager the factor is 1 and the velocity is the bare distance.
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    const Vector3f up = UnitDirection(*transform, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f forward = UnitDirection(*transform, Vector3f(0.0f, 0.0f, 1.0f));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(position, m_Velocity, forward, up);
    // Stored last, since the velocity above needs the previous position.
    m_LastPosition = position;
}

// Can be repeated on the same object: each unit is taken out of its chain before it is added
// again. Scripts without a unit or filter are skipped.
void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const ScriptFilterAccess& access = GetScriptFilterAccess();
    ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
        audiokit::DSP* dsp = access.unit(behaviour, true);
        AudioCustomFilter* filter = dsp != nullptr ? access.filter(behaviour) : nullptr;
        if (filter == nullptr)
            return;
        // A filter already held by a source stays in that source's chain; taking its unit here
        // would pull it out from under the source.
        if (filter->ownerSource != nullptr)
        {
            WarningStringObject(kFilterSharedWithSource, GetInstanceID());
            return;
        }
        filter->listener = this;
        AUDIO_KIT_CHECK(kAudioListenerSourcePath, dsp->remove());
        // Without the group the unit stays detached, though the filter already names this
        // listener.
        audiokit::ChannelGroup* group = manager->GetChannelGroup_FX_IgnoreVolume();
        if (group == nullptr)
            return;
        // Each unit goes in front of those attached before it.
        CheckKitResult(group->addDSP(dsp, nullptr), kAudioListenerSourcePath, __LINE__,
                       "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    });
}

void AudioListener::RemoveFilters()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    const ScriptFilterAccess& access = GetScriptFilterAccess();
    ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
        // Asking for the filter first leaves scripts without one alone. With the component table
        // this releases the unit itself, not just its place in the chain, so attaching again has
        // to ask for a new one.
        if (access.filter(behaviour) != nullptr)
            access.releaseUnit(behaviour);
    });
}
