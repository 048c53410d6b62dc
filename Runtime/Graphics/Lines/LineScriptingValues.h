#pragma once
// The values the line renderer's script properties read and write: start and end width (a width
// key times the multiplier), start and end colour (8 bits per channel), the position list with
// its range checks, and the boxes of positions and trail points. Writers take the renderer's
// pointer and make the shared record private first.
#include <cstdint>

#include "Runtime/Graphics/Lines/SharedLineArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA.h"

struct LineParameters;
class TrailPointRing;

inline constexpr const char* kNegativeLinePositionCountError = "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!";
inline constexpr const char* kLineSetPositionOutOfBoundsError = "LineRenderer.SetPosition index out of bounds!";
inline constexpr const char* kLineGetPositionOutOfBoundsError = "LineRenderer.GetPosition index out of bounds!";

// A curve without keys reads as the default key of value 1; a zero multiplier divides as 1.
float GetLineStartWidth(const LineParameters& params);
float GetLineEndWidth(const LineParameters& params);
void SetLineStartWidth(LineParameters*& params, float width);
void SetLineEndWidth(LineParameters*& params, float width);

ColorRGBAf GetLineStartColor(const LineParameters& params);
ColorRGBAf GetLineEndColor(const LineParameters& params);
void SetLineStartColor(LineParameters*& params, const ColorRGBAf& color);
void SetLineEndColor(LineParameters*& params, const ColorRGBAf& color);

// Negative counts post the error (with the renderer's instance) and empty the line; new entries
// are (0, 0, 0).
void SetLinePositionCount(SharedLinePositions*& positions, int32_t count, int32_t instanceID);
// Out of range: the error, nothing written / (0, 0, 0) returned.
void SetLinePosition(SharedLinePositions*& positions, int32_t index, const Vector3f& position, int32_t instanceID);
Vector3f GetLinePosition(const SharedLinePositions& positions, int32_t index, int32_t instanceID);
// A new line: (0, 0, 0) to (0, 0, 1).
void ResetLinePositions(SharedLinePositions*& positions);

// The box of the positions grown by half the width multiplier on every axis; with no positions
// a box of no size at fallbackCentre.
AABB ComputeLinePositionsBox(const SharedLinePositions& positions, float widthMultiplier, const Vector3f& fallbackCentre);
// A trail's world box: its points' box (when valid) joined with the head, grown by half the width
// multiplier.
AABB ComputeTrailWorldBox(const TrailPointRing& ring, const Vector3f& head, float widthMultiplier);
