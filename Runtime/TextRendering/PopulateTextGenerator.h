#pragma once
// Lays a text out for a managed text generator: picks the size (searching for the best fit),
// places the block in the rectangle by anchor and pivot, and stores UI vertices, character and
// line records in the results.
#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"

namespace TextRendering
{
// Where the laid-out block's origin goes for the anchor in a width x height rectangle.
Vector3f ComputeAnchorOffset(float width, float height, const Rectf& bounds, int anchor, const Vector2f& pivot, bool round);

// Returns the valid flag; errors receives the layout error bits. Without a font the results keep
// their arrays and only lose their valid flag.
bool PopulateTextGenerator(TextGeneratorResults& results, const uint16_t* text, int length, const TextGenerationSettings& settings,
    uint32_t& errors);

// For tests and benchmarks: called with each pass's size.
using TextPassObserver = void (*)(int32_t size);
void SetTextPassObserver(TextPassObserver observer);
}
