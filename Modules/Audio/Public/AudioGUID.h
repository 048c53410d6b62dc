#pragma once
// The 128-bit identity of a mixer group, effect or snapshot: the stored GUID, equal when all four words are.
#include "Runtime/PlayerLoop/SerializedGUID.h"

using GUID = SerializedGUID;

// A new random identity; all zero when the platform gives no randomness.
GUID CreateRandomGUID();
