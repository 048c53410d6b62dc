// Compute buffers, their counters, program uniforms and indirect dispatch on the GLES device at
// ES 3.1, on the recording GL: which copies, binds and barriers reach GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESComputeHelpers.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesComputeProgram.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"

namespace
{
using orvan::test::RecordGLCall;
using Calls = std::vector<std::string>;

// Logs the mask in hex and does nothing else, so the tests can compare both the barrier bits and
// their place among the other recorded calls.
void GL_APIENTRY RecordComputeMemoryBarrier(GLbitfield bits)
{
    RecordGLCall("glMemoryBarrier(0x%X)", bits);
}

constexpr uint32_t kStructured = kGfxBufferTargetComputeFirst;
constexpr uint32_t kAppend = 1u << 6;    // a compute kind with a counter
constexpr uint32_t kIndirectArguments = kGfxBufferTargetIndirectArguments;

// One expected call with the object names filled in.
template <typename... Args>
std::string ComputeCall(const char* format, Args... args)
{
    // The formatted text is copied into the returned std::string before the temporary it points
    // into is destroyed.
    return FormatString(format, args...).c_str();
}

// The counter binding of GL binding `binding` at byte `offset` of the shared counter buffer.
constexpr int32_t CounterAt(int binding, int offset)
{
    // The binding takes the low 16 bits and the offset the bits above, so CounterAt(1, 8) is
    // 0x80001. Counters are 4 bytes wide, which makes byte 8 slot 2. A binding above 65535 would
    // spill into the offset.
    return binding | (offset << 16);
}

// Brings the device up with compute support and keeps the buffers a test makes, so that TearDown
// can release them. Kernels and uniforms go to one ready-made program record, so no shader is
// compiled.
struct ComputeFixture : GfxDeviceGLESFixture
{
    void SetUp() override
    {
        // The barrier entry and the limits are in place before Create, so the device comes up
        // against them. The program-uniform entries further down go straight into the device's own
        // table, which can be reached only once Create has succeeded.
        gl.SetEntry("glMemoryBarrier", reinterpret_cast<GlesProcAddress>(&RecordComputeMemoryBarrier));
        gl.SetInteger(GL_MINOR_VERSION, 1);
        gl.SetInteger(GL_MAX_IMAGE_UNITS, 8);
        gl.SetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 8);
        platform.selectedApi = 4;
        ASSERT_NE(Create(11), nullptr);
        // A fatal failure in SetUp skips the test body, so no test here runs on a device without
        // this capability bit.
        ASSERT_NE(device->GetApi().Caps().shaderCaps & 0x4000u, 0u);
        GlesApi& api = device->GetApi();
        api.glProgramUniformMatrix4fv = [](GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat*) {
            RecordGLCall("glProgramUniformMatrix4fv(%u, %d, %d, %d)", program, location, count, transpose);
        };
        api.glProgramUniformMatrix2x3fv = [](GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat*) {
            RecordGLCall("glProgramUniformMatrix2x3fv(%u, %d, %d, %d)", program, location, count, transpose);
        };
        api.glProgramUniform3fv = [](GLuint program, GLint location, GLsizei count, const GLfloat*) {
            RecordGLCall("glProgramUniform3fv(%u, %d, %d)", program, location, count);
        };
        api.glProgramUniform2iv = [](GLuint program, GLint location, GLsizei count, const GLint*) {
            RecordGLCall("glProgramUniform2iv(%u, %d, %d)", program, location, count);
        };
        api.glProgramUniform4uiv = [](GLuint program, GLint location, GLsizei count, const GLuint*) {
            RecordGLCall("glProgramUniform4uiv(%u, %d, %d)", program, location, count);
        };
    }
    void TearDown() override
    {
        // A test that releases a buffer itself must also take it out of this list, or it would be
        // released a second time here.
        for (GfxBuffer* buffer : buffers)
            device->ReleaseGpuBuffer(buffer);
    }

