// Where a followed object has been, as three fading line trails, and the small scene switches beside it: two
// activation toggles, a 2D body's constraints changed on a timer, and a message relay that can show one object.
#pragma once
#include "Game/Framework/SendMessageRelay.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

class PathTrailRecorder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PathTrailRecorder, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> container;
    Ref<Managed::OrvanEngine::GameObject> trailPrefab;
    Ref<Managed::OrvanEngine::GameObject> followed;
    bool recording;
    Managed::OrvanEngine::Vector3 origin;
    Ref<Managed::OrvanEngine::GameObject> currentTrail;
    // Oldest first; an untyped list, so ClearTrails casts each element back to a game object.
    Ref<Managed::System::Collections::Generic::List<Ref<Managed::System::Object>>> trails;

    static constexpr int32_t MaxTrails = 3;
    static constexpr float RecordBeyond = 20.0f;
    static constexpr float PointSpacing = 10.0f;

    void ctor();
    void Start();
    void Update();
    void ResetRecorder();
    void StopRecording() { recording = false; }
    void HideContainer();
    void ClearTrails();
    void NewTrail();
    void AddPoint();
    static void SetTrailAlpha(Ref<Managed::OrvanEngine::GameObject> trail, float a);
};

class ActivationToggleL final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleL, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;

    void Activate();
    void Deactivate();
    void Hide() { Deactivate(); }
};

class ActivationToggleM final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleM, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;

    void Start();
};

// Free, then x frozen, then free again (1 AND 2 is 0), then frozen for good.
class ConstraintTimer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ConstraintTimer, Managed::OrvanEngine::MonoBehaviour)
    float firstDelay;
    float secondDelay;
    float thirdDelay;
    bool done;

    void ctor();
    void Update();
};

class SendMessageRelayB final : public SendMessageRelay {
    ZORBEL_CLASS(SendMessageRelayB, SendMessageRelay)
    Ref<Managed::OrvanEngine::GameObject> extraObject;

    void Activate();
};

void RegisterTrailAndToggleScripts(zorbel::ImageBuilder& b);

}  // namespace Game
