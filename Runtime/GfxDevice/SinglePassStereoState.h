#pragma once
// The single-pass stereo record every device carries: per-eye matrices, viewports and scissor
// rectangles, and two CPU copies of the stereo constant buffer shaders read ([0] mono,
// [1] per eye). Everything that touches the GPU goes to the back end's ISinglePassStereoImpl;
// devices without one keep the do-nothing default.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;
class GfxBuffer;
class VertexDeclaration;
struct DrawRangeRecord;

enum StereoMode : int32_t
{
    kStereoModeOff = 0,
    kStereoModeSideBySide = 1,
    kStereoModeInstancing = 2,
    kStereoModeMultiview = 3,
};

enum StereoMatrixKind : int32_t
{
    kStereoMatrixProjection = 0,
    kStereoMatrixView = 1,
    kStereoMatrixViewProjection = 3,
    kStereoMatrixWorldToCamera = 4,
    kStereoMatrixCameraToWorld = 5,
    kStereoMatrixCameraProjection = 16,
    kStereoMatrixInverseCameraProjection = 17,
};

// Byte offsets in a stereo constant-buffer image; the right eye's matrix is 64 bytes on.
enum StereoBufferOffset : int32_t
{
    kStereoOffsetProjection = 0,
    kStereoOffsetView = 128,
    kStereoOffsetInverseView = 256,
    kStereoOffsetViewProjection = 384,
    kStereoOffsetCameraProjection = 512,
    kStereoOffsetInverseCameraProjection = 640,
    kStereoOffsetWorldToCamera = 768,
    kStereoOffsetCameraToWorld = 896,
    kStereoOffsetCameraPosition = 1024,
    kStereoOffsetScaleOffset = 1056,
    kStereoBufferSize = 1088,
};

// The arguments of the device's geometry draw, passed through to the back end's stereo draw.
struct StereoDrawArgs
{
    GfxBuffer* indexBuffer;
    int indexStride;
    GfxBuffer* const* vertexStreams;
    const int* strides;
    int streamCount;
    const DrawRangeRecord* ranges;
    int rangeCount;
    VertexDeclaration* declaration;
};

class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() = default;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual void EnableScissor() = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    // Eye 0, 1, or 2 (mono).
    virtual void BindEyeConstantBuffers(int eye, bool skipIfIdentical) = 0;
    virtual void CreateStereoConstantBuffer(int copy, int32_t name, int size, const void* data) = 0;
    virtual void UploadStereoConstantBuffer(int copy, const void* data) = 0;
    virtual void UploadStereoMatrix(int copy, int offset, const Matrix4x4f& matrix) = 0;
    virtual void UploadStereoVector(int copy, int offset, const Vector4f& vector) = 0;
    virtual void DrawBuffersStereo(const StereoDrawArgs& args, bool bothEyes) = 0;

    // True: the eye index is served from the two-entry "OrvanStereoEyeIndices" buffers.
    bool eyeIndexArray = false;
};

// The implementation of devices that draw nothing in stereo themselves.
class DefaultGfxDeviceImpl final : public ISinglePassStereoImpl
{
public:
    void SetViewport(const RectInt&) override {}
    void EnableScissor() override {}
    void SetScissorRect(const RectInt&) override {}
    void BindEyeConstantBuffers(int, bool) override {}
    void CreateStereoConstantBuffer(int, int32_t, int, const void*) override {}
    void UploadStereoConstantBuffer(int, const void*) override {}
    void UploadStereoMatrix(int, int, const Matrix4x4f&) override {}
    void UploadStereoVector(int, int, const Vector4f&) override {}
    void DrawBuffersStereo(const StereoDrawArgs&, bool) override {}
};

class SinglePassStereoState
{
public:
    static constexpr int kEyeCount = 2;
    // Pushes may nest this deep (a clear inside an image effect, for one).
    static constexpr int kMaxPushDepth = 4;

    SinglePassStereoState();

    // A null impl keeps the current implementation.
    void InitSinglePassStereo(ISinglePassStereoImpl* impl, GfxDevice* device);
    // Called by the device when its mode changes, before it stores the new mode.
    void SetSinglePassStereoMode(int mode);
    void UpdateViewProjection(int index, bool skipUpload);
    void SetEyeMatrix(int index, int kind, const Matrix4x4f& matrix);
    void SetStereoMatrix(int index, int kind, const Matrix4x4f& matrix);
    void GetEyeMatrix(int index, int kind, Matrix4x4f& out) const;
    void SetEyeViewport(int eye, const RectInt& rect, bool storeOnly);
    RectInt GetEyeViewport(int eye) const;
    void SetEyeScissorRects(const RectInt rects[kEyeCount]);
    RectInt GetEyeScissorRect(int eye) const;
    void PushEyeBuffer();
    void PopEyeBuffer();
    void BeforeDraw();
    void AfterDraw();
    void DrawBuffers(const StereoDrawArgs& args);

    void SetMirrorMonoMatrices(bool mirror) { m_MirrorMono = mirror; }
    bool GetMirrorMonoMatrices() const { return m_MirrorMono; }
    int GetActiveEye() const { return m_ActiveEye; }
    bool GetBothEyes() const { return m_BothEyes; }
    const uint8_t* GetConstantBufferCopy(int copy) const { return m_Copies[copy]; }
    ISinglePassStereoImpl* GetImpl() const { return m_Impl; }

    void UploadMonoProjection();
    void UploadMonoViewProjection();
    void UploadMonoProjectionAndViewProjection();
    void UploadMonoView();

private:
    enum DeviceMatrix
    {
        kDeviceProjection,
        kView,
        kViewProjection,
        kCameraProjection,
        kInverseCameraProjection,
        kWorldToCamera,
        kCameraToWorld,
        kProjectionAsPassed,
        kDeviceMatrixCount,
    };

    Matrix4x4f ReadMatrix(int copy, int offset) const;
    void WriteMatrix(int copy, int offset, const Matrix4x4f& matrix);
    void WriteVector(int copy, int offset, const Vector4f& vector);
    void AdjustProjection(Matrix4x4f& matrix) const;
    void SwitchEye();
    // In instancing and multiview modes with one eye masked: 1 or 2; else 0.
    int MaskedSingleEye() const;

    alignas(16) uint8_t m_Copies[2][kStereoBufferSize];
    alignas(16) uint8_t m_Saved[kMaxPushDepth][kStereoBufferSize];
    RectInt m_Viewports[kEyeCount];
    RectInt m_ScissorRects[kEyeCount];
    Matrix4x4f m_Matrices[kDeviceMatrixCount][kEyeCount];
    int32_t m_ActiveEye = 2;
    ISinglePassStereoImpl* m_Impl;
    GfxDevice* m_Device = nullptr;
    bool m_MirrorMono = false;
    int32_t m_PushDepth = 0;
    bool m_BothEyes = true;
};

// The one implementation every device without its own shares.
DefaultGfxDeviceImpl& GetDefaultGfxDeviceImpl();
