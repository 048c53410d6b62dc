/*
 * Implements the class record of TestRenderer, based on Renderer's class.
 */
#include "Runtime/Objects/ClassTable.h"
#include "Tests/Support/Cameras/TestRenderer.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestRenderer, "TestRenderer", kTestRendererID, GetClassType(kClassRow_Renderer), false)
