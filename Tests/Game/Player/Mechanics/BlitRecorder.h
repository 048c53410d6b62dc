// Script blits as the test player records them: this engine draws no frame, so the natives behind Graphics.Blit
// (with and without a material) keep what they were asked instead; so does the native that binds several colour
// targets at once (recorded without textures, as kTargetsBound).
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

    static constexpr int32_t kTargetsBound = -2;

    bool operator==(const RecordedBlit&) const = default;
};

std::vector<RecordedBlit>& RecordedBlits();
// After the graphics bindings, whose blit natives these take over.
void RegisterBlitRecorder();

}  // namespace MechanicsTests
