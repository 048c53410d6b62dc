// Drawing on the GLES device: the current GLSL program with its parameters and built-in
// matrices, the draw calls and their statistics, on the recording fake GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;
using orvan::test::ScriptedUniform;

namespace
{
using Calls = std::vector<std::string>;

// Both programs built in this file come from this one source. What a program reports as its
// uniforms and blocks is scripted on the fake GL instead, so the scripting has to come before the
// program is made.
const std::string kSource = orvan::test::kTwoStageGlslSource;

// The resource sections that close every packed block: no textures, no buffers, no samplers.
void AppendEmptySections(std::vector<uint8_t>& block)
{
    // The order matters to the reader of the block: a zero texture count, then the end marker that
    // closes the buffer section, then a zero sampler count.
    AppendPackedWord(block, 0);
    AppendPackedWord(block, kPackedBuffersEnd);
    AppendPackedWord(block, 0);
}

// Owns the buffers made through MakeBuffer and the one program made through UseProgram, and gives
// them back to the device at the end. Anything else a test creates it has to dispose of itself.
struct DrawFixture : GfxDeviceGLESFixture
{
    DrawFixture()
    {
        // The members, propertyNames among them, are already constructed when this body runs, so
        // the name table exists before the built-in names are set up.
        InitBuiltinParamNames();
        Create();
        StartFrameOnDisplay();
    }
    ~DrawFixture() override
    {
        // This destructor body runs before the base fixture's destructor, so the resources go back
        // while the base part is still there.
        for (GfxBuffer* buffer : buffers)
            device->ReleaseGpuBuffer(buffer);
        // Null when a test never called UseProgram, or when it disposed of the program itself and
        // cleared the pointer.
        if (program != nullptr)
            device->DisposeGpuProgram(program);
    }

    // Creates a zero-filled buffer and records it for release in the destructor, so callers must
    // not release it. The contents don't matter to these tests, which look at recorded calls and
    // counters.
    GfxBuffer* MakeBuffer(uint32_t target, uint64_t size, uint32_t stride)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.stride = stride;
        GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
        const std::vector<uint8_t> zeros(size, 0);
        device->FillNewGpuBuffer(buffer, zeros.data(), 0);
        buffers.push_back(buffer);
        return buffer;
    }

    // Positions (three floats) and one texture coordinate pair in stream 0.
    VertexDeclaration* Layout()
    {
        // Three floats take bytes 0 to 11 and two floats bytes 12 to 19, which gives the stride of
        // 20 that the draws pass. Channels not named here stay zeroed by the braces.
        VertexChannelsInfo layout{};
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
        return device->LookupVertexLayout(layout);
    }

    // Builds the program on the device's GL layer and makes it current with the given block.
    void UseProgram(const std::vector<uint8_t>& block)
    {
        // Call this at most once per test: a second call would overwrite the pointer, and the
        // destructor would dispose of the later program only.
        GlslProgramCreation creation;
        creation.shaderName = "Test/Draw";
        creation.parameters = &parameters;
        creation.propertyNames = &names;
        creation.device = device;
        program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device->GetApi(), kSource, creation);
        // A fatal assertion returns from this helper only, so a test whose program is unusable
        // still goes on to its next statement.
        ASSERT_TRUE(program->IsUsable());
        GpuProgram* programs[kShaderSetSlotCount] = {};
        const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
        // Only the fragment slot is filled and the other slots stay null; the same parameter set
        // that went into the program's creation describes the values in the block.
        programs[kShaderSetFragmentSlot] = program;
        sets[kShaderSetFragmentSlot] = &parameters;
        device->SetShadersOnWorker(programs, sets, block.data(), block.size());
    }

    // Draws one range from a fresh vertex buffer of 64 vertices. Making that buffer can add GL
    // calls of its own to the recording, which is why tests using this helper filter the recorded
    // calls before comparing them.
    void Draw(const DrawRangeRecord& range, GfxBuffer* indexBuffer = nullptr, int indexStride = 2)
    {
        GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 20 * 64, 20);
        const int stride = 20;
        device->DrawGeometry(indexBuffer, indexStride, &vertices, &stride, 1, &range, 1, Layout());
    }

    orvan::test::ScopedPropertyNames propertyNames;
    std::vector<GfxBuffer*> buffers;
    ProgramParameterSet parameters;
    std::vector<int32_t> names;
    GlslGpuProgramGLES* program = nullptr;
};

