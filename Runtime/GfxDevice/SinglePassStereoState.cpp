/*
 * Keeps the matrices, viewports and scissor rectangles of both eyes and turns them into
 * constant-buffer uploads and draws through the installed implementation. Two sets of matrices
 * live side by side: SetEyeMatrix fills m_Matrices, which GetEyeMatrix reads back, while
 * SetStereoMatrix fills the byte images in m_Copies that mirror the GPU buffers.
 * InitSinglePassStereo comes first, since it creates and links those buffers. Around a draw the
 * order is BeforeDraw, DrawBuffers, AfterDraw: the first may blank one eye on the GPU and the last
 * puts it back from the CPU image.
 */
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/StereoConstantBuffers.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kMatrixBytes = 64;
constexpr int kVectorBytes = 16;
// Eye masks are bit sets, left 1 and right 2, unlike eye indices, which are 0 and 1. Mixing the
// two up selects the wrong eye.
constexpr int kEyeMaskBoth = 3;
constexpr int kEyeMaskLeft = 1;
constexpr int kEyeMaskRight = 2;
// A renderer of another platform that sets the side-by-side viewport per draw; none here reports it.
constexpr int kRendererPerDrawViewport = 21;

int32_t BufferName(int index)
{
    return GetBuiltinStereoConstantBuffers()[index].name;
}

// Index 2 is the mono set: copy 0, eye slot 0.
int CopyOf(int index)
{
    return index == 2 ? 0 : 1;
}

// Index 2 shares slot 0 with the left eye. In m_Matrices the two therefore overwrite each other,
// while in the buffer images CopyOf keeps them apart.
int EyeOf(int index)
{
    return index == 2 ? 0 : index;
}

bool IsValidIndex(int index)
{
    return index >= 0 && index <= 2;
}

// Returns a times b and leaves both operands alone, because MultiplyInPlace works on a copy of a.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}
}

DefaultGfxDeviceImpl& GetDefaultGfxDeviceImpl()
{
    static DefaultGfxDeviceImpl s_Impl;
    return s_Impl;
}

// The implementation pointer starts at the shared default and a null one is refused later, so the
// other methods call through m_Impl without a check.
SinglePassStereoState::SinglePassStereoState()
    : m_Impl(&GetDefaultGfxDeviceImpl())
{
    std::memset(m_Copies, 0, sizeof(m_Copies));
    std::memset(m_Saved, 0, sizeof(m_Saved));
    for (int kind = 0; kind < kDeviceMatrixCount; ++kind)
        for (Matrix4x4f& matrix : m_Matrices[kind])
            matrix.SetIdentity();
}

// Goes through memcpy because the image is raw bytes; offset must leave 64 bytes before the end of
// the copy.
Matrix4x4f SinglePassStereoState::ReadMatrix(int copy, int offset) const
{
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), m_Copies[copy] + offset, kMatrixBytes);
    return matrix;
}

void SinglePassStereoState::WriteMatrix(int copy, int offset, const Matrix4x4f& matrix)
{
    std::memcpy(m_Copies[copy] + offset, matrix.GetPtr(), kMatrixBytes);
}

void SinglePassStereoState::WriteVector(int copy, int offset, const Vector4f& vector)
{
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    std::memcpy(m_Copies[copy] + offset, values, kVectorBytes);
}

// Changes the matrix in place to the API's conventions, including the flip state of the moment. A
// later change of that state does not reach matrices already stored. With no device the matrix
// stays as passed.
void SinglePassStereoState::AdjustProjection(Matrix4x4f& matrix) const
{
    if (m_Device != nullptr)
        m_Device->ConvertProjectionForApi(matrix, GetGraphicsCaps().glConventions, m_Device->IsProjectionFlipped());
}

