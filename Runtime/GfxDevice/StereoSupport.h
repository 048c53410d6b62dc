#pragma once
// The device's single-pass stereo support: per-eye matrices and rectangles, the stereo mode and
// the stereo implementation in use. Without an implementation (the default) it only stores.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;

// What a device that renders both eyes in one pass implements.
class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() = default;
    virtual void ApplyStereoEyeRect(int eye, const Vector4f& rect) = 0;
    virtual void ApplyStereoEyeRects(const Vector4f& left, const Vector4f& right) = 0;
};

enum StereoMatrixKind : int32_t
{
    kStereoMatrixProjection = 0,
    kStereoMatrixView = 1,
    kStereoMatrixViewProjection = 2,
    kStereoMatrixKindCount = 3,
};

class StereoSupport
{
public:
    static constexpr int kEyeCount = 2;

    StereoSupport();

    void Initialize(ISinglePassStereoImpl* impl, GfxDevice* device);
    void SetMode(int32_t mode) { m_Mode = mode; }
    int32_t GetMode() const { return m_Mode; }
    bool IsSinglePassActive() const { return m_Mode != 0 && m_Impl != nullptr; }

    // Eye 2 while the both-eyes flag is set stores into both eyes.
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix);
    bool FetchStereoMatrix(int eye, int kind, Matrix4x4f& out) const;
    void RefreshEyeViewProjection(int eye);
    void SetEyeRect(int eye, const Vector4f& rect);
    void SetEyeRects(const Vector4f& left, const Vector4f& right);
    Vector4f GetEyeRect(int eye) const;
    void SetBothEyesFlag(uint8_t flag) { m_BothEyes = flag; }
    void SaveMatrices();
    void RestoreMatrices();

private:
    Matrix4x4f m_Matrices[kEyeCount][kStereoMatrixKindCount];
    Matrix4x4f m_Saved[kEyeCount][kStereoMatrixKindCount];
    Vector4f m_EyeRects[kEyeCount];
    int32_t m_Mode = 0;
    uint8_t m_BothEyes = 0;
    ISinglePassStereoImpl* m_Impl = nullptr;
    GfxDevice* m_Device = nullptr;
};
