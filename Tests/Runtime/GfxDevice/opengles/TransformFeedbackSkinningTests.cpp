// Transform-feedback skinning on the recording GL: the generated shaders, the bone storage chosen
// by capacity, the program cache, and the queued requests run on a flush.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

namespace tf_skinning_tests
{
// Shader sources as the driver received them, in order.
std::vector<std::string> g_ShaderSources;

// Joins the strings into one text, so a test can compare whole sources however the caller split
// them. The lengths argument is ignored, so every string passed must end in a null character.
void GL_APIENTRY RecordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint*)
{
    std::string text;
    for (GLsizei i = 0; i < count; ++i)
        text += strings[i];
    g_ShaderSources.push_back(text);
    orvan::test::RecordGLCall("glShaderSource(%d, %d)", static_cast<int>(shader), count);
}

// Writes the captured names into the call record, separated by spaces, because their order is the
// order in which the outputs land in the destination vertex. Positions and normals show as
// "out_pos out_normal".
void GL_APIENTRY RecordVaryings(GLuint program, GLsizei count, const GLchar* const* names, GLenum mode)
{
    std::string list;
    for (GLsizei i = 0; i < count; ++i)
        list += std::string(i == 0 ? "" : " ") + names[i];
    orvan::test::RecordGLCall("glTransformFeedbackVaryings(%d, %d, %s, 0x%04X)", static_cast<int>(program), count, list.c_str(), mode);
}

// The answer is always 5, a value unlike the binding point 0, so a later glUniformBlockBinding(p,
// 5, 0) shows that the queried index was passed on and the two arguments were not swapped.
GLuint GL_APIENTRY AnswerBlockIndex(GLuint program, const GLchar* name)
{
    orvan::test::RecordGLCall("glGetUniformBlockIndex(%d, %s)", static_cast<int>(program), name);
    return 5;
}

// A device on the recording GL that offers transform-feedback skinning.
struct SkinningFixture : GfxDeviceGLESFixture
{
    // The three recorders are installed before Create(), so that the device is started with them
    // already in place. The calls made while setting up are cleared at the end, which leaves a
    // test with only the calls it causes itself.
    SkinningFixture()
    {
        g_ShaderSources.clear();
        gl.SetEntry("glShaderSource", reinterpret_cast<GlesProcAddress>(&RecordShaderSource));
        gl.SetEntry("glTransformFeedbackVaryings", reinterpret_cast<GlesProcAddress>(&RecordVaryings));
        gl.SetEntry("glGetUniformBlockIndex", reinterpret_cast<GlesProcAddress>(&AnswerBlockIndex));
        Create();
        // MakeSkinPoseBuffer returns null while this bit is clear, so NewPose depends on it.
        GetGraphicsCaps().gpuSkinningCaps = 1;
        GfxBufferDesc vertices;
        vertices.size = 256;
        vertices.target = kGfxBufferTargetVertex;
        source = device->AllocateGpuBuffer(vertices);
        device->FillNewGpuBuffer(source, nullptr, 0);
        vertices.usage = kGfxBufferModeStreamOut;
        destination = device->AllocateGpuBuffer(vertices);
        device->FillNewGpuBuffer(destination, nullptr, 0);
        // One interleaved vertex: three position floats at byte 0, two bone indices at 12 and two
        // weights at 20. That makes 12 + 8 + 8 = 28 bytes, the stride Skin passes with the stream.
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        layout.channels[kGpuSkinningBoneIndexChannel] = {0, 12, kVertexFormatFloat, 2};
        layout.channels[kGpuSkinningBoneWeightChannel] = {0, 20, kVertexFormatFloat, 2};
        gl.ClearCalls();
    }
    // The body runs before the base class is destroyed, so the device can still take back the
    // poses and buffers. Any pose put in the list is disposed here, so a test must not dispose it
    // as well. The capabilities are global, so the skinning bit is cleared for the tests that
    // follow.
    ~SkinningFixture() override
    {
        for (GPUSkinPoseBuffer* pose : poses)
            device->DisposeSkinPoseBuffer(pose);
        device->ReleaseGpuBuffer(source);
        device->ReleaseGpuBuffer(destination);
        GetGraphicsCaps().gpuSkinningCaps = 0;
    }

