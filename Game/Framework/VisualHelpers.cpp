/*
 * Runs small per-frame visual behaviours that read a sibling component, the main camera or game
 * time and write one value back. Two tween bases compute a float in Step and hand it to a virtual
 * Apply, which derived tweens write into the component their Start found, so Start has to run
 * first. The camera helpers remember the last size they saw and redo their work only when it
 * changes, always from a stored base so that repeated updates do not add up. The texture scroller
 * and cycler share a renderer's material, and the cycler makes the scroller read it again after a
 * change. Missing siblings raise a null reference at the lookup.
 */
#include "Game/Framework/VisualHelpers.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/FlowText.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;

namespace {
// Raises instead of returning null, so callers can chain straight onto the result. Each call does
// a fresh lookup, which is why the tweens keep the result in driven while one-off setters call it
// in place.
template<class T>
Ref<T> SiblingOf(Managed::OrvanEngine::Component& component) {
    Ref<T> sibling = component.GetComponent<T>();
    if (zorbel::IsNull(sibling)) zorbel::RaiseNullReference();
    return sibling;
}

// The same null check for references that do not come from a sibling lookup, such as the main
// camera, a material or a driven field not yet filled by Start.
template<class T>
Ref<T> Required(Ref<T> value) {
    if (zorbel::IsNull(value)) zorbel::RaiseNullReference();
    return value;
}

// Raises when there is no main camera, so every fitter, scaler and notifier below depends on one
// being present.
float FitterCameraSize() { return Required(Managed::OrvanEngine::Camera::get_main())->get_orthographicSize(); }
}  // namespace

