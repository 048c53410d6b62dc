/*
 * Each method asks one stored snapshot to take over the mix within its own fixed time.
 */
#include "Game/Mechanics/MixerSnapshotSwitch.h"

#include "Game/GameImage.h"

namespace Game {

void MixerSnapshotSwitch::ToFirstSnapshot() { firstSnapshot->TransitionTo(FirstTransitionSeconds); }

void MixerSnapshotSwitch::ToSecondSnapshot() { secondSnapshot->TransitionTo(SecondTransitionSeconds); }

// RestoreFirstSnapshot has its body in the header but still needs its entry here to be known to
// the runtime by name.
ZORBEL_CLASS_BEGIN(MixerSnapshotSwitch, "", "MixerSnapshotSwitch", GameImage)
    ZORBEL_FIELD(firstSnapshot, zorbel::kPublic)
    ZORBEL_FIELD(secondSnapshot, zorbel::kPublic)
    ZORBEL_METHOD(ToFirstSnapshot, zorbel::kPublic)
    ZORBEL_METHOD(RestoreFirstSnapshot, zorbel::kPublic)
    ZORBEL_METHOD(ToSecondSnapshot, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMixerSnapshotSwitch(zorbel::ImageBuilder& b) { b.Add<MixerSnapshotSwitch>(); }

}  // namespace Game
