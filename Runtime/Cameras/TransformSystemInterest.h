#pragma once
// Moves a hierarchy change system's interest from one transform to another (either may be null), as
// the halo and flare records do when their owner's transform changes.
class Transform;

void MoveTransformSystemInterest(int system, Transform* from, Transform* to);