void SinglePassStereoState::InitSinglePassStereo(ISinglePassStereoImpl* impl, GfxDevice* device)
{
    if (impl != nullptr)
        m_Impl = impl;
    m_Device = device;

    // Each image has two scale-and-offset vectors, at 1056 and 1072, which fill it up to 1088
    // bytes. Mono uses the full width in both; the per-eye image halves x and starts the right eye
    // at 0.5, so the eyes lie side by side.
    WriteVector(0, kStereoOffsetScaleOffset, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    WriteVector(0, kStereoOffsetScaleOffset + kVectorBytes, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    WriteVector(1, kStereoOffsetScaleOffset, Vector4f(0.5f, 1.0f, 0.0f, 0.0f));
    WriteVector(1, kStereoOffsetScaleOffset + kVectorBytes, Vector4f(0.5f, 1.0f, 0.5f, 0.0f));
    // The images serve as the buffers' initial data, so the vectors above have to be written
    // before this.
    m_Impl->CreateStereoConstantBuffer(0, BufferName(kStereoCBGlobals), kStereoBufferSize, m_Copies[0]);
    m_Impl->CreateStereoConstantBuffer(1, BufferName(kStereoCBGlobalsLeftRight), kStereoBufferSize, m_Copies[1]);
    if (m_Device == nullptr)
        return;
    // Both eyes use the same per-eye buffer here, as it holds the matrices of both; the mono
    // buffer is the third name.
    m_Device->LinkConstantBuffers(BufferName(kStereoCBGlobalsLeftRight), BufferName(kStereoCBGlobalsLeftRight), BufferName(kStereoCBGlobals),
        kStereoBufferSize);

    if (m_Impl->eyeIndexArray)
    {
        float indices[8] = {};
        m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndices), indices, sizeof(indices), 0);
        m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndicesLeftRight), indices, sizeof(indices), 0);
        // The second group of four floats becomes 1, so the per-eye buffer ends as 0, 0, 0, 0, 1,
        // 1, 1, 1 while the mono one stays all zero.
        for (int i = 4; i < 8; ++i)
            indices[i] = 1.0f;
        m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndicesLeftRight), indices, sizeof(indices), 0);
        m_Device->LinkConstantBuffers(BufferName(kStereoCBEyeIndicesLeftRight), BufferName(kStereoCBEyeIndicesLeftRight),
            BufferName(kStereoCBEyeIndices), 32);
    }
    else
    {
        if (m_Device->GetRenderer() != kRendererPerDrawViewport)
        {
            int32_t index[4] = {0, 0, 0, 0};
            m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndex), index, sizeof(index), 0);
            m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndexLeft), index, sizeof(index), 0);
            // One array is reused: the mono and left buffers were written with 0, and the right
            // one now gets 1. Unlike the array form, each eye has its own 16-byte buffer, so the
            // link names two different ones.
            index[0] = 1;
            m_Device->WriteConstantBuffer(BufferName(kStereoCBEyeIndexRight), index, sizeof(index), 0);
        }
        m_Device->LinkConstantBuffers(BufferName(kStereoCBEyeIndexLeft), BufferName(kStereoCBEyeIndexRight), BufferName(kStereoCBEyeIndex), 16);
    }

    // The starting state is mono: mode off, active eye 2, both eyes enabled and no saved images.
    m_Device->SwitchStereoMode(kStereoModeOff);
    m_ActiveEye = 2;
    m_Device->SelectStereoEye(kEyeMaskBoth);
    m_PushDepth = 0;
}

void SinglePassStereoState::SetSinglePassStereoMode(int mode)
{
    switch (mode)
    {
    case kStereoModeOff:
        // The device still reports the old mode here, so this detects leaving side-by-side, where
        // the viewport last set was one eye's, and puts the device's own rectangle back.
        if (m_Device != nullptr && m_Device->GetSinglePassStereoMode() == kStereoModeSideBySide)
            m_Impl->SetViewport(m_Device->QueryViewportRect());
        m_ActiveEye = 2;
        break;
    case kStereoModeSideBySide:
        m_Impl->SetViewport(m_Viewports[0]);
        m_ActiveEye = 0;
        break;
    // These modes start from eye 0 and leave the viewport alone. An unknown mode changes nothing.
    case kStereoModeInstancing:
    case kStereoModeMultiview:
        m_ActiveEye = 0;
        break;
    default:
        break;
    }
}

