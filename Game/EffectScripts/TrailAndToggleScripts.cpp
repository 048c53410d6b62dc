/*
 * Records the path of the camera's target as a short history of line objects, and switches objects
 * or body constraints on simple triggers. The recorder starts only in one game variant, takes its
 * target from the main camera on the first update that lacks one, and opens a new trail at that
 * moment. Later updates extend that trail, while older trails are dimmed and finally destroyed.
 * The other scripts are independent of it and of each other, though one toggle checks the same
 * variant.
 */
#include "Game/EffectScripts/TrailAndToggleScripts.h"

#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Game/Mechanics/CameraController.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::LineRenderer;
using Managed::OrvanEngine::RigidbodyConstraints2D;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

void PathTrailRecorder::ctor() {
    // Start and NewTrail read the count without a null test, so the list is made here.
    trails = zorbel::New<Managed::System::Collections::Generic::List<Ref<Managed::System::Object>>>();
    MonoBehaviour::ctor();
}

void PathTrailRecorder::Start() {
    if (GameSettings::IsVariantExtra()) {
        container->SetActive(true);
        recording = true;
    } else if (trails->get_Count() > 0) {
        ClearTrails();
    }
}

void PathTrailRecorder::Update() {
    if (!recording) return;
    // An empty followed reference is the signal for a new trail. ResetRecorder clears it, so the
    // next recording opens another line, whereas StopRecording keeps it and a resumed recording
    // extends the same one.
    if (!followed) {
        followed = Managed::OrvanEngine::Camera::get_main()->GetComponent<SmoothFollowCamera>()->target;
        NewTrail();
    }
    // Tested again because the camera's target may itself be empty. Nothing is drawn within 20
    // units of origin, so a trail begins only once the object has left that area.
    if (followed && Vector3::Distance(followed->get_transform()->get_position(), origin) > RecordBeyond) AddPoint();
}

void PathTrailRecorder::ResetRecorder() {
    followed = nullptr;
    recording = false;
}

void PathTrailRecorder::HideContainer() { container->SetActive(false); }

void PathTrailRecorder::ClearTrails() {
    for (int32_t i = 0; i < trails->get_Count(); ++i)
        Managed::OrvanEngine::Object::Destroy(Managed::OrvanEngine::StrictCast<GameObject>(trails->get_Item(i)));
    // Emptied only after the loop, so the indices stay valid while the objects are being
    // destroyed.
    trails->Clear();
}

void PathTrailRecorder::NewTrail() {
    // Makes room before adding, so the list never holds more than MaxTrails. Index 0 is the oldest
    // because new trails are appended.
    if (trails->get_Count() == MaxTrails) {
        Ref<Managed::System::Object> oldest = trails->get_Item(0);
        trails->RemoveAt(0);
        Managed::OrvanEngine::Object::Destroy(Managed::OrvanEngine::StrictCast<GameObject>(oldest));
    }
    currentTrail = Managed::OrvanEngine::Object::Instantiate<GameObject>(trailPrefab);
    currentTrail->get_transform()->set_parent(container->get_transform());
    trails->Add(currentTrail);
    // The newest trail keeps the prefab's alpha. A trail drops to 0.35 when the next one arrives
    // and to 0.15 with the one after, then is destroyed. The steps are written for a limit of
    // three: a larger MaxTrails would need more cases, as nothing is dimmed at a count of four.
    if (trails->get_Count() == 3) {
        SetTrailAlpha(Managed::OrvanEngine::StrictCast<GameObject>(trails->get_Item(0)), 0.15f);
        SetTrailAlpha(Managed::OrvanEngine::StrictCast<GameObject>(trails->get_Item(1)), 0.35f);
    } else if (trails->get_Count() == 2) {
        SetTrailAlpha(Managed::OrvanEngine::StrictCast<GameObject>(trails->get_Item(0)), 0.35f);
    }
}

void PathTrailRecorder::AddPoint() {
    const Vector3 p = followed->get_transform()->get_position();
    Ref<LineRenderer> line = currentTrail->GetComponent<LineRenderer>();
    const int32_t n = line->get_positionCount();
    // The first point is always taken; later ones need more than 10 units from the last. With the
    // last point at x = 25, an object at x = 35 adds nothing and one at x = 36 adds a point.
    if (n >= 1 && Vector3::Distance(line->GetPosition(n - 1), p) <= PointSpacing) return;
    // The count grows first because index n is valid only once the line has n + 1 positions.
    line->set_positionCount(n + 1);
    line->SetPosition(n, p);
}

