/*
 * Registers the test renderer class as a kind of the engine's Renderer.
 */
#include "Tests/Support/Objects/FakeRenderer.h"

#include "Runtime/Objects/ClassTable.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(FakeRenderer, "FakeRenderer", kFakeRendererID, GetClassType(kClassRow_Renderer), false)
