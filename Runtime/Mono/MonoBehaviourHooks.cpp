// The script component's render, GUI and audio entry points, and the engine messages it tells its game object it
// handles.
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptHookModules.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/MessageIdentifier.h"

void MonoBehaviour::InvokeOnRenderObject()
{
    // The instance is only tested here. A component without a script object leaves before
    // EnsureStarted and so is not started by a render callback.
    ScriptingObjectRef instance = GetInstance();
    if (instance == nullptr)
        return;
    EnsureStarted();
    // The bound, method and active checks follow EnsureStarted so that they see the state the
    // start step leaves behind, not the one before it.
    if (!IsInstanceBound())
        return;
    ScriptingMethodPtr method = GetMethod(kSlotOnRenderObject);
    if (method != nullptr && IsActive())
        CallMethod(method);
}

void MonoBehaviour::InvokeOnRenderImage(Object* source, Object* destination)
{
    if (IsStateMachineBehaviour() || GetInstance() == nullptr)
        return;
    EnsureStarted();
    // Instance and method are fetched after EnsureStarted, so the call is built from what is
    // current once the start step has run.
    ScriptingObjectRef instance = GetInstance();
    ScriptingMethodPtr method = GetMethod(kSlotOnRenderImage);
    if (!IsInstanceBound() || method == nullptr)
        return;
    ManagedCall call;
    InitManagedCallOnObject(call, instance, method);
    // A null source is still added as a null argument. Leaving it out would move the destination
    // into the first parameter.
    ManagedCallAddObject(call, source != nullptr ? WrapperForObject(source) : nullptr);
    ManagedCallAddObject(call, destination != nullptr ? WrapperForObject(destination) : nullptr);
    call.contextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

bool MonoBehaviour::DoGUI(int layoutType, int skinMode, int displayIndex)
{
    IIMGUI* imgui = GetIMGUIInterface();
    // The method is looked up before EnsureStarted so that a component without OnGUI is not
    // started from here. It is looked up again afterwards for the call itself.
    if (imgui == nullptr || GetInstance() == nullptr || GetMethod(kSlotOnGUI) == nullptr)
        return false;
    EnsureStarted();
    ScriptingMethodPtr method = GetMethod(kSlotOnGUI);
    if (!IsInstanceBound() || method == nullptr)
        return false;
    return imgui->RunBehaviourOnGUI(displayIndex, GetControlIDList(), layoutType, skinMode, method, GetInstanceID());
}

// Creates the list on first use. While the IMGUI interface is absent the member stays null, so a
// later call tries again.
ControlIDList* MonoBehaviour::GetControlIDList()
{
    if (m_ControlIDList == nullptr)
    {
        if (IIMGUI* imgui = GetIMGUIInterface())
            m_ControlIDList = imgui->CreateControlIDList();
    }
    return m_ControlIDList;
}

audiokit::DSP* MonoBehaviour::GetAudioFilterUnit()
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr)
        return nullptr;
    // Creating a filter needs both the script method and an active component. Once m_AudioFilter
    // is set, neither is checked again, and an inactive component still gets its DSP.
    if (m_AudioFilter == nullptr && GetMethod(kSlotOnAudioFilterRead) != nullptr && IsActive())
        m_AudioFilter = audio->CreateCustomFilter(this);
    return m_AudioFilter != nullptr ? audio->GetOrCreateCustomFilterDSP(m_AudioFilter) : nullptr;
}

// Unlike GetAudioFilterUnit, this creates neither the filter nor its DSP, which lets it be const.
audiokit::DSP* MonoBehaviour::GetExistingAudioFilterUnit() const
{
    IAudio* audio = GetAudioModule();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetCustomFilterDSP(m_AudioFilter) : nullptr;
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr)
        return;
    // This goes through the creating getter, so setting the bypass on an active script with an
    // audio method can make the filter first.
    if (audiokit::DSP* dsp = GetAudioFilterUnit())
        audio->SetDSPBypass(dsp, bypass);
}

// A result of 0 stands for no messages: no script object, no method table or no script cache.
uint32_t MonoBehaviour::GetSupportedMessages() const
{
    if (GetInstance() == nullptr || m_ScriptReference.GetMethods() == nullptr)
        return 0;
    const MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr ? cache->messageMask : 0;
}
