// Drawing the same quad with nothing changed, and uploading unchanged uniform values, through the
// GLES device against the raw GL calls a renderer without a state cache makes for the same work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GLES/FakeGlesPlatform.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Bench/Runtime/GfxDevice/opengles/CountingDriver.h"
#include "Tests/Support/GLES/RecordingGL.h"

namespace
{
using namespace orvan::bench;


// Copies the word's four bytes in the machine's own byte order with no padding, so a block is a
// plain run of 4-byte words.
void AppendWord(std::vector<uint8_t>& block, uint32_t word)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
    block.insert(block.end(), bytes, bytes + 4);
}

// Writes the same value count times as raw float bits, so 0.5f goes in as the word 0x3F000000. The
// bits are taken with memcpy because reading a float through a uint32_t pointer is undefined
// behaviour.
void AppendFloats(std::vector<uint8_t>& block, int count, float value)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        AppendWord(block, bits);
    }
}

// A GLES device on the fake driver with one linked program whose loose values are four vec4s
// and a matrix, made current with those values.
struct QuadScene
{
    // Builds in dependency order: driver entries, device, program, packed values, buffers and
    // layout, then one draw. The program's constructor fills parameters, so the values can only be
    // packed after it.
    QuadScene()
    {
        gl.ScriptES3Driver();
        gl.SetUniforms({{"_Color", 1, GL_FLOAT_VEC4, 1}, {"_Offset", 1, GL_FLOAT_VEC4, 2}, {"_Scale", 1, GL_FLOAT_VEC4, 3},
            {"_Tint", 1, GL_FLOAT_VEC4, 4}, {"_Transform", 1, GL_FLOAT_MAT4, 5}});
        gl.SetEntry("glUseProgram", reinterpret_cast<GlesProcAddress>(&CountingUseProgram));
        gl.SetEntry("glBindBuffer", reinterpret_cast<GlesProcAddress>(&CountingBindBuffer));
        gl.SetEntry("glVertexAttribPointer", reinterpret_cast<GlesProcAddress>(&CountingAttribPointer));
        gl.SetEntry("glEnableVertexAttribArray", reinterpret_cast<GlesProcAddress>(&CountingEnableAttrib));
        gl.SetEntry("glDrawElements", reinterpret_cast<GlesProcAddress>(&CountingDrawElements));
        gl.SetEntry("glUniform4fv", reinterpret_cast<GlesProcAddress>(&CountingUniform4fv));
        gl.SetEntry("glUniformMatrix4fv", reinterpret_cast<GlesProcAddress>(&CountingUniformMatrix4fv));
        device = CreateGfxDeviceGLES(11);

        GlslProgramCreation creation;
        creation.parameters = &parameters;
        creation.propertyNames = &names;
        creation.device = device;
        program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device->GetApi(), orvan::test::kTwoStageGlslSource, creation);

        for (uint32_t i = 0; i < parameters.values.size(); ++i)
        {
            const bool matrix = parameters.values[i].isMatrix;
            // Each value is a header word, with 1 in the upper half and the value's index in the
            // lower, then its floats. Index 4 gives 0x00010004, followed by 16 floats for a matrix
            // and 4 otherwise.
            AppendWord(values, (1u << 16) | i);
            AppendFloats(values, matrix ? 16 : 4, 0.5f);
        }
        AppendWord(values, kPackedGroupEnd);
        // values stops after the group's end word because the uniform benchmark hands exactly that
        // range to ApplyValueGroup; the device gets a copy with three more words. With four vec4s
        // and a matrix that is 4 * 20 + 68 + 4 = 152 bytes, and 164 for the copy.
        block = values;
        AppendWord(block, 0);
        AppendWord(block, kPackedBuffersEnd);
        AppendWord(block, 0);
        GpuProgram* programs[kShaderSetSlotCount] = {};
        const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
        programs[kShaderSetFragmentSlot] = program;
        sets[kShaderSetFragmentSlot] = &parameters;
        device->SetShadersOnWorker(programs, sets, block.data(), block.size());

