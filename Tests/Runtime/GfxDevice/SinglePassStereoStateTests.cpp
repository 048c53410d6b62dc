/*
 * Checks the stereo state that a graphics device owns: per-eye matrices, eye selection, how a draw
 * is split between the eyes, and saving and restoring. The tests call the device or its state,
 * then compare the ordered text log kept by a recording back end, or the bytes of the state's own
 * constant-buffer copies. Copy 0 holds the mono set and copy 1 the stereo set. Within a copy, a
 * per-eye matrix takes two neighbouring 64-byte slots, left then right, so a right-eye offset is
 * the left one plus 64. The expected logs are exact, so tests clear the log before the step they
 * examine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::string Rect(const RectInt& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," + std::to_string(r.height);
}

// Records what the state asks of the back end.
class RecordingStereoImpl : public ISinglePassStereoImpl
{
public:
    void SetViewport(const RectInt& rect) override { calls.push_back("SetViewport(" + Rect(rect) + ")"); }
    void EnableScissor() override { calls.push_back("EnableScissor()"); }
    void SetScissorRect(const RectInt& rect) override { calls.push_back("SetScissorRect(" + Rect(rect) + ")"); }
    void BindEyeConstantBuffers(int eye, bool skip) override
    {
        calls.push_back("Bind(" + std::to_string(eye) + "," + (skip ? "true" : "false") + ")");
    }
    void CreateStereoConstantBuffer(int copy, int32_t, int size, const void*) override
    {
        calls.push_back("Create(" + std::to_string(copy) + "," + std::to_string(size) + ")");
    }
    void UploadStereoConstantBuffer(int copy, const void* data) override
    {
        calls.push_back("UploadBuffer(" + std::to_string(copy) + ")");
        std::memcpy(lastBuffer, data, sizeof(lastBuffer));
    }
    void UploadStereoMatrix(int copy, int offset, const Matrix4x4f& matrix) override
    {
        calls.push_back("Matrix(" + std::to_string(copy) + "," + std::to_string(offset) + ")");
        lastMatrix = matrix;
    }
    void UploadStereoVector(int copy, int offset, const Vector4f&) override
    {
        calls.push_back("Vector(" + std::to_string(copy) + "," + std::to_string(offset) + ")");
    }
    void DrawBuffersStereo(const StereoDrawArgs&, bool bothEyes) override
    {
        calls.push_back(std::string("Draw(") + (bothEyes ? "true" : "false") + ")");
    }

    std::vector<std::string> calls;
    Matrix4x4f lastMatrix;
    uint8_t lastBuffer[kStereoBufferSize] = {};
};

// Records the constant-buffer slots the state's start-up uses.
class StereoTestDevice : public NullGfxDevice
{
public:
    void LinkConstantBuffers(int, int, int, int size) override { calls.push_back("Link(" + std::to_string(size) + ")"); }
    // Logs the size and the eye value found in the data, as in "Write(32:1)". A 16-byte block
    // holds that value as an integer in its first element; any other size is read as floats with
    // the value in element 4, so it needs at least 20 bytes.
    void WriteConstantBuffer(int, const void* data, int size, uint32_t) override
    {
        std::string text = "Write(" + std::to_string(size);
        const int32_t* ints = static_cast<const int32_t*>(data);
        const float* floats = static_cast<const float*>(data);
        text += size == 16 ? ":" + std::to_string(ints[0]) : ":" + std::to_string(static_cast<int>(floats[4]));
        calls.push_back(text + ")");
    }
    bool IsScissorTestOn() override { return scissor; }

    std::vector<std::string> calls;
    bool scissor = false;
};

// Elements 12 to 14 are the start of the fourth column in column-major storage, so x, y and z land
// at bytes 48 to 59.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Vector4f VectorAt(const SinglePassStereoState& state, int copy, int offset)
{
    float v[4];
    std::memcpy(v, state.GetConstantBufferCopy(copy) + offset, sizeof(v));
    return Vector4f(v[0], v[1], v[2], v[3]);
}

Matrix4x4f MatrixAt(const SinglePassStereoState& state, int copy, int offset)
{
    Matrix4x4f m;
    std::memcpy(m.GetPtr(), state.GetConstantBufferCopy(copy) + offset, 64);
    return m;
}

// Compares bits, not values: 0 and -0 differ here, so an expected matrix has to come from the same
// arithmetic as the tested one.
bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), 64) == 0;
}

class StereoStateTest : public testing::Test
{
protected:
    // Initialising replaces the implementation the device was built with. That start-up logs its
    // own buffer calls, so both logs are emptied afterwards; otherwise the exact lists in the
    // tests would begin with them.
    void SetUp() override
    {
        device.GetSinglePassStereoState().InitSinglePassStereo(&impl, &device);
        impl.calls.clear();
        device.calls.clear();
    }
    SinglePassStereoState& State() { return device.GetSinglePassStereoState(); }

    StereoTestDevice device;
    RecordingStereoImpl impl;
};

TEST(StereoStateStartTest, ANewDeviceIsOffWithBothEyesAndTheScaleOffsetsFilled)
{
    StereoTestDevice device;
    const SinglePassStereoState& state = device.GetSinglePassStereoState();
    EXPECT_EQ(device.GetSinglePassStereoMode(), kStereoModeOff);
    // The eye selection is a bit mask, 1 for left and 2 for right, so 3 means both. The active eye
    // is an index instead: 0 or 1 for a single current eye, and 2 while the mode is off.
    EXPECT_EQ(device.GetStereoActiveEye(), 3);
    EXPECT_EQ(state.GetActiveEye(), 2);
    EXPECT_EQ(state.GetImpl(), &GetDefaultGfxDeviceImpl());
    EXPECT_EQ(VectorAt(state, 0, 1056), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(VectorAt(state, 0, 1072), Vector4f(1, 1, 0, 0));
    // Scale in x and y, then offset: in the stereo copy each eye covers half the width and the
    // right one starts at 0.5, while both mono slots cover the full width.
    EXPECT_EQ(VectorAt(state, 1, 1056), Vector4f(0.5f, 1, 0, 0));
    EXPECT_EQ(VectorAt(state, 1, 1072), Vector4f(0.5f, 1, 0.5f, 0));
}

TEST(StereoStateStartTest, StartUpMakesTheBuffersAndServesEyeIndicesEitherWay)
{
    for (bool eyeIndexArray : {false, true})
    {
        StereoTestDevice device;
        RecordingStereoImpl impl;
        impl.eyeIndexArray = eyeIndexArray;
        device.calls.clear();
        device.GetSinglePassStereoState().InitSinglePassStereo(&impl, &device);
        EXPECT_EQ(impl.calls, (std::vector<std::string>{"Create(0,1088)", "Create(1,1088)"}));
        // The flag changes only the eye-index blocks, 32 bytes with it and 16 without. The three
        // writes carry eye values 0, 0 and 1, and the last link uses the same size as the writes.
        const std::vector<std::string> expected = eyeIndexArray
            ? std::vector<std::string>{"Link(1088)", "Write(32:0)", "Write(32:0)", "Write(32:1)", "Link(32)"}
            : std::vector<std::string>{"Link(1088)", "Write(16:0)", "Write(16:0)", "Write(16:1)", "Link(16)"};
        EXPECT_EQ(device.calls, expected) << eyeIndexArray;
    }
}

TEST_F(StereoStateTest, ARightEyeViewUpdatesItsViewProjectionAndUploadsInOrder)
{
    Matrix4x4f projection = Translation(0, 0, 2);
    device.SetStereoMatrix(1, kStereoMatrixProjection, projection);
    impl.calls.clear();
    const Matrix4x4f view = Translation(1, 2, 3);
    State().SetStereoMatrix(1, kStereoMatrixView, view);
    // 192 is the right eye's view, 320 its inverse and 448 its view-projection. The list pins the
    // number of uploads as well as their order.
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Matrix(1,192)", "Matrix(1,320)", "Matrix(1,448)", "Matrix(1,448)"}));

    impl.calls.clear();
    device.SetStereoMatrix(1, kStereoMatrixView, view);
    Matrix4x4f viewProjection;
    device.FetchStereoMatrix(1, kStereoMatrixViewProjection, viewProjection);
    // The stored view-projection uses the projection convention of the graphics API, so the
    // expected product starts from a converted copy, not from the matrix that was passed in. The
    // bitwise comparison needs this order: convert first, then multiply by the view.
    Matrix4x4f deviceProjection = projection;
    device.ConvertProjectionForApi(deviceProjection, GetGraphicsCaps().glConventions, false);
    EXPECT_TRUE(Same(viewProjection, Matrix4x4f(deviceProjection).MultiplyInPlace(view)));
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 192), view));
    Matrix4x4f inverse;
    view.InvertAffine(inverse);
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 320), inverse));
    // The left eye is untouched.
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 128), Matrix4x4f().SetZero()));
}

TEST_F(StereoStateTest, CameraToWorldStoresTheMatrixAndTheCameraPosition)
{
    device.SetStereoMatrix(1, kStereoMatrixCameraToWorld, Translation(4, 5, 6));
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 960), Translation(4, 5, 6)));
    // The camera position is the translation column of the camera-to-world matrix, with w equal to
    // 1.
    EXPECT_EQ(VectorAt(State(), 1, 1040), Vector4f(4, 5, 6, 1));
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Matrix(1,960)", "Vector(1,1040)"}));
    Matrix4x4f out;
    device.FetchStereoMatrix(1, kStereoMatrixCameraToWorld, out);
    EXPECT_TRUE(Same(out, Translation(4, 5, 6)));

    // Index 2 is the mono set: copy 0, eye slot 0.
    impl.calls.clear();
    device.SetStereoMatrix(2, kStereoMatrixWorldToCamera, Translation(7, 8, 9));
    EXPECT_TRUE(Same(MatrixAt(State(), 0, 768), Translation(7, 8, 9)));
    device.FetchStereoMatrix(0, kStereoMatrixWorldToCamera, out);
    EXPECT_TRUE(Same(out, Translation(7, 8, 9)));
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Matrix(0,768)"}));
}

TEST_F(StereoStateTest, UnsupportedKindsAreErrorsThatChangeNothing)
{
    for (int kind : {2, 3, 6, -1})
    {
        orvan::test::LogCapture log;
        device.SetStereoMatrix(0, kind, Translation(1, 1, 1));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Trying to set an unsupported stereo matrix.", "Invalid param to SetStereoMatrix()"}))
            << kind;
    }
    EXPECT_TRUE(impl.calls.empty());
    orvan::test::LogCapture log;
    Matrix4x4f out = Translation(3, 3, 3);
    device.FetchStereoMatrix(0, 2, out);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Trying to get an unsupported stereo matrix."}));
    EXPECT_TRUE(Same(out, Translation(3, 3, 3)));
}

TEST_F(StereoStateTest, InstancingWithOneEyeCollapsesTheOtherUntilTheDrawEnds)
{
    device.SwitchStereoMode(kStereoModeInstancing);
    device.SetStereoMatrix(1, kStereoMatrixProjection, Translation(0, 0, 1));
    device.SelectStereoEye(1);
    impl.calls.clear();
    State().BeforeDraw();
    EXPECT_FALSE(State().GetBothEyes());
    // Only the left eye is selected, but instancing still has slots for the right one. Its
    // matrices at 64 and 448 are uploaded as zeros, which puts every vertex they transform at one
    // point, so the right eye's triangles cover no pixels.
    EXPECT_TRUE(Same(impl.lastMatrix, Matrix4x4f().SetZero()));
    State().DrawBuffers(StereoDrawArgs{});
    State().AfterDraw();
    // The flag is true again although the mask is still 1, because the collapse lasts for one
    // draw. The second upload to the same two offsets puts the real matrices back.
    EXPECT_TRUE(State().GetBothEyes());
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Matrix(1,64)", "Matrix(1,448)", "Bind(0,false)", "Draw(false)", "Matrix(1,64)",
        "Matrix(1,448)"}));

    // The right eye alone also moves the viewport and scissor to the right eye and back.
    const RectInt rects[2] = {{0, 0, 50, 100}, {50, 0, 50, 100}};
    device.SetStereoEyeRect(0, rects[0]);
    device.SetStereoEyeRect(1, rects[1]);
    device.SetStereoEyeRects(rects[0], rects[1]);
    device.scissor = true;
    device.SelectStereoEye(2);
    impl.calls.clear();
    State().BeforeDraw();
    State().DrawBuffers(StereoDrawArgs{});
    State().AfterDraw();
    // Now the left slots at 0 and 384 are collapsed. Viewport and scissor start at x = 50 for the
    // draw and return to x = 0 after it. Unlike the left-only case, the draw is issued with
    // bothEyes true.
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Matrix(1,0)", "Matrix(1,384)", "SetViewport(50,0,50,100)", "SetScissorRect(50,0,50,100)",
        "Bind(0,false)", "Draw(true)", "Matrix(1,0)", "Matrix(1,384)", "SetViewport(0,0,50,100)", "SetScissorRect(0,0,50,100)"}));
}

TEST_F(StereoStateTest, SideBySideDrawsEachMaskedEyeAndStaysOnTheLastOne)
{
    device.SetStereoEyeRect(0, RectInt{0, 0, 50, 100});
    device.SetStereoEyeRect(1, RectInt{50, 0, 50, 100});
    // Setting the eye rectangles while the mode is off makes no back-end call. The switch makes
    // the left eye current and applies its rectangle, which is the single entry expected below.
    device.SwitchStereoMode(kStereoModeSideBySide);
    EXPECT_EQ(State().GetActiveEye(), 0);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"SetViewport(0,0,50,100)"}));
    impl.calls.clear();
    // The left eye is current, so it is drawn first and the right one second. The state does not
    // switch back afterwards, so the next draw can begin without a viewport change.
    State().DrawBuffers(StereoDrawArgs{});
    EXPECT_EQ(State().GetActiveEye(), 1);
    impl.calls.clear();
    // Starting on the right eye: right first, then the left.
    State().DrawBuffers(StereoDrawArgs{});
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"Draw(false)", "SetViewport(0,0,50,100)", "Bind(0,true)", "Draw(false)"}));
    EXPECT_EQ(State().GetActiveEye(), 0);
    // Only the right eye: a switch, then one draw.
    device.SelectStereoEye(2);
    impl.calls.clear();
    State().DrawBuffers(StereoDrawArgs{});
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"SetViewport(50,0,50,100)", "Bind(1,true)", "Draw(false)"}));

    // The same mode again changes nothing; off restores the device's own viewport.
    impl.calls.clear();
    device.SwitchStereoMode(kStereoModeSideBySide);
    EXPECT_TRUE(impl.calls.empty());
    // Set during side by side, this rectangle does not reach the back end yet: the list below has
    // one entry, sent when the mode goes off.
    device.SetViewportRect(RectInt{0, 0, 100, 100});
    device.SwitchStereoMode(kStereoModeOff);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"SetViewport(0,0,100,100)"}));
    EXPECT_EQ(State().GetActiveEye(), 2);
}

TEST_F(StereoStateTest, NestedPushesRestoreTheirOwnCopies)
{
    device.SetStereoMatrix(0, kStereoMatrixWorldToCamera, Translation(1, 0, 0));
    device.SaveStereoMatrices();
    device.SetStereoMatrix(0, kStereoMatrixWorldToCamera, Translation(2, 0, 0));
    device.SaveStereoMatrices();
    device.SetStereoMatrix(0, kStereoMatrixWorldToCamera, Translation(3, 0, 0));
    device.RestoreStereoMatrices();
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 768), Translation(2, 0, 0)));
    device.RestoreStereoMatrices();
    EXPECT_TRUE(Same(MatrixAt(State(), 1, 768), Translation(1, 0, 0)));
    Matrix4x4f uploaded;
    std::memcpy(uploaded.GetPtr(), impl.lastBuffer + 768, 64);
    EXPECT_TRUE(Same(uploaded, Translation(1, 0, 0)));

    orvan::test::LogCapture log;
    device.RestoreStereoMatrices();
    // The loop pushes kMaxPushDepth + 1 times and just one refusal is logged, so only the last
    // push is over the limit. It also shows that the unmatched pop left the depth at zero: had it
    // dropped to -1, every push would have fitted.
    for (int i = 0; i <= SinglePassStereoState::kMaxPushDepth; ++i)
        device.SaveStereoMatrices();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Stereo matrices popped without a matching push.",
        "Stereo matrices pushed too deep; the push is refused."}));
}
}
