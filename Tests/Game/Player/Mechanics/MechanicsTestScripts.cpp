/*
 * Describes the test scripts to the managed runtime, so that engine code can treat them like the
 * game's own classes. Each class table ties a C++ class to a namespace, a managed name and the
 * test image, then lists its fields and methods. Registration hands the runtime the image together
 * with a fill function, and that function adds the four classes. A script therefore needs both a
 * table and an entry in the fill function.
 */
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

#include "Managed/Engine/CoreModule/Application.h"

namespace MechanicsTests {

// Defined ahead of the class tables because each of them names this image as its owner, and
// registration passes its address.
ZORBEL_IMAGE(MechanicsTestImage, "MechanicsTests.dll", "MechanicsTests")

void TapCounter::OnTap()
{
    ++taps;
    // Overwritten by each tap while the count adds up: taps in frames 40 and 43 leave taps two
    // higher and tapFrame at 43.
    tapFrame = Managed::OrvanEngine::Time::get_frameCount();
}

// Overrides of a game base class carry the virtual flag here; the message receivers in the next
// two tables are plain public methods. A member added to the class in the header needs its own
// line in the table.
ZORBEL_CLASS_BEGIN(TapCounter, "MechanicsTests", "TapCounter", MechanicsTestImage)
    ZORBEL_FIELD(taps, zorbel::kPublic)
    ZORBEL_FIELD(longPresses, zorbel::kPublic)
    ZORBEL_FIELD(triggers, zorbel::kPublic)
    ZORBEL_FIELD(tapFrame, zorbel::kPublic)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTrigger, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MessageCounter, "MechanicsTests", "MessageCounter", MechanicsTestImage)
    ZORBEL_FIELD(holds, zorbel::kPublic)
    ZORBEL_FIELD(pressed, zorbel::kPublic)
    ZORBEL_METHOD(OnTestHold, zorbel::kPublic)
    ZORBEL_FIELD(shows, zorbel::kPublic)
    ZORBEL_FIELD(playerStarts, zorbel::kPublic)
    ZORBEL_FIELD(introOpens, zorbel::kPublic)
    ZORBEL_FIELD(positions, zorbel::kPublic)
    ZORBEL_FIELD(lastPosition, zorbel::kPublic)
    ZORBEL_METHOD(OnPressedHard, zorbel::kPublic)
    ZORBEL_METHOD(OnDispatcherShown, zorbel::kPublic)
    ZORBEL_METHOD(OnPlayerStart, zorbel::kPublic)
    ZORBEL_METHOD(OnIntroOpened, zorbel::kPublic)
    ZORBEL_METHOD(OnDestroyedAt, zorbel::kPublic)
    ZORBEL_METHOD(OnPositionReported, zorbel::kPublic)
    ZORBEL_METHOD(OnPiecePosition, zorbel::kPublic)
    ZORBEL_FIELD(flipbookEnds, zorbel::kPublic)
    ZORBEL_FIELD(replacements, zorbel::kPublic)
    ZORBEL_FIELD(arrivals, zorbel::kPublic)
    ZORBEL_METHOD(OnFramesFinished, zorbel::kPublic)
    ZORBEL_METHOD(OnReplaced, zorbel::kPublic)
    ZORBEL_METHOD(OnArrived, zorbel::kPublic)
    ZORBEL_FIELD(putOuts, zorbel::kPublic)
    ZORBEL_FIELD(explosions, zorbel::kPublic)
    ZORBEL_METHOD(Extinguish, zorbel::kPublic)
    ZORBEL_METHOD(OnExploded, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LimitCounter, "MechanicsTests", "LimitCounter", MechanicsTestImage)
    ZORBEL_FIELD(limits, zorbel::kPublic)
    ZORBEL_FIELD(lastLimit, zorbel::kPublic)
    ZORBEL_METHOD(OnLimit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ElementRecorder, "MechanicsTests", "ElementRecorder", MechanicsTestImage)
    ZORBEL_FIELD(answer, zorbel::kPublic)
    ZORBEL_FIELD(ticks, zorbel::kPublic)
    ZORBEL_FIELD(runStarts, zorbel::kPublic)
    ZORBEL_FIELD(kindsLeft, zorbel::kPublic)
    ZORBEL_FIELD(kindsAssigned, zorbel::kPublic)
    ZORBEL_FIELD(activations, zorbel::kPublic)
    ZORBEL_FIELD(deactivations, zorbel::kPublic)
    ZORBEL_FIELD(registrations, zorbel::kPublic)
    ZORBEL_FIELD(lastRegistered, zorbel::kPublic)
    ZORBEL_METHOD(OnObjectRegistered, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Tick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRunStart, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindLeft, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

namespace {
// Has internal linkage, so it is reached only through the pointer given at registration.
void FillMechanicsTestImage(zorbel::ImageBuilder& b)
{
    b.Add<TapCounter>();
    b.Add<MessageCounter>();
    b.Add<LimitCounter>();
    b.Add<ElementRecorder>();
}
}  // namespace

void RegisterMechanicsTestImage() { zorbel::RegisterImage(&MechanicsTestImage, &FillMechanicsTestImage); }

}  // namespace MechanicsTests
