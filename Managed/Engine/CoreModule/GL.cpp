/*
 * Forwards immediate-mode drawing calls to the engine's bindings, which are named by their managed
 * signatures. No drawing state is kept here, so the order of calls reaches the engine as the
 * caller made it.
 */
#include "Managed/Engine/CoreModule/GL.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

void GL::Vertex3(float x, float y, float z) {
    ZORBEL_ICALL(void(float, float, float), "OrvanEngine.GL::Vertex3(System.Single,System.Single,System.Single)")(x, y, z);
}
void GL::TexCoord3(float x, float y, float z) {
    ZORBEL_ICALL(void(float, float, float), "OrvanEngine.GL::TexCoord3(System.Single,System.Single,System.Single)")(x, y, z);
}
// Has no binding of its own: (0.5, 1) is sent as TexCoord3(0.5, 1, 0).
void GL::TexCoord2(float x, float y) { TexCoord3(x, y, 0.0f); }
void GL::PushMatrix() { ZORBEL_ICALL(void(), "OrvanEngine.GL::PushMatrix()")(); }
void GL::PopMatrix() { ZORBEL_ICALL(void(), "OrvanEngine.GL::PopMatrix()")(); }
void GL::LoadOrtho() { ZORBEL_ICALL(void(), "OrvanEngine.GL::LoadOrtho()")(); }
// The mode is passed on unchecked, so the exception for an unlisted mode comes from beneath this
// call.
void GL::Begin(int32_t mode) { ZORBEL_ICALL(void(int32_t), "OrvanEngine.GL::Begin(System.Int32)")(mode); }
void GL::End() { ZORBEL_ICALL(void(), "OrvanEngine.GL::End()")(); }

ZORBEL_CLASS_BEGIN(GL, "OrvanEngine", "GL", CoreModuleImage)
    ZORBEL_METHOD(Vertex3, zorbel::kPublic)
    ZORBEL_METHOD(TexCoord3, zorbel::kPublic)
    ZORBEL_METHOD(TexCoord2, zorbel::kPublic)
    ZORBEL_METHOD(PushMatrix, zorbel::kPublic)
    ZORBEL_METHOD(PopMatrix, zorbel::kPublic)
    ZORBEL_METHOD(LoadOrtho, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(End, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