    // Makes a pose and uploads identity bones straight through UploadBones, which sets the
    // capacity and picks the storage method. The list holds pointers, so the returned reference
    // stays good when more poses are added, until the fixture is destroyed.
    TransformFeedbackSkinPoseBuffer& NewPose(int boneCount)
    {
        poses.push_back(device->MakeSkinPoseBuffer());
        auto& pose = *static_cast<TransformFeedbackSkinPoseBuffer*>(poses.back());
        std::vector<Matrix4x4f> bones(static_cast<size_t>(boneCount));
        for (int i = 0; i < boneCount; ++i)
            bones[static_cast<size_t>(i)].SetIdentity();
        UploadBones(device->GetApi(), pose, bones.data(), boneCount);
        return pose;
    }

    // Sends one request through the device. Without flush it is only queued; with flush it runs
    // together with everything queued before it. Tests give requests different vertex counts so
    // that each draw can be recognised in the call record.
    void Skin(TransformFeedbackSkinPoseBuffer& pose, int bonesPerVertex, uint32_t flags, bool flush, int vertexCount = 3)
    {
        const GpuSkinningStream stream{source, 28};
        GpuSkinningDesc desc;
        desc.streams = &stream;
        desc.streamCount = 1;
        desc.poseBuffer = &pose;
        desc.destination = destination;
        desc.vertexCount = vertexCount;
        desc.bonesPerVertex = bonesPerVertex;
        desc.layout = &layout;
        desc.channelFlags = flags;
        desc.flush = flush;
        device->RunGpuSkinning(desc);
    }

    GLuint DataName(GfxBuffer* buffer) const { return static_cast<BufferGLES*>(buffer)->GetData()->GetName(); }

    GfxBuffer* source = nullptr;
    GfxBuffer* destination = nullptr;
    VertexChannelsInfo layout{};
    std::vector<GPUSkinPoseBuffer*> poses;
};
}
using tf_skinning_tests::g_ShaderSources;
using tf_skinning_tests::SkinningFixture;

