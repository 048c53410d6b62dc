/*
 * Implements the object class of TestLegacyClip, tied to AnimationClip's class type.
 */
#include "Tests/Support/Animation/TestLegacyClip.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestLegacyClip, "TestLegacyClip", kTestLegacyClipID, GetClassType(kClassRow_AnimationClip), false)