    // Buffers are appended in the order they are made, so front() is a test's first buffer and
    // back() its latest.
    ComputeBufferID MakeBuffer(uint64_t size, uint32_t target) { return MakeGlesComputeBuffer(*device, size, target, buffers); }
    // The ID must belong to a live buffer, because the lookup result is dereferenced directly.
    // Tests that expect a buffer to be gone call FindComputeBuffer and compare with null.
    BufferGLES& Buffer(ComputeBufferID id) { return *device->FindComputeBuffer(id); }
    void BindOutput(ComputeBufferID id, int32_t binding, int32_t counterBinding) { BindGlesComputeOutput(*device, id, binding, counterBinding); }
    void BindInput(ComputeBufferID id, int32_t binding)
    {
        // All 64 bits of -1 are set, so both 32-bit halves read as -1, the value for no counter.
        // The bindings hold pointers to this local and to the parameters, which are valid only
        // until the function returns.
        const int64_t none = -1;
        ComputeResourceBindings bindings;
        bindings.inputCount = 1;
        bindings.inputBuffers = &id;
        bindings.inputBindPoints = &binding;
        bindings.inputResolved = &none;
        device->BindComputeResources(bindings);
    }
    void Dispatch() { device->RunComputeKernel(&program, 1, 1, 1); }

    // Reads what is bound at atomic counter binding 1, so it gives the shared buffer only after an
    // output was bound with CounterAt(1, ...).
    GLuint SharedCounterBufferName() const { return device->GetApi().GetBoundBuffer(kGlesBufferAtomicCounterFirst + 1); }

    std::vector<GfxBuffer*> buffers;
    GlesComputeProgram programRecord{77};
    // The handle is the address of programRecord, so calls through it show up in the log with
    // program name 77.
    ComputeProgram* program = reinterpret_cast<ComputeProgram*>(&programRecord);
};
}

TEST_F(ComputeFixture, TwoAppendBuffersBoundInTurnToOneCounterSlotKeepTheirOwnCounts)
{
    const ComputeBufferID first = MakeBuffer(64, kAppend);
    const ComputeBufferID second = MakeBuffer(64, kAppend);
    gl.ClearCalls();

    // Binding 1 with byte offset 8 gives slot 8 / 4 = 2. The expected copy reads byte 0 of the
    // buffer's own counter storage and writes 4 bytes at byte 8 of the shared buffer.
    BindOutput(first, 0, CounterAt(1, 8));
    const GLuint shared = SharedCounterBufferName();
    ASSERT_NE(shared, 0u);
    EXPECT_EQ(device->CounterSlotOccupant(2), &Buffer(first));
    // The counter moves from its own storage into slot 2 (byte 8).
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyBufferSubData", "glBindBufferBase(0x92C0", "glMemoryBarrier"}),
        (Calls{"glCopyBufferSubData(0x8F36, 0x8F37, 0, 8, 4)", ComputeCall("glBindBufferBase(0x92C0, 1, %u)", shared)}));
    // This dispatch may change the count in the shared buffer. That is why the next bind must
    // issue a barrier before copying the count out, while the first bind needed none.
    Dispatch();

    gl.ClearCalls();
    BindOutput(second, 0, CounterAt(1, 8));
    // The first counter goes home (after the barrier for the dispatch that counted in it), then the second comes in.
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyBufferSubData", "glMemoryBarrier"}),
        (Calls{"glMemoryBarrier(0x1000)", "glCopyBufferSubData(0x8F36, 0x8F37, 8, 0, 4)", "glCopyBufferSubData(0x8F36, 0x8F37, 0, 8, 4)"}));
    // Slot -1 means that the counter lives in its own storage again. The buffer's slot and the
    // device's occupant entry must change together, so both are checked.
    EXPECT_EQ(Buffer(first).GetCompute()->slot, -1);
    EXPECT_EQ(Buffer(second).GetCompute()->slot, 2);
    EXPECT_EQ(device->CounterSlotOccupant(2), &Buffer(second));

    // The first one's count now comes from its own storage.
    const ComputeBufferID destination = MakeBuffer(16, kStructured);
    gl.ClearCalls();
    // The read offset expected below is 0, the start of the first buffer's own storage, and not
    // byte 8 of the shared buffer, where the second buffer's count now is. The write goes to byte
    // 4 of the destination, as asked.
    device->CopyComputeBufferCounter(first, destination, 4);
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyBufferSubData"}), (Calls{"glCopyBufferSubData(0x8F36, 0x8F37, 0, 4, 4)"}));

    // Rebinding the one already in the slot copies nothing.
    gl.ClearCalls();
    BindOutput(second, 0, CounterAt(1, 8));
    EXPECT_EQ(gl.CountCalls("glCopyBufferSubData"), 0u);
}