// An instance count of 0 means a plain draw and is counted as one instance. The index offset and
// base vertex keep the record's defaults, so tests that need them set them afterwards.
DrawRangeRecord Range(int topology, uint32_t vertexCount, uint32_t instances = 0, uint32_t indexCount = 0)
{
    DrawRangeRecord range;
    range.topology = topology;
    range.vertexCount = vertexCount;
    range.indexCount = indexCount;
    range.instanceCount = instances;
    return range;
}
}

// No program is made current here: the counters advance from the range alone.
TEST_F(DrawFixture, DrawStatisticsCountPrimitivesByTopology)
{
    struct Row
    {
        const char* name;
        DrawRangeRecord range;
        bool indexed;
        int64_t primitives;
        int64_t vertices;
    };
    // Incomplete primitives are dropped: 7 quad vertices hold one whole quad, counted as 2, and 5
    // line vertices give 2 lines. Strips give the count less two, so 5 gives 3 and 2 gives 0, and
    // an empty line strip gives 0 rather than a negative number. Instances multiply both figures:
    // 6 vertices drawn three times are 6 primitives and 18 vertices. With indices, 9 of them make
    // 3 primitives while the vertex figure stays at the range's 4.
    const Row rows[] = {
        {"triangles, no instance count", Range(0, 6), false, 2, 6},
        {"triangles, three instances", Range(0, 6, 3), false, 6, 18},
        {"a strip of two", Range(1, 2), false, 0, 2},
        {"a strip of five", Range(1, 5), false, 3, 5},
        {"seven quad vertices", Range(2, 7), false, 2, 7},
        {"lines", Range(3, 5), false, 2, 5},
        {"an empty line strip", Range(4, 0), false, 0, 0},
        {"points", Range(5, 4), false, 4, 4},
        {"indexed triangles count indices", Range(0, 4, 0, 9), true, 3, 4},
    };
    GfxBuffer* indices = MakeBuffer(kGfxBufferTargetIndex, 64, 2);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Held by value so that the draw below cannot change it; the rows compare differences, not
        // totals.
        const GfxDeviceStats before = device->GetFrameStats();
        Draw(row.range, row.indexed ? indices : nullptr);
        const GfxDeviceStats& after = device->GetFrameStats();
        EXPECT_EQ(after.drawCalls - before.drawCalls, 1);
        EXPECT_EQ(after.batches - before.batches, 1);
        EXPECT_EQ(after.primitives - before.primitives, row.primitives);
        // The triangle counter follows the primitive counter for every topology in the table,
        // lines and points included.
        EXPECT_EQ(after.triangles - before.triangles, row.primitives);
        EXPECT_EQ(after.vertices - before.vertices, row.vertices);
    }
}