void SinglePassStereoState::SetEyeViewport(int eye, const RectInt& rect, bool storeOnly)
{
    if (eye < 0 || eye >= kEyeCount)
        return;
    // The rectangle is stored in every mode, so a later switch to side-by-side or to the other eye
    // finds it. It reaches the back end at once only if that eye is being drawn side by side.
    m_Viewports[eye] = rect;
    if (!storeOnly && m_Device != nullptr && m_Device->GetSinglePassStereoMode() == kStereoModeSideBySide && eye == m_ActiveEye)
        m_Impl->SetViewport(rect);
}

RectInt SinglePassStereoState::GetEyeViewport(int eye) const
{
    return eye >= 0 && eye < kEyeCount ? m_Viewports[eye] : RectInt();
}

void SinglePassStereoState::SetEyeScissorRects(const RectInt rects[kEyeCount])
{
    m_Impl->EnableScissor();
    m_ScissorRects[0] = rects[0];
    m_ScissorRects[1] = rects[1];
    // Eye 2, the mono state, has no rectangle of its own and uses the left one.
    m_Impl->SetScissorRect(m_ScissorRects[m_ActiveEye == 1 ? 1 : 0]);
}

RectInt SinglePassStereoState::GetEyeScissorRect(int eye) const
{
    return eye >= 0 && eye < kEyeCount ? m_ScissorRects[eye] : RectInt();
}

// Refreshes the product in both sets, each from its own projection and view. With skipUpload the
// buffer image and the GPU keep their old product. For index 1 the slot is 64 bytes, so the
// product lands at 384 + 64 = 448 in copy 1.
void SinglePassStereoState::UpdateViewProjection(int index, bool skipUpload)
{
    if (!IsValidIndex(index))
        return;
    const int eye = EyeOf(index);
    m_Matrices[kViewProjection][eye] = Multiply(m_Matrices[kDeviceProjection][eye], m_Matrices[kView][eye]);
    if (skipUpload)
        return;
    const int copy = CopyOf(index);
    const int slot = kMatrixBytes * eye;
    const Matrix4x4f viewProjection = Multiply(ReadMatrix(copy, kStereoOffsetProjection + slot), ReadMatrix(copy, kStereoOffsetView + slot));
    WriteMatrix(copy, kStereoOffsetViewProjection + slot, viewProjection);
    m_Impl->UploadStereoMatrix(copy, kStereoOffsetViewProjection + slot, viewProjection);
}

void SinglePassStereoState::SetEyeMatrix(int index, int kind, const Matrix4x4f& matrix)
{
    if (!IsValidIndex(index))
        return;
    const int eye = EyeOf(index);
    switch (kind)
    {
    case kStereoMatrixProjection:
        // Kept twice: GetEyeMatrix hands back the matrix as the caller gave it, and the adjusted
        // one goes into the view-projection product.
        m_Matrices[kProjectionAsPassed][eye] = matrix;
        m_Matrices[kDeviceProjection][eye] = matrix;
        AdjustProjection(m_Matrices[kDeviceProjection][eye]);
        break;
    case kStereoMatrixView:
        m_Matrices[kView][eye] = matrix;
        // Setting the projection does not refresh the product, but setting the view does. Set the
        // projection first, or call UpdateViewProjection afterwards.
        UpdateViewProjection(index, false);
        break;
    case kStereoMatrixWorldToCamera: m_Matrices[kWorldToCamera][eye] = matrix; break;
    case kStereoMatrixCameraToWorld: m_Matrices[kCameraToWorld][eye] = matrix; break;
    case kStereoMatrixCameraProjection: m_Matrices[kCameraProjection][eye] = matrix; break;
    case kStereoMatrixInverseCameraProjection: m_Matrices[kInverseCameraProjection][eye] = matrix; break;
    default:
        ErrorString("Trying to set an unsupported stereo matrix.");
        break;
    }
}