TEST_F(ComputeFixture, CounterSlotsPastTheSharedBufferAreRefused)
{
    const ComputeBufferID buffer = MakeBuffer(64, kAppend);
    gl.ClearCalls();
    {
        orvan::test::LogCapture log;
        // 1024 / 4 = 256 is one past the last slot, 255. The refusal is logged once, and the
        // checks after it show that the buffer got no slot and the shared buffer was not bound.
        BindOutput(buffer, 0, CounterAt(0, 1024));
        EXPECT_EQ(log.Messages(), (Calls{"OpenGL ES device: atomic counter offset 1024 is past the 256 counter slots"}));
    }
    EXPECT_EQ(Buffer(buffer).GetCompute()->slot, -1);
    EXPECT_EQ(gl.CountCalls("glBindBufferBase(0x92C0"), 0u);

    // 1020 / 4 = 255 is the last valid slot, and the same buffer can still take it after the
    // refusal.
    BindOutput(buffer, 0, CounterAt(0, 1020));
    EXPECT_EQ(Buffer(buffer).GetCompute()->slot, 255);
    EXPECT_EQ(device->CounterSlotOccupant(255), &Buffer(buffer));
}

TEST_F(ComputeFixture, ABufferReleasedWhileInACounterSlotLeavesTheSlotAndItsRandomWriteTarget)
{
    const ComputeBufferID doomed = MakeBuffer(64, kAppend);
    const ComputeBufferID next = MakeBuffer(64, kAppend);
    BindOutput(doomed, 0, CounterAt(0, 0));
    // The buffer now sits in two places, counter slot 0 and random write slot 3, and its release
    // must clear both.
    device->BindWritableBuffer(3, doomed);
    Dispatch();

    // The front entry is the buffer made first, the doomed one. It is erased from the list so that
    // TearDown does not release it again.
    device->ReleaseGpuBuffer(buffers.front());
    buffers.erase(buffers.begin());
    EXPECT_EQ(device->CounterSlotOccupant(0), nullptr);
    EXPECT_EQ(device->FindComputeBuffer(doomed), nullptr);
    EXPECT_EQ(device->GetDeviceState().randomWriteBuffers[3], 0u);

    // Only the new counter is copied in: nothing is copied out to the released buffer.
    gl.ClearCalls();
    // If slot 0 still named the released buffer, its count would first be copied out, as in the
    // test with two append buffers, and two copies would be recorded instead of one.
    BindOutput(next, 0, CounterAt(0, 0));
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyBufferSubData"}), (Calls{"glCopyBufferSubData(0x8F36, 0x8F37, 0, 0, 4)"}));
}

