#include "Runtime/Objects/ModuleInterfaces.h"

#include <cmath>

namespace
{
IIMGUI* gIMGUIInterface = nullptr;
IPhysics* gPhysicsInterface = nullptr;
TextRendering::ITextRendering* gTextRenderingInterface = nullptr;
IAnimation* gAnimationInterface = nullptr;
IWind* gWindInterface = nullptr;
IParticleSystem* gParticleSystemInterface = nullptr;
IPhysics2D* gPhysics2DInterface = nullptr;
IRaycast* gRaycastInterface = nullptr;
IAudio* gAudioModule = nullptr;
IEnlighten* gEnlighten = nullptr;
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
IUISystem* gUISystem = nullptr;
IAnalytics* gAnalyticsInterface = nullptr;
INetworkTransport* gNetworkTransportInterface = nullptr;
IXRDevice* gXRDevice = nullptr;
IOptionalCulling* gOptionalCullingInterface = nullptr;
}

IIMGUI* GetIMGUIInterface()
{
    return gIMGUIInterface;
}

IIMGUI* SetIMGUIInterface(IIMGUI* value)
{
    gIMGUIInterface = value;
    return value;
}

IPhysics* GetPhysicsInterface()
{
    return gPhysicsInterface;
}

IPhysics* SetPhysicsInterface(IPhysics* value)
{
    gPhysicsInterface = value;
    return value;
}

TextRendering::ITextRendering* GetTextRenderingInterface()
{
    return gTextRenderingInterface;
}

TextRendering::ITextRendering* SetTextRenderingInterface(TextRendering::ITextRendering* value)
{
    gTextRenderingInterface = value;
    return value;
}

IAnimation* GetAnimationInterface()
{
    return gAnimationInterface;
}

IAnimation* SetAnimationInterface(IAnimation* value)
{
    gAnimationInterface = value;
    return value;
}

IWind* GetWindInterface()
{
    return gWindInterface;
}

IWind* SetWindInterface(IWind* value)
{
    gWindInterface = value;
    return value;
}

IParticleSystem* GetParticleSystemInterface()
{
    return gParticleSystemInterface;
}

IParticleSystem* SetParticleSystemInterface(IParticleSystem* value)
{
    gParticleSystemInterface = value;
    return value;
}

IPhysics2D* GetPhysics2DInterface()
{
    return gPhysics2DInterface;
}

IPhysics2D* SetPhysics2DInterface(IPhysics2D* value)
{
    gPhysics2DInterface = value;
    return value;
}

IRaycast* GetRaycastInterface()
{
    return gRaycastInterface;
}

IRaycast* SetRaycastInterface(IRaycast* value)
{
    gRaycastInterface = value;
    return value;
}

IAudio* GetAudioModule()
{
    return gAudioModule;
}

IAudio* SetAudioModule(IAudio* value)
{
    gAudioModule = value;
    return value;
}

IEnlighten* GetIEnlighten()
{
    return gEnlighten;
}

IEnlighten* SetIEnlighten(IEnlighten* value)
{
    gEnlighten = value;
    return value;
}

IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider()
{
    return gAnimationStateNetworkProvider;
}

IAnimationStateNetworkProvider* SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value)
{
    gAnimationStateNetworkProvider = value;
    return value;
}

IUISystem* SetUISystem(IUISystem* value)
{
    gUISystem = value;
    return value;
}

IAnalytics* SetAnalyticsInterface(IAnalytics* value)
{
    gAnalyticsInterface = value;
    return value;
}

INetworkTransport* SetNetworkTransportInterface(INetworkTransport* value)
{
    gNetworkTransportInterface = value;
    return value;
}

IOptionalCulling* GetOptionalCullingInterface()
{
    return gOptionalCullingInterface;
}

IOptionalCulling* SetOptionalCullingInterface(IOptionalCulling* value)
{
    gOptionalCullingInterface = value;
    return value;
}

IXRDevice* GetXRDevice()
{
    return gXRDevice;
}

IXRDevice* SetXRDevice(IXRDevice* value)
{
    gXRDevice = value;
    return value;
}

IAssetBundle* GetAssetBundleInterface()
{
    return nullptr;
}

IClothPhysics* GetClothPhysicsInterface()
{
    return nullptr;
}

IPhysicsExtensions* GetPhysicsExtensionsInterface()
{
    return nullptr;
}

IGlobalIlluminationExtensions* GetGlobalIlluminationExtensionsInterface()
{
    return nullptr;
}

IFrameLoopExtensions* GetFrameLoopExtensionsInterface()
{
    return nullptr;
}

IPlatformGraphicsExtensions* GetPlatformGraphicsExtensionsInterface()
{
    return nullptr;
}

IRenderingExtensions* GetRenderingExtensionsInterface()
{
    return nullptr;
}

bool AnyBoxOverlapsFourBoxes(const float* fourBoxes, const float* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float* box = boxes + 6 * i;
        for (int lane = 0; lane < 4; ++lane)
        {
            bool overlaps = true;
            for (int axis = 0; axis < 3 && overlaps; ++axis)
            {
                float centre = fourBoxes[axis * 4 + lane];
                float extent = fourBoxes[(3 + axis) * 4 + lane];
                overlaps = std::fabs(centre - box[axis]) <= extent + box[3 + axis];
            }
            if (overlaps)
                return true;
        }
    }
    return false;
}