TEST_F(DrawFixture, RangesAreDrawnFromTheirOffsetsAndCountOneBatchPerCall)
{
    UseProgram({});
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 20 * 64, 20);
    GfxBuffer* indices = MakeBuffer(kGfxBufferTargetIndex, 256, 4);
    const GLuint indexName = static_cast<BufferGLES*>(indices)->GetData()->GetName();
    // The first range has 6 indices and no instance count, the second 3 indices and two instances,
    // so one call covers both the plain and the instanced draw.
    DrawRangeRecord ranges[2] = {Range(0, 4, 0, 6), Range(0, 4, 2, 3)};
    // This offset is in bytes: with 4-byte indices, 12 means starting at the fourth index. It
    // reaches glDrawElements unchanged.
    ranges[0].firstIndexByte = 12;
    // Five vertices of 20 bytes move the stream start by 100, so the attributes at offsets 0 and
    // 12 are expected at 100 and 112.
    ranges[1].baseVertex = 5;
    const int stride = 20;
    gl.ClearCalls();
    const GfxDeviceStats before = device->GetFrameStats();
    device->DrawGeometry(indices, 4, &vertices, &stride, 1, ranges, 2, Layout());
    EXPECT_EQ(device->GetFrameStats().drawCalls - before.drawCalls, 2);
    EXPECT_EQ(device->GetFrameStats().batches - before.batches, 1);

    // Without base-vertex draws the second range rebinds its streams five vertices on.
    const Calls drawing = Matching(gl.Calls(), {"glVertexAttribPointer", "glBindBuffer(0x8893", "glDrawElements"});
    // The index buffer is bound once for both ranges, while the attribute pointers are set again
    // for the second one. 0x1405 is GL_UNSIGNED_INT, matching the index size of 4 passed to the
    // call.
    EXPECT_EQ(drawing, (Calls{"glVertexAttribPointer(0, 3, 0x1406, 0, 20, 0)", "glVertexAttribPointer(1, 2, 0x1406, 0, 20, 12)",
                           "glBindBuffer(0x8893, " + std::to_string(indexName) + ")", "glDrawElements(0x0004, 6, 0x1405, 12)",
                           "glVertexAttribPointer(0, 3, 0x1406, 0, 20, 100)", "glVertexAttribPointer(1, 2, 0x1406, 0, 20, 112)",
                           "glDrawElementsInstanced(0x0004, 3, 0x1405, 0, 2)"}));

    // No vertex declaration: nothing is drawn or counted.
    gl.ClearCalls();
    device->DrawGeometry(indices, 4, &vertices, &stride, 1, ranges, 2, nullptr);
    EXPECT_TRUE(gl.Calls().empty());
    // Still 2 against the same starting copy, so the refused call left the counter alone.
    EXPECT_EQ(device->GetFrameStats().drawCalls - before.drawCalls, 2);
}

// The first index is given as a count here and becomes a byte offset: index 5 is byte 20 in the
// 4-byte buffer and byte 10 in the 2-byte one. The buffer's stride also picks the index type,
// 0x1405 or 0x1403 (unsigned int or unsigned short).
TEST_F(DrawFixture, DrawsWithoutVerticesStartAtTheirFirstIndexInBytesOfTheIndexSize)
{
    GfxBuffer* wide = MakeBuffer(kGfxBufferTargetIndex, 256, 4);
    GfxBuffer* narrow = MakeBuffer(kGfxBufferTargetIndex, 256, 2);
    gl.ClearCalls();
    device->DrawWithoutVertices(kPrimitiveTriangles, 3, 1);
    device->DrawWithoutVertices(kPrimitiveTriangles, 6, 4);
    device->DrawIndexedWithoutVertices(kPrimitiveTriangles, wide, 6, 1, 5);
    device->DrawIndexedWithoutVertices(kPrimitiveTriangles, narrow, 6, 1, 5);
    // With no index buffer the call draws nothing, so five calls leave four recorded draws.
    device->DrawIndexedWithoutVertices(kPrimitiveTriangles, nullptr, 6, 1, 5);
    EXPECT_EQ(Matching(gl.Calls(), {"glDraw"}), (Calls{"glDrawArrays(0x0004, 0, 3)", "glDrawArraysInstanced(0x0004, 0, 6, 4)",
                                                  "glDrawElements(0x0004, 6, 0x1405, 20)", "glDrawElements(0x0004, 6, 0x1403, 10)"}));
}

TEST_F(DrawFixture, StereoInstancingDoublesEveryInstanceCount)
{
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 20 * 64, 20);
    const DrawRangeRecord ranges[2] = {Range(0, 3, 0), Range(0, 3, 3)};
    const int stride = 20;
    gl.ClearCalls();
    // Calls the inner draw directly with its last argument true, so the doubling is tested apart
    // from the stereo mode. A count of 0 is taken as one instance and becomes 2, and 3 becomes 6.
    device->DrawBuffersImpl(nullptr, 2, &vertices, &stride, 1, ranges, 2, Layout(), true);
    EXPECT_EQ(Matching(gl.Calls(), {"glDrawArrays"}), (Calls{"glDrawArraysInstanced(0x0004, 0, 3, 2)", "glDrawArraysInstanced(0x0004, 0, 3, 6)"}));
}