TEST_F(ComputeFixture, IndirectArgumentsWrittenByADispatchAreFencedWithTheCommandBarrierOnlyForIndirectUse)
{
    // 12 bytes hold the three 32-bit group counts of one indirect dispatch.
    const ComputeBufferID arguments = MakeBuffer(12, kIndirectArguments);
    BindOutput(arguments, 2, -1);
    Dispatch();

    // A direct dispatch reading them as storage needs the storage barrier, not the command one.
    gl.ClearCalls();
    // The same buffer is now read as storage at the binding it was written through, so the write
    // has to be fenced for storage reads before this dispatch.
    BindInput(arguments, 2);
    Dispatch();
    EXPECT_EQ(Matching(gl.Calls(), {"glMemoryBarrier", "glDispatch"}), (Calls{"glMemoryBarrier(0x2000)", "glDispatchCompute(1, 1, 1)"}));

    gl.ClearCalls();
    // The storage barrier issued above does not cover reading the arguments, so the command
    // barrier is still owed. It has to come before the indirect dispatch, which fetches its group
    // counts from the buffer.
    device->RunComputeKernelIndirect(&program, arguments, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glMemoryBarrier", "glDispatch", "glBindBuffer(0x90EE"}),
        (Calls{"glMemoryBarrier(0x40)", ComputeCall("glBindBuffer(0x90EE, %u)", Buffer(arguments).GetData()->GetName()), "glDispatchComputeIndirect(0)"}));

    // Unknown argument buffers dispatch nothing.
    gl.ClearCalls();
    device->RunComputeKernelIndirect(&program, 999, 0);
    EXPECT_EQ(gl.CountCalls("glDispatch"), 0u);
}

TEST_F(ComputeFixture, ReadingBackWaitsOnlyForAShaderWriteNotYetFenced)
{
    const ComputeBufferID buffer = MakeBuffer(16, kStructured);
    BindOutput(buffer, 0, -1);
    Dispatch();
    gl.ClearCalls();

    uint32_t values[4] = {};
    device->ReadComputeBuffer(buffer, values, 16, 0);
    // The second read issues no barrier: the first one already fenced the dispatch's write, and
    // nothing has written the buffer since. Two maps but a single barrier are expected.
    device->ReadComputeBuffer(buffer, values, 16, 0);
    const std::string map = "glMapBufferRange(0x8F37, 0, 16, 0x1)";
    EXPECT_EQ(Matching(gl.Calls(), {"glMemoryBarrier", "glMapBufferRange"}), (Calls{"glMemoryBarrier(0x200)", map, map}));
    // The array started as zeros, so this value can only have come through the mapping.
    EXPECT_EQ(values[0], 0xCDCDCDCDu);    // what the fake's mapping holds

    // A CPU upload leaves the buffer-update kind pending for the next reader.
    const uint32_t data[4] = {1, 2, 3, 4};
    gl.ClearCalls();
    // Both trailing arguments are 0, yet the expected upload is 16 bytes from offset 0, the whole
    // buffer.
    device->WriteComputeBuffer(buffer, data, 0, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glBuffer"}), (Calls{"glBufferSubData(0x8F37, 0, 16)"}));
    EXPECT_NE(device->GetDeviceState().pendingBarriers & GL_BUFFER_UPDATE_BARRIER_BIT, 0u);
}

TEST_F(ComputeFixture, ProgramUniformsTakeTheEntryOfTheirShapeAndRefuseTooFewElements)
{
    struct Case
    {
        int32_t type;
        uint32_t arrayCount, rows, columns;
        // Elements handed over, compared with arrayCount * rows * columns. For two 4x4 matrices
        // that is 2 * 4 * 4 = 32: 33 elements set the uniform and log the excess, 31 set nothing
        // and log why.
        size_t floats;
        const char* call;    // null: nothing set
        const char* message;
    };
    const Case cases[] = {
        {0, 2, 4, 4, 32, "glProgramUniformMatrix4fv(77, 5, 2, 0)", nullptr},
        {0, 2, 4, 4, 33, "glProgramUniformMatrix4fv(77, 5, 2, 0)",
            "ComputeShader: Trying to set uniform with 33 elements whereas only 32 were expected. The excess data is being discarded."},
        {0, 2, 4, 4, 31, nullptr, "ComputeShader: Trying to set uniform with 31 elements whereas 32 were expected. Could not set uniform."},
        {0, 1, 3, 1, 3, "glProgramUniform3fv(77, 5, 1)", nullptr},
        {0, 1, 3, 2, 6, "glProgramUniformMatrix2x3fv(77, 5, 1, 0)", nullptr},
        {1, 3, 2, 1, 6, "glProgramUniform2iv(77, 5, 3)", nullptr},
        {7, 1, 4, 1, 4, "glProgramUniform4uiv(77, 5, 1)", nullptr},
    };
    // 64 floats cover the largest case, 33 elements. The integer cases reuse the same bytes, which
    // does no harm because the recorded calls leave the data out.
    const std::vector<float> data(64, 1.0f);
    for (const Case& c : cases)
    {
        ComputeParameterDesc uniform;
        uniform.type = c.type;
        uniform.location = 5;
        uniform.arrayCount = c.arrayCount;
        uniform.rows = c.rows;
        uniform.columns = c.columns;
        gl.ClearCalls();
        orvan::test::LogCapture log;
        // The size is passed in bytes, so 33 elements become 132.
        device->SetComputeProgramUniform(program, uniform, data.data(), c.floats * 4);
        // The whole log is compared, so an extra GL call fails the case as much as a wrong one. GL
        // names matrices by columns then rows, so 3 rows and 2 columns expect the 2x3 entry.
        EXPECT_EQ(gl.Calls(), c.call != nullptr ? Calls{c.call} : Calls{}) << c.floats << " elements of " << c.rows << "x" << c.columns;
        EXPECT_EQ(log.Messages(), c.message != nullptr ? Calls{c.message} : Calls{}) << c.floats << " elements";
    }
}

TEST_F(ComputeFixture, ConstantBuffersUploadOnlyWhenDirtyAndBindOnlyWithABindPoint)
{
    const uint32_t sizes[2] = {32, 16};
    ComputeBufferID ids[2] = {};
    device->MakeComputeConstantBuffers(2, sizes, ids);
    ASSERT_NE(ids[0], 0u);
    ASSERT_NE(ids[1], ids[0]);

    std::vector<uint8_t> block(48, 7);
    // The first buffer takes bytes 0 to 31 of the block and the second bytes 32 to 47, which
    // together make up its 48 bytes.
    const uint32_t offsets[2] = {0, 32};
    const int32_t bindPoints[2] = {3, -1};
    gl.ClearCalls();
    // The mask 0x3 marks both buffers dirty, so it is the bind point of -1 that keeps the second
    // one from being uploaded.
    device->WriteComputeConstantBuffers(2, ids, 0x3, block.data(), sizes, offsets, bindPoints);
    const Calls uploads = Matching(gl.Calls(), {"glBufferData", "glBufferSubData", "glBindBufferBase(0x8A11"});
    // Pooled storage is at least the minimum buffer size; only the first buffer is written and bound.
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0], "glBufferData(0x8F37, 64, null, 0x88E8)");
    EXPECT_EQ(uploads[1], "glBufferSubData(0x8F37, 0, 32)");
    // rfind with position 0 matches only at the start of the string. The buffer name after the
    // prefix is left open because the pool picks it.
    EXPECT_EQ(uploads[2].rfind("glBindBufferBase(0x8A11, 3, ", 0), 0u);

    // Clean buffers are only bound again.
    gl.ClearCalls();
    device->WriteComputeConstantBuffers(2, ids, 0x0, block.data(), sizes, offsets, bindPoints);
    EXPECT_EQ(Matching(gl.Calls(), {"glBufferData", "glBufferSubData", "glBindBufferBase(0x8A11"}).size(), 0u);    // the shadow has it bound
    device->DisposeComputeConstantBuffers(2, ids);
    gl.ClearCalls();
    // Both dirty bits are set again, so the empty log comes from the IDs no longer naming a buffer
    // and not from clean data.
    device->WriteComputeConstantBuffers(2, ids, 0x3, block.data(), sizes, offsets, bindPoints);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(ComputeFixture, AnSRGBTextureIsBoundAsAnImageThroughALinearViewMadeOnce)
{
    constexpr TextureID kTexture = 61;
    GlesTextureRecord* record = GetOrCreateGlesTextureRecord(kTexture);
    record->name = 400;
    record->internalFormat = GL_SRGB8_ALPHA8;
    GlesApi& api = device->GetApi();

    // Without texture views the binding is skipped.
    GetGraphicsCaps().gles.hasTextureView = false;
    device->BindImageTexture(1, kTexture, 2);
    EXPECT_EQ(gl.CountCalls("glBindImageTexture"), 0u);

    GetGraphicsCaps().gles.hasTextureView = true;
    api.glTextureView = [](GLuint view, GLenum target, GLuint original, GLenum format, GLuint mip, GLuint mips, GLuint layer, GLuint layers) {
        RecordGLCall("glTextureView(%u, 0x%04X, %u, 0x%04X, %u, %u, %u, %u)", view, target, original, format, mip, mips, layer, layers);
    };
    // The view covers one level starting at mip 2 of texture 400, so the image binds expect level
    // 0 of the view. The second call finds linearView already set: one glTextureView, two binds.
    device->BindImageTexture(1, kTexture, 2);
    device->BindImageTexture(1, kTexture, 2);
    const GLuint view = record->linearView;
    ASSERT_NE(view, 0u);
    const std::string bind = ComputeCall("glBindImageTexture(1, %u, 0, 1, 0, 0x88BA, 0x8058)", view);
    EXPECT_EQ(Matching(gl.Calls(), {"glTextureView", "glBindImageTexture"}),
        (Calls{ComputeCall("glTextureView(%u, 0x0DE1, 400, 0x8058, 2, 1, 0, 1)", view), bind, bind}));
    // The capabilities are reached through a global accessor and not through the device, so the
    // flag is turned off again before the test ends.
    GetGraphicsCaps().gles.hasTextureView = false;
    device->ReleaseTexture(kTexture);
}

TEST_F(ComputeFixture, BufferBindingsChooseStorageOrATextureBufferViewMadeOnce)
{
    const ComputeBufferID buffer = MakeBuffer(64, kStructured);
    const GLuint storage = Buffer(buffer).GetData()->GetName();
    GlesApi& api = device->GetApi();
    api.glTexBuffer = [](GLenum target, GLenum format, GLuint name) { RecordGLCall("glTexBuffer(0x%04X, 0x%04X, %u)", target, format, name); };
    const Calls kinds = {"glBindBufferBase(0x90D2", "glTexBuffer", "glBindTexture", "glBindImageTexture"};
    gl.ClearCalls();

    // INT_MAX as the bind point binds nothing.
    device->BindComputeBuffer(buffer, INT_MAX, -1, true, false);
    device->BindComputeBuffer(buffer, 0x80000003, -1, true, false);    // no texture buffers on this driver
    EXPECT_TRUE(Matching(gl.Calls(), kinds).empty());

    device->BindComputeBuffer(buffer, 4, -1, true, false);
    GetGraphicsCaps().gles.hasTextureBuffer = true;
    // The top bits of the bind point choose the kind of binding. A plain 4 is storage binding 4,
    // bit 31 asks for a texture buffer view, and bit 30 binds that view as an image: 0x40000002
    // goes to image unit 2.
    device->BindComputeBuffer(buffer, static_cast<int32_t>(0x80000003u), -1, true, false);
    device->BindComputeBuffer(buffer, 0x40000002, -1, false, true);
    GetGraphicsCaps().gles.hasTextureBuffer = false;
    const TextureID viewID = Buffer(buffer).GetCompute()->viewTexture;
    ASSERT_NE(viewID, 0u);
    const GLuint view = FindGlesTextureRecord(viewID)->name;
    // The first bind of the view, glTexBuffer and the bind of 0 create it; the bind after that is
    // the one for sampling. The image binding then reuses the view, so glTexBuffer appears only
    // once.
    EXPECT_EQ(Matching(gl.Calls(), kinds),
        (Calls{ComputeCall("glBindBufferBase(0x90D2, 4, %u)", storage), ComputeCall("glBindTexture(0x8C2A, %u)", view),
            ComputeCall("glTexBuffer(0x8C2A, 0x822E, %u)", storage), "glBindTexture(0x8C2A, 0)", ComputeCall("glBindTexture(0x8C2A, %u)", view),
            ComputeCall("glBindImageTexture(2, %u, 0, 1, 0, 0x88BA, 0x822E)", view)}));

    // The view goes with its buffer.
    gl.ClearCalls();
    // The view's GL name was saved earlier, because its texture record goes away with the buffer
    // and could no longer be asked for it.
    device->ReleaseGpuBuffer(buffers.back());
    buffers.pop_back();
    EXPECT_EQ(FindGlesTextureRecord(viewID), nullptr);
    EXPECT_EQ(gl.CountCalls(ComputeCall("glDeleteTextures(1, %u)", view)), 1u);
}

TEST_F(ComputeFixture, DrawsBindTheRandomWriteSlotsAndADispatchSamplingWhatTheyWroteWaitsForIt)
{
    constexpr TextureID kTexture = 71;
    GlesTextureRecord* record = GetOrCreateGlesTextureRecord(kTexture);
    record->name = 500;
    record->internalFormat = GL_RGBA8;
    const ComputeBufferID buffer = MakeBuffer(64, kStructured);
    device->BindWritableTexture(0, kTexture);
    device->BindWritableBuffer(2, buffer);
    gl.ClearCalls();
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glBindImageTexture", "glBindBufferBase(0x90D2"}),
        (Calls{"glBindImageTexture(0, 500, 0, 1, 0, 0x88BA, 0x8058)", ComputeCall("glBindBufferBase(0x90D2, 2, %u)", Buffer(buffer).GetData()->GetName())}));
    // Emptying the slots does not cancel the write: the dispatch below must still wait for what
    // the draw wrote to the texture.
    device->UnbindWritableResources();

    const int32_t dimension = kTexDim2D;
    const int32_t unit = 3;
    const int32_t noSampler = -1;
    ComputeResourceBindings bindings;
    bindings.textureCount = 1;
    bindings.textures = &kTexture;
    bindings.textureDimensions = &dimension;
    bindings.textureBindPoints = &unit;
    bindings.textureSamplerBindPoints = &noSampler;
    gl.ClearCalls();
    device->BindComputeResources(bindings);
    Dispatch();
    // The barrier comes after the texture bind and before the dispatch that samples. Only the
    // texture fetch bit is expected: the draw also had the buffer bound for writing, but this
    // dispatch does not use it.
    EXPECT_EQ(Matching(gl.Calls(), {"glMemoryBarrier", "glBindTexture", "glDispatch"}),
        (Calls{"glBindTexture(0x0DE1, 500)", "glMemoryBarrier(0x8)", "glDispatchCompute(1, 1, 1)"}));
    device->ReleaseTexture(kTexture);
}

TEST_F(GfxDeviceGLESFixture, WithoutComputeNeitherConstantBuffersNorProgramsAreMade)
{
    ASSERT_NE(Create(11), nullptr);
    const uint32_t sizes[2] = {16, 32};
    // The IDs start as non-zero values, so the zeros expected below show that the call overwrites
    // them and does not just return.
    ComputeBufferID ids[2] = {5, 6};
    device->MakeComputeConstantBuffers(2, sizes, ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    const char source[] = "void main() {}";
    // The length leaves out the terminating zero of the literal.
    EXPECT_EQ(device->BuildComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source) - 1, "none"), nullptr);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(ComputeFixture, IndirectDrawsTakeTheirArgumentsFromAComputeBufferFencedWithTheCommandBarrier)
{
    // 20 bytes hold the five 32-bit arguments of an indexed indirect draw. The non-indexed draw
    // below needs four, so its 16 bytes from offset 4 end exactly at 20.
    const ComputeBufferID arguments = MakeBuffer(20, kIndirectArguments);
    BindOutput(arguments, 2, -1);
    Dispatch();
    device->UnbindWritableResources();
    GfxBufferDesc indexDesc;
    indexDesc.size = 64;
    // A stride of 4 means 32-bit indices, which show up as type 0x1405 in the expected indexed
    // draw.
    indexDesc.stride = 4;
    indexDesc.target = kGfxBufferTargetIndex;
    GfxBuffer* indices = device->AllocateGpuBuffer(indexDesc);
    device->FillNewGpuBuffer(indices, nullptr, 0);
    const std::string argumentsName = std::to_string(Buffer(arguments).GetData()->GetName());

    gl.ClearCalls();
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, arguments, 4);
    // This second draw adds neither a barrier nor an argument buffer bind: the dispatch's write is
    // already fenced for indirect use, and the same buffer is still bound.
    device->DrawIndexedWithoutVerticesIndirect(kPrimitiveLines, indices, arguments, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glMemoryBarrier", "glDraw", "glBindBuffer(0x8F3F"}),
        (Calls{"glMemoryBarrier(0x40)", "glBindBuffer(0x8F3F, " + argumentsName + ")", "glDrawArraysIndirect(0x0004, 4)",
            "glDrawElementsIndirect(0x0001, 0x1405, 0)"}));

    // Unknown argument buffers, a missing index buffer or declaration draw nothing.
    gl.ClearCalls();
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, 999, 0);
    device->DrawIndexedWithoutVerticesIndirect(kPrimitiveTriangles, nullptr, arguments, 0);
    device->DrawIndexedWithoutVerticesIndirect(kPrimitiveTriangles, indices, 999, 0);
    device->DrawGeometryIndirect(kPrimitiveTriangles, nullptr, nullptr, 0, nullptr, arguments, 0);
    EXPECT_EQ(gl.CountCalls("glDraw"), 0u);
    // Their counts are on the GPU: the frame statistics count no indirect draw.
    EXPECT_EQ(device->GetFrameStats().drawCalls, 0);
    device->ReleaseGpuBuffer(indices);
}

TEST_F(ComputeFixture, TheBlendBarrierIsIssuedOnlyForAdvancedBlendingThatIsNotCoherent)
{
    device->GetApi().glBlendBarrier = [] { RecordGLCall("glBlendBarrier()"); };
    EXPECT_TRUE(device->GetBackendFlagA());
    const struct
    {
        bool advanced;
        bool coherent;
        size_t barriers;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const auto& c : cases)
    {
        caps.hasBlendAdvanced = c.advanced;
        caps.hasBlendAdvancedCoherent = c.coherent;
        gl.ClearCalls();
        // The capabilities change while the device already exists, so the hook has to look at them
        // on each call. Of the three rows only advanced blending without coherence expects a
        // barrier.
        device->InvokeBackendHook();
        EXPECT_EQ(gl.CountCalls("glBlendBarrier"), c.barriers) << c.advanced << c.coherent;
    }
}