// No fixture is needed, because the text and key makers are called here without a device. The
// comparison is exact, trailing spaces included, so any change to the generated text has to be
// made here too.
TEST(TransformFeedbackShaders, GeneratedTextsAreExact)
{
    const std::string header32 = "#version 300 es\n\nconst int max_bone_count = 32;\n"
                                 "const highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
                                 "const highp float half_texel = 0.5 * max_bone_count_inv; \n";
    // Starts in the middle of the GET_MATRIX macro: the cases end after the third column, and this
    // adds the fourth, closes the mat4 and opens main.
    const std::string mainStart = ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    // GET_MATRIX makes the first three rows of a bone matrix into columns, so the vector stands on
    // the left of the product: each output component is then the dot product of inpos with one
    // original row. Swapping the operands would apply the transpose.
    const std::string position = "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // The w of 0 keeps the translation in each row's fourth element out of the result; a normal is
    // turned and scaled but not moved.
    const std::string normal = "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    struct Case
    {
        GlesContextLevel level;
        int capacity, bones;
        uint32_t flags;
        int kind;
        std::string expected;
    };
    // The cases pair the three storages with two, four and one bones per vertex. Two weights are
    // divided by their sum, so 0.3 and 0.1 act as 0.75 and 0.25; four are used as given, and a
    // single bone needs none. In the texture form a matrix is one row of three texels, read at
    // their centres near 1/6, 1/2 and 5/6. Bone 5 of 16 is read at 5/16 + 0.5/16 = 0.34375.
    const Case cases[] = {
        {kGlesLevelES3, 32, 2, 1, kTFMethodUniforms,
            header32 + "layout(location=0) in vec3 in_vertex;\nlayout(location=1) in vec2 in_boneIndices;\nlayout(location=2) in vec2 in_boneWeights;\n"
                       "out vec3 out_pos;\n\nuniform vec4 bones[max_bone_count*3];\n"
                       "#define GET_MATRIX(idx) mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]" +
                mainStart +
                " vec2 normWeights = in_boneWeights / (in_boneWeights.x + in_boneWeights.y);\n"
                " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * normWeights.x;\n"
                "\tif(normWeights.y > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * normWeights.y;\n" +
                position + "}\n"},
        // With tangents the tangent takes the location after the normal, as its channel is bound there.
        {kGlesLevelES31, 8, 4, 7, kTFMethodUniformBuffer,
            "#version 300 es\n\nconst int max_bone_count = 8;\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
            "const highp float half_texel = 0.5 * max_bone_count_inv; \n"
            "layout(location=0) in vec3 in_vertex;\nlayout(location=1) in vec3 in_normal;\n"
            "layout(location=3) in vec4 in_boneIndices;\nlayout(location=4) in vec4 in_boneWeights;\nlayout(location=2) in vec4 in_tangent;\n"
            "out vec3 out_pos;\nout vec3 out_normal;\nout vec4 out_tangent;\n\n"
            "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"
            "#define GET_MATRIX(idx) mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]" +
                mainStart +
                " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights.x;\n"
                "\tif(in_boneWeights.y > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights.y;\n"
                "\tif(in_boneWeights.z > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights.z;\n"
                "\tif(in_boneWeights.w > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights.w;\n" +
                position + normal + "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n}\n"},
        {kGlesLevelGL32, 16, 1, 3, kTFMethodTexture,
            "#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\nconst int max_bone_count = 16;\n"
            "const float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst float half_texel = 0.5 * max_bone_count_inv; \n"
            "layout(location=0) in vec3 in_vertex;\nlayout(location=1) in vec3 in_normal;\nlayout(location=2) in float in_boneIndices;\n"
            "out vec3 out_pos;\nout vec3 out_normal;\n\nuniform sampler2D bones;\n"
            "#define GET_MATRIX(idx) mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
            "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
            "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) " +
                mainStart + " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n" + position + normal + "}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSkinningVertexShaderSource(c.level, c.capacity, c.bones, c.flags, c.kind), c.expected) << "capacity " << c.capacity;

    // An OpenGL ES 3.0 program does not link without a fragment stage, so skinning supplies this
    // trivial one. Its colour goes nowhere, because the draws run with rasterization off.
    EXPECT_EQ(MakeSkinningFragmentShaderSource(kGlesLevelES3),
        "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");
    EXPECT_EQ(MakeSkinningFragmentShaderSource(kGlesLevelGL32), "#version 150\n\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");
    // The channel flags fill the low 16 bits, bones per vertex start at bit 16, the storage kind
    // at bit 19 and the capacity at bit 25. Keys stay distinct only while each value fits its
    // field, so bones per vertex must stay below 8 and the kind below 64.
    EXPECT_EQ(MakeSkinningProgramKey(4, 7, 40, 2), (4ull << 16) + 7 + (40ull << 25) + (2ull << 19));
}

TEST_F(SkinningFixture, CapacityRoundsToEightAndPicksTheStorageThatCanHoldIt)
{
    // The script's limits: 1024 vertex uniform components (uniforms below 82 bones), 16384-byte blocks.
    struct Row
    {
        int bones;
        bool uniformBuffers;
        uint32_t capacity;
        int kind;
    };
    // A bone takes three vec4s, which is 12 components or 48 bytes. Capacity 80 needs 960 of the
    // 1024 components, while 81 bones round up to 88 and need 1056, so they move to a uniform
    // buffer although 81 alone would fit. Likewise 342 bones round to 344, which is 16512 bytes
    // and more than a block holds, so the texture is used. The last row reaches the texture early
    // because uniform buffers are off.
    const Row rows[] = {
        {30, true, 32, kTFMethodUniforms}, {33, true, 40, kTFMethodUniforms}, {80, true, 80, kTFMethodUniforms},
        {81, true, 88, kTFMethodUniformBuffer}, {342, true, 344, kTFMethodTexture}, {81, false, 88, kTFMethodTexture},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Row& row : rows)
    {
        // Set before NewPose, since the storage is picked during its upload.
        caps.gles.hasUniformBuffer = row.uniformBuffers;
        TransformFeedbackSkinPoseBuffer& pose = NewPose(row.bones);
        EXPECT_EQ(pose.boneCapacity, row.capacity) << row.bones;
        ASSERT_NE(pose.method, nullptr);
        EXPECT_EQ(pose.method->kind, row.kind) << row.bones;
    }
    // The capabilities are global and other tests here expect uniform buffers to be on.
    caps.gles.hasUniformBuffer = true;
}

TEST_F(SkinningFixture, AMethodIsKeptWhileItCanHoldTheCapacityAndReplacedWhenItCannot)
{
    TransformFeedbackSkinPoseBuffer& pose = NewPose(30);
    // Kept only to compare addresses. The upload of 100 bones replaces the method, after which
    // this pointer must not be followed; the replacement is therefore checked by its kind.
    const TFMethod* uniforms = pose.method.get();
    std::vector<Matrix4x4f> bones(100);
    for (Matrix4x4f& bone : bones)
        bone.SetIdentity();

    UploadBones(device->GetApi(), pose, bones.data(), 33);
    EXPECT_EQ(pose.method.get(), uniforms);
    EXPECT_EQ(pose.boneCapacity, 40u);
    // Keeping the method does not mean keeping the program: the capacity is written into the
    // shader as max_bone_count, so capacities 32 and 40 need separate programs and so separate
    // keys.
    EXPECT_NE(MakeSkinningProgramKey(2, 1, 32, kTFMethodUniforms), MakeSkinningProgramKey(2, 1, 40, kTFMethodUniforms));

    // 100 bones round to 104, or 312 vec4s, more than the 256 that 1024 components give, so plain
    // uniforms can no longer hold them.
    UploadBones(device->GetApi(), pose, bones.data(), 100);
    EXPECT_EQ(pose.boneCapacity, 104u);
    EXPECT_EQ(pose.method->kind, kTFMethodUniformBuffer);
}

TEST_F(SkinningFixture, BonesGoUpAsTheFirstThreeRowsOfEachMatrix)
{
    // Built without NewPose, which would upload identity bones first.
    poses.push_back(device->MakeSkinPoseBuffer());
    auto& pose = *static_cast<TransformFeedbackSkinPoseBuffer*>(poses.back());
    // Element (row r, column c) = 10r + c; bone 1 adds 100.
    Matrix4x4f bones[2];
    for (int b = 0; b < 2; ++b)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                bones[b].Get(r, c) = static_cast<float>(100 * b + 10 * r + c);
    UploadBones(device->GetApi(), pose, bones, 2);
    Skin(pose, 1, kGpuSkinningCapturePositions, true);

    // Two bones round up to a capacity of eight, so 8 x 3 = 24 vec4s are sent. Bone 0 gives 0 to
    // 3, 10 to 13 and 20 to 23, bone 1 the same plus 100, and the six unused bones are zeros. The
    // values 30 to 33 and 130 to 133 must not appear, as the fourth row is left out.
    std::string expected = "glUniform4fv(1, 24";
    for (int b = 0; b < 8; ++b)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                expected += ", " + std::to_string(b < 2 ? 100 * b + 10 * r + c : 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform4fv("}), std::vector<std::string>{expected + ")"});
}

TEST_F(SkinningFixture, AProgramIsBuiltOnceAndAFlushRunsItWithRasterizationOff)
{
    TransformFeedbackSkinPoseBuffer& pose = NewPose(100);
    ASSERT_EQ(pose.method->kind, kTFMethodUniformBuffer);
    layout.channels[kShaderChannelNormal] = {0, 28, kVertexFormatFloat, 3};
    // The first request only queues, and the second flushes both. They differ only in vertex
    // count, so they share one program.
    Skin(pose, 2, 3, false);
    Skin(pose, 2, 3, true, 5);

    const std::vector<std::string> calls = gl.Calls();
    const std::vector<std::string> build = Matching(calls, {"glCreateShader", "glCreateProgram", "glAttachShader", "glTransformFeedbackVaryings",
        "glLinkProgram", "glGetUniformBlockIndex", "glUniformBlockBinding"});
    ASSERT_EQ(build.size(), 9u);
    // The third matching call is glCreateProgram, and the number after "= " is the program's name.
    // The recording GL hands out names in sequence, so the two shaders made just before have the
    // names one and two lower.
    const int program = std::stoi(build[2].substr(build[2].find("= ") + 2));
    const std::string p = std::to_string(program);
    // The varyings have to be named before glLinkProgram, because they take effect only at a link.
    // The exact list also proves that the second request built nothing.
    EXPECT_EQ(build, (std::vector<std::string>{"glCreateShader(0x8B30) = " + std::to_string(program - 2), "glCreateShader(0x8B31) = " + std::to_string(program - 1),
        "glCreateProgram() = " + p, "glAttachShader(" + p + ", " + std::to_string(program - 1) + ")", "glAttachShader(" + p + ", " + std::to_string(program - 2) + ")",
        "glTransformFeedbackVaryings(" + p + ", 2, out_pos out_normal, 0x8C8C)", "glLinkProgram(" + p + ")", "glGetUniformBlockIndex(" + p + ", MtxBlock)",
        "glUniformBlockBinding(" + p + ", 5, 0)"}));
    ASSERT_EQ(g_ShaderSources.size(), 2u);
    EXPECT_EQ(g_ShaderSources[0], MakeSkinningFragmentShaderSource(kGlesLevelES3));
    EXPECT_EQ(g_ShaderSources[1], MakeSkinningVertexShaderSource(kGlesLevelES3, 104, 2, 3, kTFMethodUniformBuffer));
    EXPECT_EQ(GetSkinningProgramCount(), 1u);

    const std::string tfBinding = "glBindBufferBase(0x8C8E, 0, " + std::to_string(DataName(destination)) + ")";
    const std::vector<std::string> run = Matching(calls, {"glEnable(0x8C89)", "glDisable(0x8C89)", "glBindBufferBase", "glUseProgram", "glBeginTransformFeedback",
        "glDrawArrays", "glEndTransformFeedback"});
    // The second job shares the program, the pose and the destination: only its draw is new.
    ASSERT_EQ(run.size(), 13u);
    // The test does not know the name of the bone buffer, so only the start of this call is
    // checked. In the list below run[3] stands for itself and fixes just the call's position.
    EXPECT_EQ(run[3].rfind("glBindBufferBase(0x8A11, 0, ", 0), 0u);
    // GL refuses a change of program or of feedback buffer while a capture is active, so both are
    // bound before the first begin. At the end rasterization is switched back on and both binding
    // points are cleared, so later draws do not inherit them.
    EXPECT_EQ(run, (std::vector<std::string>{"glEnable(0x8C89)", tfBinding, "glUseProgram(" + p + ")", run[3], "glBeginTransformFeedback(0x0000)",
        "glDrawArrays(0x0000, 0, 3)", "glEndTransformFeedback()", "glBeginTransformFeedback(0x0000)", "glDrawArrays(0x0000, 0, 5)",
        "glEndTransformFeedback()", "glDisable(0x8C89)", "glBindBufferBase(0x8A11, 0, 0)", "glBindBufferBase(0x8C8E, 0, 0)"}));
    EXPECT_EQ(GetQueuedSkinningJobCount(), 0u);
}

TEST_F(SkinningFixture, QueuedRequestsRunOnTheNextFlushInProgramOrder)
{
    TransformFeedbackSkinPoseBuffer& pose = NewPose(8);
    // These two flushed requests build the one-bone and two-bone programs and leave their
    // glUseProgram calls in the record, to be compared with the order of the mixed batch below.
    Skin(pose, 1, 1, true);
    Skin(pose, 2, 1, true);
    ASSERT_EQ(GetSkinningProgramCount(), 2u);
    const std::vector<std::string> built = Matching(gl.Calls(), {"glUseProgram("});
    ASSERT_EQ(built.size(), 2u);
    gl.ClearCalls();

    // Asked for in the order two bones, one bone, two bones, with 4, 5 and 6 vertices. The flush
    // draws 5, then 4, then 6: requests are grouped by program, each program is bound once, and
    // requests of the same program keep the order they were made in.
    Skin(pose, 2, 1, false, 4);
    Skin(pose, 1, 1, false, 5);
    EXPECT_EQ(GetQueuedSkinningJobCount(), 2u);
    EXPECT_EQ(gl.CountCalls("glDrawArrays("), 0u);
    Skin(pose, 2, 1, true, 6);

    // The one-bone program was made first, so its name is lower and its request runs first.
    EXPECT_EQ(Matching(gl.Calls(), {"glUseProgram(", "glDrawArrays("}),
        (std::vector<std::string>{built[0], "glDrawArrays(0x0000, 0, 5)", built[1], "glDrawArrays(0x0000, 0, 4)", "glDrawArrays(0x0000, 0, 6)"}));
    EXPECT_EQ(GetQueuedSkinningJobCount(), 0u);
    gl.ClearCalls();
    // The program is already cached, so queuing makes no GL call at all. Releasing the programs
    // must also drop this waiting request, since it has no program left to run with.
    Skin(pose, 2, 1, false);
    EXPECT_TRUE(gl.Calls().empty());
    ReleaseSkinningPrograms(device->GetApi());
    EXPECT_EQ(GetQueuedSkinningJobCount(), 0u);
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
}

TEST_F(SkinningFixture, AProgramThatFailsToBuildIsReportedOnceAndItsRequestsAreDropped)
{
    struct Row
    {
        GLenum failingStatus;
        std::string error;
        std::string console;
    };
    const Row rows[] = {
        {GL_COMPILE_STATUS, "GLSL compilation failed, no infolog provided", "ERROR: Unable to compile Transform Feedback fragment shader!\n"},
        {GL_LINK_STATUS, "-------- GLSL link failed, no info log provided.", "ERROR: Unable to link Transform Feedback shader!\n"},
    };
    for (const Row& row : rows)
    {
        // A failed build is remembered under its key, and both rows use the same key. Without this
        // release the second row would find the compile failure of the first and never get as far
        // as linking.
        ReleaseSkinningPrograms(device->GetApi());
        TransformFeedbackSkinPoseBuffer& pose = NewPose(8);
        // Makes the recording GL answer this status query with failure. The fragment shader is
        // compiled first, so it is the one the compile error names.
        gl.SetInteger(row.failingStatus, GL_FALSE);
        {
            orvan::test::LogCapture capture;
            Skin(pose, 4, 1, true);
            Skin(pose, 4, 1, true);
            // Two requests give one message, because the second finds the remembered failure and
            // is dropped without another attempt.
            EXPECT_EQ(capture.Messages(), std::vector<std::string>{row.error});
            // Only the end of the console text is compared, so other output may come before the
            // error line.
            EXPECT_EQ(capture.ConsoleText().substr(capture.ConsoleText().size() - row.console.size()), row.console);
        }
        EXPECT_EQ(gl.CountCalls("glDrawArrays("), 0u);
        EXPECT_EQ(GetQueuedSkinningJobCount(), 0u);
        // Put back so that in the next row both shaders compile and only the link fails.
        gl.SetInteger(row.failingStatus, GL_TRUE);
        gl.ClearCalls();
    }
}

TEST_F(SkinningFixture, RequestsTheShaderCannotServeAreRefused)
{
    poses.push_back(device->MakeSkinPoseBuffer());
    auto& empty = *static_cast<TransformFeedbackSkinPoseBuffer*>(poses.back());
    TransformFeedbackSkinPoseBuffer& pose = NewPose(8);
    struct Row
    {
        TransformFeedbackSkinPoseBuffer* pose;
        int bonesPerVertex;
        std::string error;
    };
    // The first pose never had an upload, so it has no bones. The second has bones, but a vertex
    // may use only one, two or four of them. Both requests ask for a flush, so the zero counts
    // below show that they were turned away before any program was built.
    const Row rows[] = {
        {&empty, 2, "GPU skinning request refused: the pose buffer has no bones (2 bones per vertex, 1 streams)"},
        {&pose, 3, "GPU skinning request refused: bad destination, layout or vertex shape (3 bones per vertex, 1 streams)"},
    };
    for (const Row& row : rows)
    {
        orvan::test::LogCapture capture;
        Skin(*row.pose, row.bonesPerVertex, 1, true);
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{row.error});
    }
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
    EXPECT_EQ(gl.CountCalls("glDrawArrays("), 0u);
}

TEST_F(SkinningFixture, TheTextureStorageCyclesThroughThreeTexturesOfOneRowPerBone)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // With uniform buffers off, a capacity of 104 is too large for plain uniforms and falls
    // through to the texture storage.
    caps.gles.hasUniformBuffer = false;
    poses.push_back(device->MakeSkinPoseBuffer());
    auto& pose = *static_cast<TransformFeedbackSkinPoseBuffer*>(poses.back());
    std::vector<Matrix4x4f> bones(100);
    for (Matrix4x4f& bone : bones)
        bone.SetIdentity();
    // Each upload moves on to the next of the three textures, so the fourth round comes back to
    // the first one.
    for (int i = 0; i < 4; ++i)
    {
        UploadBones(device->GetApi(), pose, bones.data(), 100);
        Skin(pose, 1, 1, true);
    }
    ASSERT_EQ(pose.method->kind, kTFMethodTexture);
    auto& texture = static_cast<TextureTFMethod&>(*pose.method);
    const std::string t[3] = {std::to_string(texture.GetTexture(0)), std::to_string(texture.GetTexture(1)), std::to_string(texture.GetTexture(2))};
    // The texture bound when each skinning draw ran; the last bind leaves none.
    std::vector<std::string> drawnWith;
    std::string bound;
    for (const std::string& call : gl.Calls())
    {
        // The prefix is 22 characters long and the closing bracket is one more, so
        // "glBindTexture(0x0DE1, 7)" with its 24 characters gives "7".
        if (call.rfind("glBindTexture(0x0DE1, ", 0) == 0)
            bound = call.substr(22, call.size() - 23);
        else if (call.rfind("glDrawArrays(", 0) == 0)
            drawnWith.push_back(bound);
    }
    EXPECT_EQ(drawnWith, (std::vector<std::string>{t[0], t[1], t[2], t[0]}));
    EXPECT_EQ(bound, "0");
    // Four uploads create storage only three times: the fourth finds the first texture already at
    // the right size and just refills it.
    EXPECT_EQ(Matching(gl.Calls(), {"glTexStorage2D("}), std::vector<std::string>(3, "glTexStorage2D(0x0DE1, 1, 0x8814, 3, 104)"));

    // A smaller capacity keeps the method, and the next texture is remade with exactly its rows:
    // the shader reads row b at (b + 0.5) / capacity.
    gl.ClearCalls();
    // Texture storage cannot be resized, so going from 104 rows to 24 needs a new texture. With
    // the old one kept, a shader built for 24 would look for bone 5 at 5.5 / 24 = 0.229, which is
    // row 23 of 104.
    UploadBones(device->GetApi(), pose, bones.data(), 20);
    EXPECT_EQ(pose.method.get(), &texture);
    EXPECT_EQ(Matching(gl.Calls(), {"glTexStorage2D(", "glTexSubImage2D("}),
        (std::vector<std::string>{"glTexStorage2D(0x0DE1, 1, 0x8814, 3, 24)", "glTexSubImage2D(0x0DE1, 0, 0, 0, 3, 24, 0x1908, 0x1406, data)"}));
    caps.gles.hasUniformBuffer = true;
}

TEST_F(SkinningFixture, PoseSlotsNeedTheCapabilityBitAndReleaseThePoseRecord)
{
    // Without the capability bit the device hands out no pose buffer, and callers get null.
    GetGraphicsCaps().gpuSkinningCaps = 0;
    EXPECT_EQ(device->MakeSkinPoseBuffer(), nullptr);
    GetGraphicsCaps().gpuSkinningCaps = 1;
    GPUSkinPoseBuffer* buffer = device->MakeSkinPoseBuffer();
    ASSERT_NE(buffer, nullptr);
    poses.push_back(buffer);

    Matrix4x4f matrices[3];
    for (Matrix4x4f& matrix : matrices)
        matrix.SetIdentity();
    BoneMatrixRecord* record = ORVAN_NEW(BoneMatrixRecord, kMemGfxDevice);
    record->label = kMemGfxDevice;
    // The record only points at this local array, so the array has to outlive both uploads.
    record->bones = matrices;
    record->boneCount = 3;
    record->refCount.store(2);
    // Each upload gives up one reference, even with no pose buffer to fill. The count goes from 2
    // to 1 here, and the call with null takes the last one, after which record must not be
    // touched.
    device->UploadSkinPoses(buffer, record);
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->boneCapacity, 8u);
    EXPECT_EQ(record->refCount.load(), 1);
    // The last reference frees the record, whether or not there is a pose buffer.
    device->UploadSkinPoses(nullptr, record);
}