TEST_F(DrawFixture, DrawsGoThroughTheStereoStateByItsMode)
{
    device->SetStereoEyeRect(0, RectInt{0, 0, 8, 8});
    device->SetStereoEyeRect(1, RectInt{8, 0, 8, 8});
    struct Row
    {
        const char* name;
        int mode;
        int eyeMask;
        Calls draws;
    };
    // The eye mask has one bit per eye, so 3 is both and 1 the left alone. Instancing doubles only
    // when both eyes are selected; with one eye it falls back to a plain draw.
    const Row rows[] = {
        {"off", kStereoModeOff, 3, {"glDrawArrays(0x0004, 0, 3)"}},
        {"instancing draws both eyes as doubled instances", kStereoModeInstancing, 3, {"glDrawArraysInstanced(0x0004, 0, 3, 2)"}},
        {"instancing with the left eye alone", kStereoModeInstancing, 1, {"glDrawArrays(0x0004, 0, 3)"}},
        {"multiview draws once", kStereoModeMultiview, 3, {"glDrawArrays(0x0004, 0, 3)"}},
        {"side by side draws once per eye", kStereoModeSideBySide, 3, {"glDrawArrays(0x0004, 0, 3)", "glDrawArrays(0x0004, 0, 3)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device->SwitchStereoMode(row.mode);
        device->SelectStereoEye(row.eyeMask);
        gl.ClearCalls();
        Draw(Range(0, 3));
        EXPECT_EQ(Matching(gl.Calls(), {"glDraw"}), row.draws);
    }
    device->SwitchStereoMode(kStereoModeOff);
    device->SelectStereoEye(3);
}

TEST_F(DrawFixture, BuiltInMatricesAreSentOnlyAfterTheyChange)
{
    // The object matrix as a mat4, its inverse as four vec4 columns.
    gl.SetUniforms({{"orvan_ObjectToWorld", 1, GL_FLOAT_MAT4, 3}, {"pelcor_mtx4x4orvan_WorldToObject[0]", 4, GL_FLOAT_VEC4, 5}});
    std::vector<uint8_t> block;
    // The value group is empty: the program gets no values from the block, and the matrices can
    // only come from the device at draw time.
    AppendPackedWord(block, kPackedGroupEnd);
    AppendEmptySections(block);
    UseProgram(block);
    EXPECT_TRUE(device->IsProgramStageBound(1));
    EXPECT_FALSE(device->IsProgramStageBound(3));

    Matrix4x4f world;
    world.SetIdentity();
    // Element 12 is the x translation, since the matrix is stored column by column; its inverse
    // therefore carries -2 in the same place.
    world[12] = 2.0f;
    device->LoadWorldMatrix(world);
    gl.ClearCalls();
    Draw(Range(0, 3));
    // The calls are compared as text, so the sign of a zero counts. The -0 entries come out of the
    // inversion, and a change in its arithmetic could alter them without changing the matrix in
    // value.
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform"}), (Calls{"glUniformMatrix4fv(3, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1)",
                                                       "glUniform4fv(5, 4, 1, -0, 0, 0, -0, 1, -0, 0, 0, -0, 1, 0, -2, -0, -0, 1)"}));

    // Nothing changed: nothing is sent.
    gl.ClearCalls();
    Draw(Range(0, 3));
    EXPECT_TRUE(Matching(gl.Calls(), {"glUniform"}).empty());

    // A new world matrix sends both again.
    world[12] = 3.0f;
    device->LoadWorldMatrix(world);
    gl.ClearCalls();
    Draw(Range(0, 3));
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform"}), (Calls{"glUniformMatrix4fv(3, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1)",
                                                       "glUniform4fv(5, 4, 1, -0, 0, 0, -0, 1, -0, 0, 0, -0, 1, 0, -3, -0, -0, 1)"}));

    // Once the program is gone no program is current.
    device->DisposeGpuProgram(program);
    // Cleared so that the fixture's destructor doesn't dispose of the same program twice.
    program = nullptr;
    EXPECT_EQ(device->GetCurrentProgram(), nullptr);
    EXPECT_FALSE(device->IsProgramStageBound(1));
}

