#pragma once
// What a camera render on a real device needs for one test: the object model started, a fresh
// property-name registry and shader module, the property-sheet device services and the built-in
// parameter names, the device as the engine's device and back end, a 16 x 8 screen for the
// cameras (the size of the Mesa fixture's display), and the sample error shader as the one
// built-in shader. The scope puts everything back when it ends; a test deletes its own shaders
// and materials before that, so their deferred variants go with the scope.
#include <array>
#include <cstdint>
#include <string>

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::test
{
class CameraRenderTestScope
{
public:
    static constexpr int kScreenWidth = 16;
    static constexpr int kScreenHeight = 8;

    explicit CameraRenderTestScope(GfxDevice& device)
    {
        SetGfxDeviceInstance(&device);
        SetBackendDevice(&device);
        m_SavedServices = GetCameraServices();
        GetCameraServices().getScreenSize = [](int& width, int& height) {
            width = kScreenWidth;
            height = kScreenHeight;
            return true;
        };
        s_ErrorShader = LoadShaderFromBytes(orvan::sample::ErrorShaderBytes());
        SetBuiltinShaderLoader(&LoadBuiltin);
    }
    ~CameraRenderTestScope()
    {
        DeleteObject(s_ErrorShader);
        s_ErrorShader = nullptr;
        CleanupBuiltinShaders();
        SetBuiltinShaderLoader(nullptr);
        DestroyDeferredShaderVariants();
        GetCameraServices() = m_SavedServices;
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
    }
    CameraRenderTestScope(const CameraRenderTestScope&) = delete;
    CameraRenderTestScope& operator=(const CameraRenderTestScope&) = delete;

    Shader* ErrorShader() const { return s_ErrorShader; }

private:
    static Shader* LoadBuiltin(const char* name) { return std::string(name) == kErrorShaderResourceName ? s_ErrorShader : nullptr; }

    // Made in this order (the registries are made fresh after the start-up has filled them),
    // taken down in the reverse one.
    struct ObjectSystemStart
    {
        ObjectSystemStart() { EnsureObjectSystemStarted(); }
    } m_ObjectSystem;
    PropertyNameRegistryScope m_PropertyNames;
    struct ParamNames
    {
        ParamNames() { InitBuiltinParamNames(); }
    } m_ParamNames;
    KestrandModuleScope m_Module;
    ScopedPropertySheetDeviceServices m_SheetServices;
    CameraServices m_SavedServices;

    static inline Shader* s_ErrorShader = nullptr;
};

// The sample camera's background colour as the frame's 8-bit channels hold it.
inline std::array<uint8_t, 4> SampleCameraBackgroundBytes()
{
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(orvan::sample::kMainCameraBackground[i] * 255.0f + 0.5f);
    return bytes;
}
}  // namespace orvan::test
