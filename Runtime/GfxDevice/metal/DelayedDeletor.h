#pragma once
// Frees a table that lock-free readers may still be probing: queued on the end-of-frame callbacks
// for the frame after the current one, so it runs at the second end of frame from now.
#include "Runtime/GfxDevice/GfxDoubleCache.h"

// The retire function Metal's double caches use.
void RetireTableAfterNextFrame(const GfxRetiredTable& retired);
