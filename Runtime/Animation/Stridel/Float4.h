#pragma once
// The four-float vector every pose and value record is made of.
namespace stridel
{
// Positions and scales use x, y, z (w carries nothing); quaternions all four.
struct alignas(16) float4
{
    float x, y, z, w;
};
}
