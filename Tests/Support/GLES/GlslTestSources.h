#pragma once
// GLSL program texts the GLES tests and benchmarks build, on the recording fake GL and on Mesa.
#include <string>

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

// The start of a program whose vertex stage places in_POSITION0 by the object and view-projection
// matrices, up to the opening of its fragment stage.
inline constexpr const char* kPlacedPositionGlslStart =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * in_POSITION0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n";

// That program with a fragment stage that writes one colour: `colour` is a GLSL expression, the
// "_Color" uniform by default (declared either way).
inline std::string FlatColourGlsl(const std::string& colour = "_Color")
{
    return std::string(kPlacedPositionGlslStart) +
           "precision mediump float; uniform lowp vec4 _Color;\n"
           "layout(location = 0) out mediump vec4 o_col;\n"
           "void main(){ o_col = " +
           colour + "; }\n#endif\n";
}
}  // namespace orvan::test