        GfxBufferDesc vertexDesc;
        vertexDesc.size = 4 * 20;
        vertexDesc.target = kGfxBufferTargetVertex;
        // FillNewGpuBuffer is given no size, so the source is kept larger than either buffer: 80
        // bytes of vertices and 12 of indices.
        const std::vector<uint8_t> zeros(256, 0);
        vertices = device->AllocateGpuBuffer(vertexDesc);
        device->FillNewGpuBuffer(vertices, zeros.data(), 0);
        GfxBufferDesc indexDesc;
        indexDesc.size = 6 * 2;
        indexDesc.target = kGfxBufferTargetIndex;
        indices = device->AllocateGpuBuffer(indexDesc);
        device->FillNewGpuBuffer(indices, zeros.data(), 0);
        VertexChannelsInfo layout{};
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        // The coordinates start at byte 12, after three 4-byte floats, and end at 20, which is the
        // stride.
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
        declaration = device->LookupVertexLayout(layout);
        range.indexCount = 6;
        range.vertexCount = 4;
        // Draws once so that the state is already set when a benchmark starts timing; range and
        // declaration must be filled by now.
        Draw();
    }
    // Buffers and program go back through the device, so it is destroyed after them. Its
    // destructor is called by hand and its memory freed separately; gl and platform are members
    // and outlive this body.
    ~QuadScene()
    {
        device->ReleaseGpuBuffer(vertices);
        device->ReleaseGpuBuffer(indices);
        device->DisposeGpuProgram(program);
        device->~GfxDeviceGLES();
        ORVAN_FREE(kMemGfxDevice, device);
    }

    void Draw() { device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, declaration); }

    orvan::test::RecordingGL gl;
    orvan::test::FakeGlesPlatform platform;
    orvan::test::ScopedPropertyNames propertyNames;
    GfxDeviceGLES* device = nullptr;
    ProgramParameterSet parameters;
    std::vector<int32_t> names;
    GlslGpuProgramGLES* program = nullptr;
    std::vector<uint8_t> values;
    std::vector<uint8_t> block;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    DrawRangeRecord range;
    const int stride = 20;
};

void BM_UnchangedQuadDrawsAgainstRawGL(benchmark::State& state)
{
    QuadScene scene;
    GlesApi& api = scene.device->GetApi();
    scene.gl.ClearCalls();
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { scene.Draw(); },
        [&] {
            // What the same draw costs when every call is made again.
            api.glUseProgram(3);
            api.glBindBuffer(GL_ARRAY_BUFFER, 1);
            api.glEnableVertexAttribArray(0);
            api.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
            api.glEnableVertexAttribArray(1);
            api.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
            api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 2);
            api.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        });
    // GL calls one unchanged draw makes (the driver stand-ins count them; anything else is logged).
    const unsigned before = gDriverCalls;
    scene.Draw();
    // The unsigned difference stays right when the counter wraps: if before is 4294967295, one
    // call brings the counter to 0 and the difference is 1.
    state.counters["gl_calls_per_draw"] = static_cast<double>(gDriverCalls - before + scene.gl.Calls().size());
}
BENCHMARK(BM_UnchangedQuadDrawsAgainstRawGL);

void BM_UnchangedUniformUploadAgainstRawUpload(benchmark::State& state)
{
    QuadScene scene;
    GlesApi& api = scene.device->GetApi();
    const ProgramParameterSet& parameters = scene.parameters;
    const uint8_t* begin = scene.values.data();
    const uint8_t* end = begin + scene.values.size();
    int32_t stamp = 100;
    // The same 0.5 the scene packed, so neither side changes a value; a vec4 upload reads only the
    // first four.
    const float value[16] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            scene.program->ApplyValueGroup(stamp, parameters, begin, end);
            // The stamp rises before each PrepareDraw and the next ApplyValueGroup reuses it: 100
            // then 101, next 101 then 102.
            scene.program->PrepareDraw(++stamp, 0);
        },
        [&] {
            for (const ProgramValueParam& parameter : parameters.values)
            {
                if (parameter.isMatrix)
                    api.glUniformMatrix4fv(parameter.index, 1, GL_FALSE, value);
                else
                    api.glUniform4fv(parameter.index, 1, value);
            }
        });
}
BENCHMARK(BM_UnchangedUniformUploadAgainstRawUpload);
}
