#pragma once
// The component that hears: every update it hands the kit's one listener the ears' position, velocity
// and orientation, and it attaches its object's script filters to the group of sounds that take
// listener effects. The audio manager keeps the enabled listeners; the newest one is current.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ListNode.h"

class AudioCustomFilter;
class MonoBehaviour;

// The source file the listener's kit errors are reported under.
inline constexpr const char* kAudioListenerSourcePath = "Modules/Audio/Public/AudioListener";

class AudioListener : public AudioBehaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioListener)
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void UpdateListener();
    void ApplyFilters();
    void RemoveFilters();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    int32_t GetNumExtensionProperties() const { return ExtensionPropertyCount(m_ExtensionProperties); }
    int32_t ReadExtensionName(int32_t index) const { return ExtensionNameAt(m_ExtensionProperties, index); }
    int32_t ReadExtensionPropertyName(int32_t index) const { return ExtensionPropertyNameAt(m_ExtensionProperties, index); }
    float ReadExtensionPropertyValue(int32_t index) const { return ExtensionPropertyValueAt(m_ExtensionProperties, index); }
    void ClearExtensionProperties(int32_t extensionName) { ClearExtensionPropertiesOf(m_ExtensionProperties, extensionName); }
    AudioExtensionPropertyArray& GetExtensionProperties() { return m_ExtensionProperties; }

    ListNode<AudioListener> m_ListenerNode;

private:
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    int32_t m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_WorldToLocal;
    AudioExtensionPropertyArray m_ExtensionProperties;
};

// How the audio classes reach a script component's filter. The player's own reaches the filter the
// component keeps; tests put theirs in place of it.
struct ScriptFilterAccess
{
    // The filter's kit unit, made first when `create` is set and the component can filter; null otherwise.
    audiokit::DSP* (*unit)(MonoBehaviour& behaviour, bool create);
    AudioCustomFilter* (*filter)(MonoBehaviour& behaviour);
    // Lets go of the filter's kit unit (the kit system is about to close).
    void (*releaseUnit)(MonoBehaviour& behaviour);
};
const ScriptFilterAccess& GetScriptFilterAccess();
// Null puts the player's own back.
void SetScriptFilterAccess(const ScriptFilterAccess* access);