TEST_F(DrawFixture, AProgramMadeCurrentReceivesTheObjectMatrixSetBeforeIt)
{
    gl.SetUniforms({{"orvan_ObjectToWorld", 1, GL_FLOAT_MAT4, 3}});
    std::vector<uint8_t> block;
    AppendPackedWord(block, kPackedGroupEnd);
    AppendEmptySections(block);
    UseProgram(block);
    Matrix4x4f world;
    world.SetIdentity();
    world[13] = 4.0f;
    device->LoadWorldMatrix(world);
    // This draw hands the matrix to the first program. From here on the device's matrix is
    // unchanged, so a check for changes on the device alone would send nothing to the next
    // program.
    Draw(Range(0, 3));

    // A second program, the object unchanged: it has never seen the matrix, so it is sent to it.
    GlslProgramCreation creation;
    ProgramParameterSet otherParameters;
    creation.parameters = &otherParameters;
    creation.device = device;
    // The scripted uniforms are still in force, so this program too has the object matrix at
    // location 3.
    GlslGpuProgramGLES* other = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device->GetApi(), kSource, creation);
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = other;
    sets[kShaderSetFragmentSlot] = &otherParameters;
    device->SetShadersOnWorker(programs, sets, block.data(), block.size());
    gl.ClearCalls();
    Draw(Range(0, 3));
    // Confirms that the draw ran with the second program, so the matrix call below belongs to it.
    EXPECT_EQ(device->GetApi().GetCurrentProgram(), other->Variants()[0].program);
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform"}), (Calls{"glUniformMatrix4fv(3, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1)"}));
    // The fixture tracks only its own program, so this one must be disposed of here, while the
    // local parameter set it was given still exists.
    device->DisposeGpuProgram(other);
}