// Writes the CPU image as well as the GPU buffer in each case. The image has to stay current,
// because PushEyeBuffer saves it and AfterDraw restores from it.
void SinglePassStereoState::SetStereoMatrix(int index, int kind, const Matrix4x4f& matrix)
{
    if (!IsValidIndex(index))
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    const int copy = CopyOf(index);
    const int eye = EyeOf(index);
    const int slot = kMatrixBytes * eye;
    switch (kind)
    {
    case kStereoMatrixProjection:
    {
        Matrix4x4f projection = matrix;
        AdjustProjection(projection);
        WriteMatrix(copy, kStereoOffsetProjection + slot, projection);
        m_Impl->UploadStereoMatrix(copy, kStereoOffsetProjection + slot, projection);
        break;
    }
    case kStereoMatrixView:
    {
        Matrix4x4f inverse;
        // A view that cannot be inverted gets a zero inverse, so no uninitialised values are
        // uploaded.
        if (!matrix.InvertAffine(inverse))
            inverse.SetZero();
        WriteMatrix(copy, kStereoOffsetView + slot, matrix);
        WriteMatrix(copy, kStereoOffsetInverseView + slot, inverse);
        m_Impl->UploadStereoMatrix(copy, kStereoOffsetView + slot, matrix);
        m_Impl->UploadStereoMatrix(copy, kStereoOffsetInverseView + slot, inverse);
        m_Impl->UploadStereoMatrix(copy, kStereoOffsetViewProjection + slot, ReadMatrix(copy, kStereoOffsetViewProjection + slot));
        // Has to follow the write of the view into the image, since the product is read from
        // there.
        UpdateViewProjection(index, false);
        break;
    }
    case kStereoMatrixWorldToCamera:
    case kStereoMatrixCameraProjection:
    case kStereoMatrixInverseCameraProjection:
    {
        const int offset = (kind == kStereoMatrixWorldToCamera ? kStereoOffsetWorldToCamera
                               : kind == kStereoMatrixCameraProjection ? kStereoOffsetCameraProjection
                                                                      : kStereoOffsetInverseCameraProjection) + slot;
        WriteMatrix(copy, offset, matrix);
        m_Impl->UploadStereoMatrix(copy, offset, matrix);
        break;
    }
    case kStereoMatrixCameraToWorld:
    {
        // Elements 12 to 14 are the matrix's translation, which is the camera's world position.
        // Positions are 16 bytes apart instead of 64, so the right eye's is at 1024 + 16 = 1040.
        const Vector4f position(matrix[12], matrix[13], matrix[14], 1.0f);
        WriteMatrix(copy, kStereoOffsetCameraToWorld + slot, matrix);
        WriteVector(copy, kStereoOffsetCameraPosition + kVectorBytes * eye, position);
        m_Impl->UploadStereoMatrix(copy, kStereoOffsetCameraToWorld + slot, matrix);
        m_Impl->UploadStereoVector(copy, kStereoOffsetCameraPosition + kVectorBytes * eye, position);
        break;
    }
    default:
        ErrorString("Invalid param to SetStereoMatrix()");
        break;
    }
}

// On an invalid index or an unsupported kind, out is left as the caller had it.
void SinglePassStereoState::GetEyeMatrix(int index, int kind, Matrix4x4f& out) const
{
    if (!IsValidIndex(index))
        return;
    const int eye = EyeOf(index);
    switch (kind)
    {
    case kStereoMatrixProjection: out = m_Matrices[kProjectionAsPassed][eye]; break;
    case kStereoMatrixView: out = m_Matrices[kView][eye]; break;
    case kStereoMatrixViewProjection: out = m_Matrices[kViewProjection][eye]; break;
    case kStereoMatrixWorldToCamera: out = m_Matrices[kWorldToCamera][eye]; break;
    case kStereoMatrixCameraToWorld: out = m_Matrices[kCameraToWorld][eye]; break;
    case kStereoMatrixCameraProjection: out = m_Matrices[kCameraProjection][eye]; break;
    case kStereoMatrixInverseCameraProjection: out = m_Matrices[kInverseCameraProjection][eye]; break;
    default:
        ErrorString("Trying to get an unsupported stereo matrix.");
        break;
    }
}