// With current equal to target, a new tween holds at 1 until one of them is changed.
void FloatTweenBase::ctor() {
    current = 1.0f;
    target = 1.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

// Closes a share of the remaining gap, not a fixed distance, so the motion slows as it nears the
// target. From 0 towards 1 at speed 1 with 0.02 second frames, current goes to 0.02 and then
// 0.0396.
void FloatTweenBase::Step() {
    current = Mathf::Lerp(current, target, Time::get_deltaTime() * speed);
    Apply(current);
}

void TimeTweenBase::ctor() {
    amplitude = 1.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

// Derived from total game time with no stored progress, so components with equal speed and
// amplitude move in phase. With amplitude 2 and speed 1, time 1.5 gives 1.5 and time 3 gives 1 on
// the way back.
void TimeTweenBase::Step() { Apply(Mathf::PingPong(Time::get_time() * speed, amplitude)); }

// Takes the helper's present rate as the starting point, so the first step does not jump. The
// target is forced to 1 whatever the field held before. The ready flag comes last, after the
// lookup that may raise, so Apply never sees it set without a helper.
void FloatTweenA::Start() {
    driven = SiblingOf<ParticleEmissionHelper>(*this);
    current = driven->onRate;
    target = 1.0f;
    ready = true;
}

// Before Start has finished, the value is dropped quietly; the other tweens raise in that case.
void FloatTweenA::Apply(float value) {
    if (ready) driven->onRate = value;
}

// Unlike FloatTweenA, current is not seeded from the fader, so the first step replaces the fader's
// own rest rate with a value based on this tween's fields.
void FloatTweenB::Start() { driven = SiblingOf<ColorFader>(*this); }

void FloatTweenB::Apply(float value) { Required(driven)->restRate = value; }

void FloatTweenC::Start() { driven = SiblingOf<SlerpRotator>(*this); }

void FloatTweenC::Apply(float value) { Required(driven)->turnSpeed = value; }

void TimeTweenA::Start() { driven = SiblingOf<FixedStepMover>(*this); }

// Overwrites the mover's speed on every update, so a speed set elsewhere lasts only until the next
// step.
void TimeTweenA::Apply(float value) { Required(driven)->speed = value; }

void TimeTweenB::Start() { driven = SiblingOf<SlerpRotator>(*this); }

void TimeTweenB::Apply(float value) { Required(driven)->turnSpeed = value; }

void MaterialPropertyAnimator::ctor() {
    speed = 0.05f;
    valueB = 2.0f;
    valueA = 0.01f;
    MonoBehaviour::ctor();
}

// Moves both values by the same amount in opposite directions, so their sum stays constant. The
// fields hold the running state; the material is only written, never read back.
void MaterialPropertyAnimator::Step() {
    const float change = speed * Time::get_deltaTime();
    valueA += change;
    valueB -= change;
    Ref<Managed::OrvanEngine::Material> own = Required(SiblingOf<Managed::OrvanEngine::Renderer>(*this)->get_material());
    own->SetFloat(Managed::System::String::FromUtf8(MaterialPropertyA), valueA);
    own->SetFloat(Managed::System::String::FromUtf8(MaterialPropertyB), valueB);
}

// tileScale is a divisor in Scroll and must stay non-zero; a larger value makes the texture move
// less for the same distance.
void ScrollingTexture::ctor() {
    tileScale = 2.0f;
    baseOffset = {1.0f, 1.0f};
    MonoBehaviour::ctor();
}

// Keeps the reference so that Scroll needs no renderer lookup each frame. It must be called again
// whenever the renderer's material may have changed, as NextTexture does.
void ScrollingTexture::CacheMaterial() { material = SiblingOf<Managed::OrvanEngine::Renderer>(*this)->get_sharedMaterial(); }

// Dividing by the local scale measures the position in object sizes. At x 3 with scale 1.5,
// tileScale 2 and base offset 1, the offset is 3 / 1.5 / 2 + 1 = 2.
void ScrollingTexture::Scroll() {
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    const Managed::OrvanEngine::Vector3 at = own->get_position();
    const Managed::OrvanEngine::Vector3 scale = own->get_localScale();
    Required(material)->set_mainTextureOffset(
        {at.x / scale.x / tileScale + baseOffset.x, at.y / scale.y / tileScale + baseOffset.y});
}

// Shows the texture at nextIndex, then advances. With three textures, successive calls show 0, 1,
// 2 and 0 again. The object needs both a renderer and a ScrollingTexture.
void TextureCycler::NextTexture() {
    // An empty array also ends here, since index 0 is not below length 0.
    if (nextIndex < 0 || nextIndex >= textures->get_Length()) zorbel::RaiseIndexOutOfRange();
    Ref<Managed::OrvanEngine::Texture> shown = (*textures)[nextIndex];
    nextIndex += 1;
    Required(SiblingOf<Managed::OrvanEngine::Renderer>(*this)->get_material())->set_mainTexture(shown);
    // Asking for the renderer's own material can change which material it uses, so the scroller
    // has to pick up the current one or it would go on moving the old one.
    SiblingOf<ScrollingTexture>(*this)->CacheMaterial();
    if (nextIndex > textures->get_Length() - 1) nextIndex = 0;
}

// Leaves nextIndex alone, so the next NextTexture call carries on from where the cycle stood.
void TextureCycler::FirstTexture() {
    if (textures->get_Length() == 0) zorbel::RaiseIndexOutOfRange();
    Required(SiblingOf<Managed::OrvanEngine::Renderer>(*this)->get_material())->set_mainTexture((*textures)[0]);
}

// The first flag wins over useColourC: true gives colourA, and false gives colourC once SwitchToC
// has run, or colourB before that.
void ParticleColorSetter::ApplyColour(bool first) {
    const Managed::OrvanEngine::Color chosen = first ? colourA : useColourC ? colourC : colourB;
    SiblingOf<Managed::OrvanEngine::ParticleSystem>(*this)->get_main().set_startColor(
        Managed::OrvanEngine::ParticleSystem::MinMaxGradient::op_Implicit(chosen));
}

// Takes effect at once and also sticks, because the flag makes later ApplyColour(false) calls
// choose colourC.
void ParticleColorSetter::SwitchToC() {
    useColourC = true;
    SiblingOf<Managed::OrvanEngine::ParticleSystem>(*this)->get_main().set_startColor(
        Managed::OrvanEngine::ParticleSystem::MinMaxGradient::op_Implicit(colourC));
}

// Draws the random maximum once, so each instance keeps its own size range. lastSize has to be set
// before ApplySize, which adds a third of it.
void ParticleCameraFitter::Setup() {
    sizeCurve = Managed::OrvanEngine::ParticleSystem::MinMaxCurve{};
    sizeCurve.set_constantMin(1.0f);
    sizeCurve.set_constantMax(Managed::OrvanEngine::Random::Range(90.0f, 200.0f));
    sizeCurve.set_mode(3);
    lastSize = FitterCameraSize();
    ApplySize();
}

// Fills a new curve and leaves sizeCurve untouched, so camera changes never accumulate. With a
// drawn maximum of 120, camera size 6 gives a range of 1 to 122, and size 9 gives 1 to 123.
void ParticleCameraFitter::ApplySize() {
    Managed::OrvanEngine::ParticleSystem::MinMaxCurve size{};
    size.set_mode(3);
    size.set_constantMin(sizeCurve.get_constantMin());
    size.set_constantMax(sizeCurve.get_constantMax() + lastSize / 3.0f);
    SiblingOf<Managed::OrvanEngine::ParticleSystem>(*this)->get_main().set_startSize(size);
}

void ParticleCameraFitter::Track() {
    const float size = FitterCameraSize();
    // An exact comparison is enough, as it only has to notice that the camera's value is no longer
    // the stored one.
    if (size == lastSize) return;
    lastSize = size;
    ApplySize();
}

// Reaches the renderer through the particle system, so the object must have both.
void SortingLayerSetter::Apply() {
    Ref<Managed::OrvanEngine::ParticleSystem> particles = SiblingOf<Managed::OrvanEngine::ParticleSystem>(*this);
    SiblingOf<Managed::OrvanEngine::Renderer>(*particles)->set_sortingLayerName(layerName);
}

void CameraSizeScaler::ctor() {
    divisor = 1.0f;
    MonoBehaviour::ctor();
}

// Must run before the first Rescale, which adds to this base; capturing later would take an
// already enlarged scale as the base.
void CameraSizeScaler::CaptureBase() {
    baseScale = get_transform()->get_localScale();
    lastSize = FitterCameraSize();
}

// UseValue runs on every call, changed or not, so subclasses get a steady feed. After a rescale it
// receives ScaleValue, which a subclass may override; otherwise it receives the raw camera size.
void CameraSizeScaler::Track() {
    const float size = FitterCameraSize();
    // CaptureBase has already stored the camera size, so without the initialised test the first
    // call would see no change and skip the initial rescale.
    if (size == lastSize && initialised) {
        UseValue(size);
        return;
    }
    initialised = true;
    // Stored before ScaleValue is called, since its default returns this field.
    lastSize = size;
    Rescale();
    UseValue(ScaleValue());
}

// Adds the same amount to each axis instead of multiplying, so proportions shift. A base of (1, 2,
// 1) with camera size 10 and divisor 5 becomes (3, 4, 3). Divisor must not return zero.
void CameraSizeScaler::Rescale() {
    const float k = FitterCameraSize() / Divisor();
    get_transform()->set_localScale({baseScale.x + k, baseScale.y + k, baseScale.z + k});
}

// The skip size of -1 matches neither default, so both zones answer until SetSkipSize picks one to
// silence.
void CameraSizeNotifier::ctor() {
    sizeA = 10.0f;
    sizeB = 5.0f;
    skipSize = -1.0f;
    MonoBehaviour::ctor();
}

namespace {
// Accepts only a collider with the piece tag, in variant A, whose object is a player object and
// not tap-enabled. The tag and variant are tested first, so the BoardPiece checks run only for
// pieces in that variant.
bool ZoneAnswers(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (zorbel::IsNull(other)) zorbel::RaiseNullReference();
    if (!(other->get_tag() == Managed::System::String::FromUtf8(GameText::PieceTag)) || !GameSettings::IsVariantA()) return false;
    Ref<Managed::OrvanEngine::GameObject> object = other->get_gameObject();
    return !BoardPiece::IsTapEnabledObject(object) && BoardPiece::IsPlayerObject(object);
}
}  // namespace

// A size of 0 switches this direction off, and one equal to skipSize is passed over.
void CameraSizeNotifier::OnZoneA(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (ZoneAnswers(other) && sizeB != 0.0f && sizeB != skipSize) Notify(sizeB);
}

void CameraSizeNotifier::OnZoneB(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (ZoneAnswers(other) && sizeA != 0.0f && sizeA != skipSize) Notify(sizeA);
}

// Only ever asks for a larger view; an equal size sends nothing. With the default sizes and the
// camera at 7, entering (5) is ignored and leaving (10) sends the event.
void CameraSizeNotifier::Notify(float size) {
    if (size > FitterCameraSize()) EventBroadcaster::Send(Managed::System::String::FromUtf8(FlowText::LimitEvent), size);
}

// The blocks from here on describe each class's fields and methods with their access flags.
// Overrides are marked virtual again, and the two base Apply methods abstract. The macro covers
// the three tweens that have nothing beyond driven, Start and Apply.
ZORBEL_CLASS_BEGIN(FloatTweenBase, "", "FloatTweenBase", GameImage)
    ZORBEL_FIELD(current, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Step, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimeTweenBase, "", "TimeTweenBase", GameImage)
    ZORBEL_FIELD(amplitude, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Step, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

#define ORVAN_DRIVEN_TWEEN(Name)                              \
    ZORBEL_CLASS_BEGIN(Name, "", #Name, GameImage)            \
        ZORBEL_FIELD(driven, zorbel::kPrivate)                \
        ZORBEL_METHOD(Start, zorbel::kPrivate)                \
        ZORBEL_METHOD(Apply, zorbel::kPublic | zorbel::kMethodVirtual) \
    ZORBEL_CLASS_END()
ORVAN_DRIVEN_TWEEN(FloatTweenC)
ORVAN_DRIVEN_TWEEN(TimeTweenA)
ORVAN_DRIVEN_TWEEN(TimeTweenB)
#undef ORVAN_DRIVEN_TWEEN

ZORBEL_CLASS_BEGIN(FloatTweenA, "", "FloatTweenA", GameImage)
    ZORBEL_FIELD(driven, zorbel::kPrivate)
    ZORBEL_FIELD(ready, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Apply, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FloatTweenB, "", "FloatTweenB", GameImage)
    ZORBEL_FIELD(driven, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ResetTarget, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MaterialPropertyAnimator, "", "MaterialPropertyAnimator", GameImage)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(valueB, zorbel::kPublic)
    ZORBEL_FIELD(valueA, zorbel::kPublic)
    ZORBEL_METHOD(Step, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScrollingTexture, "", "ScrollingTexture", GameImage)
    ZORBEL_FIELD(tileScale, zorbel::kPublic)
    ZORBEL_FIELD(baseOffset, zorbel::kPublic)
    ZORBEL_FIELD(material, zorbel::kPrivate)
    ZORBEL_METHOD(CacheMaterial, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(Scroll, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextureCycler, "", "TextureCycler", GameImage)
    ZORBEL_FIELD(textures, zorbel::kPublic)
    ZORBEL_FIELD(nextIndex, zorbel::kPrivate)
    ZORBEL_METHOD(NextTexture, zorbel::kPublic)
    ZORBEL_METHOD(FirstTexture, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleColorSetter, "", "ParticleColorSetter", GameImage)
    ZORBEL_FIELD(colourA, zorbel::kPublic)
    ZORBEL_FIELD(colourB, zorbel::kPublic)
    ZORBEL_FIELD(colourC, zorbel::kPublic)
    ZORBEL_FIELD(useColourC, zorbel::kPublic)
    ZORBEL_METHOD(ApplyColour, zorbel::kPublic)
    ZORBEL_METHOD(SwitchToC, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleCameraFitter, "", "ParticleCameraFitter", GameImage)
    ZORBEL_FIELD(lastSize, zorbel::kPrivate)
    ZORBEL_FIELD(sizeCurve, zorbel::kPrivate)
    ZORBEL_METHOD(Setup, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ApplySize, zorbel::kPublic)
    ZORBEL_METHOD(Track, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SortingLayerSetter, "", "SortingLayerSetter", GameImage)
    ZORBEL_FIELD(layerName, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraSizeScaler, "", "CameraSizeScaler", GameImage)
    ZORBEL_FIELD(divisor, zorbel::kPublic)
    ZORBEL_FIELD(lastSize, zorbel::kPrivate)
    ZORBEL_FIELD(initialised, zorbel::kPrivate)
    ZORBEL_FIELD(baseScale, zorbel::kPrivate)
    ZORBEL_METHOD(get_divisor, zorbel::kPublic)
    ZORBEL_METHOD(get_lastSize, zorbel::kPublic)
    ZORBEL_METHOD(ScaleValue, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(UseValue, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Divisor, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CaptureBase, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Track, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Rescale, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraSizeNotifier, "", "CameraSizeNotifier", GameImage)
    ZORBEL_FIELD(sizeA, zorbel::kPublic)
    ZORBEL_FIELD(sizeB, zorbel::kPublic)
    ZORBEL_FIELD(skipSize, zorbel::kPublic)
    ZORBEL_METHOD(SetSkipSize, zorbel::kPublic)
    ZORBEL_METHOD(OnZoneA, zorbel::kPublic)
    ZORBEL_METHOD(OnZoneB, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
    ZORBEL_METHOD(Notify, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterVisualHelpers(zorbel::ImageBuilder& b) {
    // The two tween bases are added ahead of the classes that derive from them.
    b.Add<FloatTweenBase>();
    b.Add<TimeTweenBase>();
    b.Add<FloatTweenA>();
    b.Add<FloatTweenB>();
    b.Add<FloatTweenC>();
    b.Add<TimeTweenA>();
    b.Add<TimeTweenB>();
    b.Add<MaterialPropertyAnimator>();
    b.Add<ScrollingTexture>();
    b.Add<TextureCycler>();
    b.Add<ParticleColorSetter>();
    b.Add<ParticleCameraFitter>();
    b.Add<SortingLayerSetter>();
    b.Add<CameraSizeScaler>();
    b.Add<CameraSizeNotifier>();
}

}  // namespace Game