TEST_F(DrawFixture, APropertySheetsValuesReachTheCurrentProgramsUniforms)
{
    ScopedPropertySheetDeviceServices sheetServices;
    gl.SetUniforms({{"_Tint", 1, GL_FLOAT_VEC4, 7}, {"_Scale", 1, GL_FLOAT, 8}, {"_Other", 1, GL_FLOAT, 9}});
    ShaderPropertySheet sheet(kMemShader);
    // Without a current program there is nothing to apply to.
    device->ApplyPropertySheet(&sheet);

    std::vector<uint8_t> block;
    AppendPackedWord(block, kPackedGroupEnd);
    AppendEmptySections(block);
    UseProgram(block);
    // Draws once before the sheet is applied, so that whatever the program sends on first use is
    // not mistaken for the sheet's values.
    Draw(Range(0, 3));
    const FastPropertyName tint{orvan::test::ScopedPropertyNames::Id("_Tint")};
    const FastPropertyName scale{orvan::test::ScopedPropertyNames::Id("_Scale")};
    sheet.SetFloat(scale, 0.5f);
    sheet.SetVector(tint, Vector4f(1.0f, 0.25f, 0.5f, 0.75f));

    struct Step
    {
        const char* what;
        const ShaderPropertySheet* sheet;
        float scale;
        Calls sent;
    };
    // The steps build on one another and their order matters: the second sends nothing because the
    // first already sent the same values, and the third sends only the scale because the tint is
    // as before. A null sheet sends nothing.
    const Step steps[] = {
        // Only the sheet's own values are sent; _Other keeps what the shader set gave it.
        {"first apply", &sheet, 0.5f, {"glUniform1fv(8, 1, 0.5)", "glUniform4fv(7, 1, 1, 0.25, 0.5, 0.75)"}},
        {"unchanged values", &sheet, 0.5f, {}},
        {"one value changed", &sheet, 2.0f, {"glUniform1fv(8, 1, 2)"}},
        {"no sheet", nullptr, 2.0f, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        sheet.SetFloat(scale, step.scale);
        // Cleared after the sheet is changed and before it is applied, so the expected calls cover
        // applying and drawing together, whichever of the two sends them.
        gl.ClearCalls();
        device->ApplyPropertySheet(step.sheet);
        Draw(Range(0, 3));
        EXPECT_EQ(Matching(gl.Calls(), {"glUniform"}), step.sent);
    }
}

TEST_F(DrawFixture, ConstantBufferValuesReachTheDevicesBufferAndItsBindingPoint)
{
    gl.SetUniformBlocks({{"Globals", 32}});
    // Members of a uniform block have no location, hence -1. The two numbers after it are the
    // block index and the byte offset, so _Scale sits at byte 0 and _Tint at byte 16 of the 32.
    gl.SetUniforms({{"_Tint", 1, GL_FLOAT_VEC4, -1, 0, 16}, {"_Scale", 1, GL_FLOAT, -1, 0, 0}});
    std::vector<uint8_t> block;
    AppendPackedWord(block, kPackedGroupEnd);
    // The block's values: _Scale (a float, index 0) then _Tint (a vector, index 1).
    AppendPackedWord(block, (1u << 16) | 0u);
    AppendPackedFloats(block, {0.5f});
    // The low half of the word is the parameter's index. It doesn't follow the order of the script
    // above, where _Tint comes first.
    AppendPackedWord(block, (1u << 16) | 1u);
    AppendPackedFloats(block, {1.0f, 0.25f, 0.5f, 0.75f});
    AppendPackedWord(block, kPackedGroupEnd);
    AppendEmptySections(block);
    UseProgram(block);

    // The program told the device about its block when it was made; the device's start-up made
    // only the stereo buffers before it.
    GlesConstantBufferList& list = device->GetDeviceState().constantBuffers;
    // A buffer is found by its name together with its size, so a lookup with another size would
    // use a different key.
    const int globals = list.Find(GlesConstantBufferList::MakeKey(static_cast<uint32_t>(orvan::test::ScopedPropertyNames::Id("Globals")), 32));
    ASSERT_GE(globals, 0);
    // The program's buffer is the last record, which also shows that making the program added no
    // further one behind it.
    ASSERT_EQ(list.Count(), static_cast<size_t>(globals) + 1);
    const GlesConstantBufferRecord& record = list.Record(globals);
    EXPECT_EQ(record.bindingPoint, 0);
    float stored[8] = {};
    std::memcpy(stored, record.cpuCopy.data(), sizeof(stored));
    // Bytes 4 to 15 lie between the two members and stay zero; _Tint starts at the fifth float,
    // byte 16.
    EXPECT_EQ(std::vector<float>(stored, stored + 8), (std::vector<float>{0.5f, 0, 0, 0, 1.0f, 0.25f, 0.5f, 0.75f}));

    gl.ClearCalls();
    Draw(Range(0, 3));
    const GLuint name = record.dataBuffer->GetName();
    EXPECT_EQ(Matching(gl.Calls(), {"glBindBufferBase(0x8A11"}), Calls{"glBindBufferBase(0x8A11, 0, " + std::to_string(name) + ")"});
    // The values waited in the CPU copy until the draw, which cleared the flag.
    EXPECT_FALSE(record.dirty);

    // A block cut short is refused.
    std::vector<uint8_t> cut(block.begin(), block.end() - 8);
    EXPECT_FALSE(program->ApplyParameters(9, parameters, cut.data(), cut.data() + cut.size(), list, *device, false));
}

TEST_F(DrawFixture, AConstantBufferValuePastItsBlockIsRefused)
{
    // The driver reports a member offset beyond the block's size.
    gl.SetUniformBlocks({{"Globals", 16}});
    // A vector at byte 48 would end at byte 64, far beyond the 16 bytes of the block.
    gl.SetUniforms({{"_Far", 1, GL_FLOAT_VEC4, -1, 0, 48}});
    std::vector<uint8_t> block;
    AppendPackedWord(block, kPackedGroupEnd);
    AppendPackedWord(block, (1u << 16) | 0u);
    AppendPackedFloats(block, {1, 2, 3, 4});
    AppendPackedWord(block, kPackedGroupEnd);
    AppendEmptySections(block);
    // The capture has to start before the program is made current, because that is when the values
    // are written and the refusal is logged.
    orvan::test::LogCapture capture;
    UseProgram(block);
    EXPECT_EQ(capture.Messages(), Calls{"GlesConstantBufferList: write past the end of a constant buffer refused"});
    const GlesConstantBufferList& list = device->GetDeviceState().constantBuffers;
    // The program's buffer was added after those of the device's start-up, so it is the last
    // record.
    const GlesConstantBufferRecord& record = list.Record(static_cast<int>(list.Count()) - 1);
    // The write is refused as a whole: all 16 bytes are still zero.
    EXPECT_EQ(record.cpuCopy, std::vector<uint8_t>(16, 0));
}
