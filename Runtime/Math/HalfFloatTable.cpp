#include "Runtime/Math/HalfFloatTable.h"

#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
uint32_t g_HalfFloatTable[kHalfFloatTableSize];

uint32_t MakeEntry(uint32_t doubledHalfBits, uint32_t shift) { return doubledHalfBits | (shift << 16); }

RuntimeInitRegistration s_HalfFloatTableInit([](void*) { BuildHalfFloatTable(); }, nullptr, kRuntimeInitOrderDefault);
}

void BuildHalfFloatTable()
{
    for (int e = -127; e <= 128; ++e)
    {
        uint32_t entry;
        if (e <= -26)
            entry = MakeEntry(0, 24); // below the smallest half: flushes to zero
        else if (e <= -15)
            entry = MakeEntry(0x400u >> (-15 - e), (uint32_t)(-2 - e)); // half denormals
        else if (e <= 15)
            entry = MakeEntry((uint32_t)(e + 15) << 11, 12); // normal halves
        else if (e <= 127)
            entry = MakeEntry(0xf800, 24); // overflows to infinity
        else
            entry = MakeEntry(0xf800, 12); // infinity and NaN keep their mantissa
        g_HalfFloatTable[e + 127] = entry;
    }
}

const uint32_t* GetHalfFloatTable()
{
    return g_HalfFloatTable;
}
