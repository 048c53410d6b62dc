// OrvanEngine.GL: immediate-mode drawing in the current pass, and the matrix stacks it saves the
// device matrices on.
#pragma once
#include <cstdint>

#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

class GL final : public System::Object {
    ZORBEL_CLASS(GL, System::Object)
    static constexpr int32_t LINES = 1;
    static constexpr int32_t LINE_STRIP = 2;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void TexCoord3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void PushMatrix();
    static void PopMatrix();
    static void LoadOrtho();
    // Raises System.ArgumentException for a mode other than the five above.
    static void Begin(int32_t mode);
    static void End();
};

}  // namespace Managed::OrvanEngine
