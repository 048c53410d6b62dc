/*
 * Keeps a projection, a view and a combined matrix and a rectangle for each of two eyes, plus one
 * saved copy of the matrices. Setters write the live state, and only the rectangle setters forward
 * to an implementation. Setting a matrix does not update the combined one:
 * RefreshEyeViewProjection has to run after projection or view changes.
 */
#include "Runtime/GfxDevice/StereoSupport.h"

#include "Runtime/Logging/LogAssert.h"

StereoSupport::StereoSupport()
{
    for (int eye = 0; eye < kEyeCount; ++eye)
    {
        for (int kind = 0; kind < kStereoMatrixKindCount; ++kind)
        {
            m_Matrices[eye][kind].SetIdentity();
            m_Saved[eye][kind].SetIdentity();
        }
        m_EyeRects[eye] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    }
}

void StereoSupport::Initialize(ISinglePassStereoImpl* impl, GfxDevice* device)
{
    m_Impl = impl;
    m_Device = device;
}

void StereoSupport::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    if (kind < 0 || kind >= kStereoMatrixKindCount)
    {
        ErrorString("Unsupported matrix kind in SetStereoMatrix()");
        return;
    }
    // The kind is checked before this because it indexes both eyes here. Without the flag, eye 2
    // goes on to the range check and is reported as an error.
    if (eye == 2 && m_BothEyes)
    {
        m_Matrices[0][kind] = matrix;
        m_Matrices[1][kind] = matrix;
        return;
    }
    if (eye < 0 || eye >= kEyeCount)
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    m_Matrices[eye][kind] = matrix;
}

bool StereoSupport::FetchStereoMatrix(int eye, int kind, Matrix4x4f& out) const
{
    if (eye < 0 || eye >= kEyeCount || kind < 0 || kind >= kStereoMatrixKindCount)
        return false;
    out = m_Matrices[eye][kind];
    return true;
}

void StereoSupport::RefreshEyeViewProjection(int eye)
{
    if (eye < 0 || eye >= kEyeCount)
        return;
    Matrix4x4f viewProjection = m_Matrices[eye][kStereoMatrixProjection];
    viewProjection.MultiplyInPlace(m_Matrices[eye][kStereoMatrixView]);
    m_Matrices[eye][kStereoMatrixViewProjection] = viewProjection;
}

void StereoSupport::SetEyeRect(int eye, const Vector4f& rect)
{
    if (eye < 0 || eye >= kEyeCount)
        return;
    m_EyeRects[eye] = rect;
    // A single rectangle is forwarded only in mode 1, while SetEyeRects forwards in any mode.
    if (m_Impl != nullptr && m_Mode == 1)
        m_Impl->ApplyStereoEyeRect(eye, rect);
}

void StereoSupport::SetEyeRects(const Vector4f& left, const Vector4f& right)
{
    m_EyeRects[0] = left;
    m_EyeRects[1] = right;
    if (m_Impl != nullptr)
        m_Impl->ApplyStereoEyeRects(left, right);
}

Vector4f StereoSupport::GetEyeRect(int eye) const
{
    if (eye < 0 || eye >= kEyeCount)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    return m_EyeRects[eye];
}

// There is one saved set, not a stack: a second save overwrites the first, and a restore without a
// save brings back the constructor's identity matrices.
void StereoSupport::SaveMatrices()
{
    for (int eye = 0; eye < kEyeCount; ++eye)
        for (int kind = 0; kind < kStereoMatrixKindCount; ++kind)
            m_Saved[eye][kind] = m_Matrices[eye][kind];
}

void StereoSupport::RestoreMatrices()
{
    for (int eye = 0; eye < kEyeCount; ++eye)
        for (int kind = 0; kind < kStereoMatrixKindCount; ++kind)
            m_Matrices[eye][kind] = m_Saved[eye][kind];
}
