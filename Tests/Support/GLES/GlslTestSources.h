#pragma once
// GLSL program texts the GLES tests and benchmarks build on the recording fake GL.
namespace orvan::test
{
// A vertex and fragment program; the vertex stage reads a position and one texture coordinate.
inline constexpr const char* kTwoStageGlslSource =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0; in vec2 in_TEXCOORD0;\n"
    "void main() { gl_Position = in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour; void main() { colour = vec4(1.0); }\n"
    "#endif\n";
}