// Changes both ends of the line, so it dims evenly, and keeps each end's own red, green and blue.
void PathTrailRecorder::SetTrailAlpha(Ref<GameObject> trail, float a) {
    Ref<LineRenderer> line = trail->GetComponent<LineRenderer>();
    const Color start = line->get_startColor();
    line->set_startColor(Color{start.r, start.g, start.b, a});
    const Color end = line->get_endColor();
    line->set_endColor(Color{end.r, end.g, end.b, a});
}

void ActivationToggleL::Activate() { target->SetActive(true); }
void ActivationToggleL::Deactivate() { target->SetActive(false); }

void ActivationToggleM::Start() {
    // Only switches on: in other variants the target keeps the state the scene gave it.
    if (GameSettings::IsVariantExtra()) target->SetActive(true);
}

void ConstraintTimer::ctor() {
    // All three run from the same start rather than one after another, so the changes come about
    // 1.5, 2 and 2.5 seconds in. They should stay in rising order, since the third ends the
    // sequence.
    firstDelay = 1.5f;
    secondDelay = 2.0f;
    thirdDelay = 2.5f;
    MonoBehaviour::ctor();
}

void ConstraintTimer::Update() {
    if (done) return;
    const float dt = Time::get_deltaTime();
    firstDelay -= dt;
    secondDelay -= dt;
    thirdDelay -= dt;
    // An expired delay stays negative, so this repeats each frame until done is set, and the later
    // tests must follow it to have the last word. One long frame of 3 seconds passes all three
    // tests and still ends fully frozen. The assignment replaces the whole mask, including any
    // rotation freeze set on the body.
    if (firstDelay < 0.0f) GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezePositionX);
    if (secondDelay < 0.0f) {
        Ref<Managed::OrvanEngine::Rigidbody2D> body = GetComponent<Managed::OrvanEngine::Rigidbody2D>();
        body->set_constraints(RigidbodyConstraints2D(int32_t(body->get_constraints()) & int32_t(RigidbodyConstraints2D::FreezePositionY)));
    }
    if (thirdDelay < 0.0f) {
        GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezeAll);
        // Stops the per-frame assignments, so constraints set by other code from now on are left
        // alone.
        done = true;
    }
}

// Only switches on; this class has no method that hides extraObject again.
void SendMessageRelayB::Activate() { extraObject->SetActive(true); }

ZORBEL_CLASS_BEGIN(PathTrailRecorder, "", "PathTrailRecorder", GameImage)
    ZORBEL_FIELD(container, zorbel::kPublic)
    ZORBEL_FIELD(trailPrefab, zorbel::kPublic)
    ZORBEL_FIELD(followed, zorbel::kPrivate)
    ZORBEL_FIELD(recording, zorbel::kPublic)
    ZORBEL_FIELD(origin, zorbel::kPrivate)
    ZORBEL_FIELD(currentTrail, zorbel::kPrivate)
    ZORBEL_FIELD(trails, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ResetRecorder, zorbel::kPublic)
    ZORBEL_METHOD(StopRecording, zorbel::kPublic)
    ZORBEL_METHOD(HideContainer, zorbel::kPublic)
    ZORBEL_METHOD(ClearTrails, zorbel::kPublic)
    ZORBEL_METHOD(NewTrail, zorbel::kPrivate)
    ZORBEL_METHOD(AddPoint, zorbel::kPrivate)
    ZORBEL_METHOD(SetTrailAlpha, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleL, "", "ActivationToggleL", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Activate, zorbel::kPublic)
    ZORBEL_METHOD(Deactivate, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleM, "", "ActivationToggleM", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ConstraintTimer, "", "ConstraintTimer", GameImage)
    ZORBEL_FIELD(firstDelay, zorbel::kPublic)
    ZORBEL_FIELD(secondDelay, zorbel::kPublic)
    ZORBEL_FIELD(thirdDelay, zorbel::kPublic)
    ZORBEL_FIELD(done, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SendMessageRelayB, "", "SendMessageRelayB", GameImage)
    ZORBEL_FIELD(extraObject, zorbel::kPublic)
    ZORBEL_METHOD(Activate, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTrailAndToggleScripts(zorbel::ImageBuilder& b) {
    b.Add<PathTrailRecorder>();
    b.Add<ActivationToggleL>();
    b.Add<ActivationToggleM>();
    b.Add<ConstraintTimer>();
    b.Add<SendMessageRelayB>();
}

}  // namespace Game