void SinglePassStereoState::PushEyeBuffer()
{
    // Each push keeps its own saved copy, so a nested push (a clear inside an image effect)
    // cannot overwrite what the outer pop restores.
    if (m_PushDepth >= kMaxPushDepth)
    {
        ErrorString("Stereo matrices pushed too deep; the push is refused.");
        return;
    }
    // Saves the per-eye image alone; the mono image, m_Matrices, viewports and scissor rectangles
    // are not part of a push.
    std::memcpy(m_Saved[m_PushDepth], m_Copies[1], kStereoBufferSize);
    ++m_PushDepth;
}

void SinglePassStereoState::PopEyeBuffer()
{
    if (m_PushDepth == 0)
    {
        ErrorString("Stereo matrices popped without a matching push.");
        return;
    }
    // The depth counts the saved images, so it is lowered first to give the index of the newest
    // one. The GPU buffer is then brought in line with the restored image.
    --m_PushDepth;
    std::memcpy(m_Copies[1], m_Saved[m_PushDepth], kStereoBufferSize);
    m_Impl->UploadStereoConstantBuffer(1, m_Saved[m_PushDepth]);
}

// A result of 0 means that no eye has to be blanked: there is no device, both eyes are on, or the
// mode does not draw both eyes from one call.
int SinglePassStereoState::MaskedSingleEye() const
{
    if (m_Device == nullptr)
        return 0;
    const int mask = m_Device->GetStereoActiveEye();
    const int mode = m_Device->GetSinglePassStereoMode();
    if (mask == kEyeMaskBoth || (mode != kStereoModeInstancing && mode != kStereoModeMultiview))
        return 0;
    return mask;
}

void SinglePassStereoState::BeforeDraw()
{
    if (const int mask = MaskedSingleEye())
    {
        // DrawBuffers passes this flag on in instancing mode. A left-only draw clears it; a
        // right-only draw keeps it set and relies on the zeroed left matrices.
        m_BothEyes = mask != kEyeMaskLeft;
        // The eye that is not drawn gets zero matrices, which collapses its geometry.
        const int slot = kMatrixBytes * (mask & 1);
        // Mask 1 gives slot 64 and blanks the right eye; mask 2 gives slot 0 and blanks the left.
        // The zeros go to the GPU alone, and the image keeps the real matrices for AfterDraw.
        Matrix4x4f zero;
        zero.SetZero();
        m_Impl->UploadStereoMatrix(1, kStereoOffsetProjection + slot, zero);
        m_Impl->UploadStereoMatrix(1, kStereoOffsetViewProjection + slot, zero);
        if (mask == kEyeMaskRight)
        {
            m_Impl->SetViewport(m_Viewports[1]);
            if (m_Device->IsScissorTestOn())
                m_Impl->SetScissorRect(m_ScissorRects[1]);
        }
    }
    // The range check on the active eye matters because eye 2 would index past the two viewports.
    if (m_Device != nullptr && m_Device->GetSinglePassStereoMode() == kStereoModeSideBySide && m_Device->GetRenderer() == kRendererPerDrawViewport
        && (m_ActiveEye == 0 || m_ActiveEye == 1))
        m_Impl->SetViewport(m_Viewports[m_ActiveEye]);
    m_Impl->BindEyeConstantBuffers(m_ActiveEye, false);
}

