#pragma once
// Slots through which the core reaches optional modules. A module stores its interface when it
// starts and (mostly) clears it when it shuts down; callers skip their work while a slot is null.
// Plain loads and stores: slots change only while modules start and stop.

class IIMGUI;
class IPhysics;
namespace TextRendering
{
class ITextRendering;
}
class IAnimation;
class IWind;
class IParticleSystem;
class IPhysics2D;
class IRaycast;
class IAudio;
class IEnlighten;
class IAnimationStateNetworkProvider;
class IUISystem;
class IAnalytics;
class IOptionalCulling;
class IXRDevice;
class IAssetBundle;
class IClothPhysics;
class IPhysicsExtensions;
class IGlobalIlluminationExtensions;
class IFrameLoopExtensions;
class IPlatformGraphicsExtensions;
class IRenderingExtensions;
class INetworkTransport;

IIMGUI* GetIMGUIInterface();
IIMGUI* SetIMGUIInterface(IIMGUI* value);
IPhysics* GetPhysicsInterface();
IPhysics* SetPhysicsInterface(IPhysics* value);
TextRendering::ITextRendering* GetTextRenderingInterface();
TextRendering::ITextRendering* SetTextRenderingInterface(TextRendering::ITextRendering* value);
IAnimation* GetAnimationInterface();
IAnimation* SetAnimationInterface(IAnimation* value);
IWind* GetWindInterface();
IWind* SetWindInterface(IWind* value);
IParticleSystem* GetParticleSystemInterface();
IParticleSystem* SetParticleSystemInterface(IParticleSystem* value);
IPhysics2D* GetPhysics2DInterface();
IPhysics2D* SetPhysics2DInterface(IPhysics2D* value);
IRaycast* GetRaycastInterface();
IRaycast* SetRaycastInterface(IRaycast* value);
IAudio* GetAudioModule();
IAudio* SetAudioModule(IAudio* value);
IEnlighten* GetIEnlighten();
IEnlighten* SetIEnlighten(IEnlighten* value);

// Read back only by their own module.
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
IAnimationStateNetworkProvider* SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value);
IUISystem* SetUISystem(IUISystem* value);
IAnalytics* SetAnalyticsInterface(IAnalytics* value);
INetworkTransport* SetNetworkTransportInterface(INetworkTransport* value);

// Nothing in the player installs an XR device; tests give one to the callers that ask.
IXRDevice* GetXRDevice();
IXRDevice* SetXRDevice(IXRDevice* value);

// No module of the player provides the culling of external objects; tests give one.
IOptionalCulling* GetOptionalCullingInterface();
IOptionalCulling* SetOptionalCullingInterface(IOptionalCulling* value);

// Nothing in this build provides these: they always answer null.
IAssetBundle* GetAssetBundleInterface();
IClothPhysics* GetClothPhysicsInterface();
IPhysicsExtensions* GetPhysicsExtensionsInterface();
IGlobalIlluminationExtensions* GetGlobalIlluminationExtensionsInterface();
IFrameLoopExtensions* GetFrameLoopExtensionsInterface();
IPlatformGraphicsExtensions* GetPlatformGraphicsExtensionsInterface();
IRenderingExtensions* GetRenderingExtensionsInterface();

// Four boxes as lanes (centres x, y, z, then extents x, y, z, four floats each) against a list of
// boxes {centre x, y, z, extent x, y, z}: true as soon as a listed box overlaps one of the four on
// all three axes (|centre difference| <= sum of extents). False for an empty list.
bool AnyBoxOverlapsFourBoxes(const float* fourBoxes, const float* boxes, int count);