TEST_F(SkinningFixture, TheNextDrawRebindsTheDeviceProgramThatSkinningReplaced)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();
    StartFrameOnDisplay();
    ProgramParameterSet parameters;
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/Skinned";
    creation.parameters = &parameters;
    creation.propertyNames = &names;
    creation.device = device;
    gl.ClearCalls();
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device->GetApi(), orvan::test::kTwoStageGlslSource, creation);
    ASSERT_TRUE(program->IsUsable());
    // The program is made current as it is built.
    const std::vector<std::string> drawProgram = Matching(gl.Calls(), {"glUseProgram("});
    ASSERT_EQ(drawProgram.size(), 1u);
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = &parameters;
    // Makes the test program the one the device believes is current, so a later PrepareDraw would
    // skip binding it if skinning did not tell the device that it had changed the program.
    device->SetShadersOnWorker(programs, sets, nullptr, 0);
    device->PrepareDraw();

    // Building a texture-storage program makes it current even without a flush.
    GetGraphicsCaps().gles.hasUniformBuffer = false;
    TransformFeedbackSkinPoseBuffer& pose = NewPose(100);
    // The pose keeps the method picked during its upload, so uniform buffers can go back on
    // straight away.
    GetGraphicsCaps().gles.hasUniformBuffer = true;
    ASSERT_EQ(pose.method->kind, kTFMethodTexture);
    Skin(pose, 1, 1, false);
    // Cleared after the skinning request, so the record holds only what PrepareDraw does. It has
    // to bind exactly the device's own program again.
    gl.ClearCalls();
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glUseProgram("}), drawProgram);

    // This time the program exists already and it is running the request, rather than building,
    // that replaces the current program.
    Skin(pose, 1, 1, true);
    gl.ClearCalls();
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glUseProgram("}), drawProgram);
    device->DisposeGpuProgram(program);
}
