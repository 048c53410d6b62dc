// Script blits as the test player records them: this engine draws no frame, so the natives behind Graphics.Blit
// (with and without a material) keep what they were asked instead.
#pragma once
#include <cstdint>
#include <vector>

namespace MechanicsTests {

struct RecordedBlit
{
    const void* source;
    const void* destination;
    // Null for a plain copy.
    const void* material;
    int32_t pass;

    bool operator==(const RecordedBlit&) const = default;
};

std::vector<RecordedBlit>& RecordedBlits();
// After the graphics bindings, whose blit natives these take over.
void RegisterBlitRecorder();

}  // namespace MechanicsTests