// Undoes BeforeDraw by asking for the mask again, so the mask and the mode must not change between
// the two calls; otherwise the zeroed matrices could stay on the GPU.
void SinglePassStereoState::AfterDraw()
{
    const int mask = MaskedSingleEye();
    if (mask == 0)
        return;
    m_BothEyes = true;
    const int slot = kMatrixBytes * (mask & 1);
    m_Impl->UploadStereoMatrix(1, kStereoOffsetProjection + slot, ReadMatrix(1, kStereoOffsetProjection + slot));
    m_Impl->UploadStereoMatrix(1, kStereoOffsetViewProjection + slot, ReadMatrix(1, kStereoOffsetViewProjection + slot));
    if (mask == kEyeMaskRight)
    {
        // BeforeDraw moved the viewport and scissor to the right eye's rectangles, so the left
        // eye's, which these modes start from, come back.
        m_Impl->SetViewport(m_Viewports[0]);
        if (m_Device->IsScissorTestOn())
            m_Impl->SetScissorRect(m_ScissorRects[0]);
    }
}

void SinglePassStereoState::SwitchEye()
{
    // Eye 1 and the mono value 2 both lead to eye 0, so the viewport index below stays in range.
    m_ActiveEye = m_ActiveEye == 0 ? 1 : 0;
    m_Impl->SetViewport(m_Viewports[m_ActiveEye]);
    if (m_Device != nullptr && m_Device->IsScissorTestOn())
        m_Impl->SetScissorRect(m_ScissorRects[m_ActiveEye]);
    m_Impl->BindEyeConstantBuffers(m_ActiveEye, true);
}

void SinglePassStereoState::DrawBuffers(const StereoDrawArgs& args)
{
    const int mode = m_Device != nullptr ? m_Device->GetSinglePassStereoMode() : kStereoModeOff;
    switch (mode)
    {
    case kStereoModeOff:
    case kStereoModeMultiview:
        m_Impl->DrawBuffersStereo(args, false);
        return;
    case kStereoModeInstancing:
        m_Impl->DrawBuffersStereo(args, m_BothEyes);
        return;
    case kStereoModeSideBySide:
    {
        // No native graphics plug-in exists to draw both eyes at once, so each eye is drawn.
        const int mask = m_Device->GetStereoActiveEye();
        // The active eye's bit is drawn first and the other one, bit ^ 3, after a switch. With
        // mask 3 and eye 0 active the order is left, right; eye 1 then stays active, so the next
        // draw goes right, left and needs one switch, not two.
        const int bit = m_ActiveEye == 1 ? 2 : 1;
        if (mask & bit)
            m_Impl->DrawBuffersStereo(args, false);
        if (mask & (bit ^ 3))
        {
            // With mask 2 and eye 0 active the first draw is skipped, and this switch moves to the
            // right eye before its draw.
            SwitchEye();
            m_Impl->DrawBuffersStereo(args, false);
        }
        return;
    }
    default:
        return;
    }
}

// Sends the device's current matrix straight to the mono buffer. The CPU image m_Copies[0] is not
// updated by this or the other mono uploads, so GetConstantBufferCopy(0) does not show their
// values.
void SinglePassStereoState::UploadMonoProjection()
{
    if (m_Device != nullptr)
        m_Impl->UploadStereoMatrix(0, kStereoOffsetProjection, m_Device->GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixDeviceProjection]);
}

void SinglePassStereoState::UploadMonoViewProjection()
{
    if (m_Device != nullptr)
        m_Impl->UploadStereoMatrix(0, kStereoOffsetViewProjection, m_Device->GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixViewProjection]);
}

void SinglePassStereoState::UploadMonoProjectionAndViewProjection()
{
    UploadMonoProjection();
    UploadMonoViewProjection();
}

// A new view also changes its inverse and the view-projection, so all three go up together. They
// are taken from the device as they stand, which means its product must be current before this
// call.
void SinglePassStereoState::UploadMonoView()
{
    if (m_Device == nullptr)
        return;
    const BuiltinShaderParams& params = m_Device->GetBuiltinParams();
    m_Impl->UploadStereoMatrix(0, kStereoOffsetView, params.matrices[BuiltinShaderParams::kMatrixView]);
    m_Impl->UploadStereoMatrix(0, kStereoOffsetInverseView, params.matrices[BuiltinShaderParams::kMatrixInverseView]);
    m_Impl->UploadStereoMatrix(0, kStereoOffsetViewProjection, params.matrices[BuiltinShaderParams::kMatrixViewProjection]);
}
