/*
 * Builds the mesh of a sliced or tiled sprite in three steps: lay out the cells, count vertices
 * and indices, then fill the buffers in a job. GenerateSlicedMesh runs the first two on the
 * calling thread, sizes the mesh to the counts and hands a SliceJob to FillSlicedMesh. Counting
 * and filling both ask SpriteSliceTileCounts, which is what keeps their quad numbers equal. When
 * the counts are zero or beyond the limits, no job is scheduled and one stretched quad is written
 * at once. The mesh reference is released by whichever path writes the vertices, the job or the
 * fallback.
 */
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// Lives in raw memory and is freed without a destructor call, so its members must get by without
// construction or destruction.
struct SliceJob
{
    Vector4f uvCorners; // uLo, vLo, uHi, vHi
    float threshold[4];
    Vector2f spriteSize;
    SharedMeshData* mesh;
    int32_t drawMode;
    int32_t cellCount;
    uint8_t adaptive;
    // The first cellCount entries are filled; the others stay uninitialised and must not be read.
    SpriteSliceCell cells[9];
};

// Messages print counts as int; counts beyond the range print as the largest int.
int CountForMessage(double count) { return std::isfinite(count) && count < double(INT_MAX) ? int(count) : INT_MAX; }

// Sets the sizes and one submesh that spans both buffers. It has to run before vertices or indices
// are written, because the fill job takes its capacity from the sizes set here.
void ShapeMesh(SharedMeshData& mesh, uint32_t vertexCount, uint32_t indexCount)
{
    VertexData& vertices = mesh.vertexData;
    vertices.Resize(vertexCount, kPositionAndUV, ~kPositionAndUV & kVertexAllChannelsMask, DefaultVertexStreamsLayout(),
        DefaultVertexChannelsLayout());
    // The index buffer is sized in bytes, two for a 16-bit index.
    mesh.m_IndexBuffer.resize_initialized(size_t(indexCount) * 2);
    mesh.indexFormat = kMeshIndexFormat16;
    SubMesh subMesh;
    subMesh.indexCount = indexCount;
    subMesh.vertexCount = vertexCount;
    mesh.m_SubMeshes.clear();
    mesh.m_SubMeshes.push_back(subMesh);
}

// The vertex number must be below the count given to ShapeMesh. FillSlicedMesh makes sure of that
// per cell, before it writes the cell's quads.
void WriteVertex(SharedMeshData& mesh, uint32_t vertex, Vector2f position, Vector2f uv)
{
    VertexData& vertices = mesh.vertexData;
    float* p = &vertices.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3)[vertex];
    p[0] = position.x;
    p[1] = position.y;
    p[2] = 0.0f;
    float* t = &vertices.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2)[vertex];
    t[0] = uv.x;
    t[1] = uv.y;
}

// Vertices run lower left, upper left, upper right, lower right, and both triangles wind the same
// way as the quads of the fill job. The size keeps its sign here, so a negative width puts the
// high u to the left of the origin and mirrors the picture.
void WriteFallbackQuad(SharedMeshData& mesh, Vector2f origin, Vector2f size, const Vector4f& uv)
{
    ShapeMesh(mesh, 4, 6);
    WriteVertex(mesh, 0, origin, Vector2f(uv.x, uv.y));
    WriteVertex(mesh, 1, Vector2f(origin.x, origin.y + size.y), Vector2f(uv.x, uv.w));
    WriteVertex(mesh, 2, Vector2f(origin.x + size.x, origin.y + size.y), Vector2f(uv.z, uv.w));
    WriteVertex(mesh, 3, Vector2f(origin.x + size.x, origin.y), Vector2f(uv.z, uv.y));
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(mesh.m_IndexBuffer.data(), indices, sizeof(indices));
}

// Runs on a job thread and owns both the job block and the mesh reference: it gives them back at
// the end, also when it stops early.
void FillSlicedMesh(void* userData)
{
    SliceJob* job = static_cast<SliceJob*>(userData);
    SharedMeshData& mesh = *job->mesh;
    const uint32_t vertexCapacity = mesh.vertexData.GetVertexCount();
    const uint32_t indexCapacity = mesh.GetIndexCount();
    uint16_t* indices = reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data());
    const Vector2f uvLo(job->uvCorners.x, job->uvCorners.y);
    const Vector2f uvSpan(job->uvCorners.z - job->uvCorners.x, job->uvCorners.w - job->uvCorners.y);
    const bool adaptive = job->adaptive != 0;
    uint32_t o = 0;
    uint32_t t = 0;
    for (int c = 0; c < job->cellCount; ++c)
    {
        const SpriteSliceCell& cell = job->cells[c];
        // Maps the cell's place in the sprite onto the sprite's UV range. With a sprite 1 unit
        // wide, uvLo.x 0.5 and a span of 0.25, a left cell 0.2 wide runs from u 0.5 to 0.55.
        const float uMin = uvLo.x + cell.sourcePosition.x / job->spriteSize.x * uvSpan.x;
        const float vMin = uvLo.y + cell.sourcePosition.y / job->spriteSize.y * uvSpan.y;
        const float uMax = uvLo.x + (cell.sourcePosition.x + cell.sourceSize.x) / job->spriteSize.x * uvSpan.x;
        const float vMax = uvLo.y + (cell.sourcePosition.y + cell.sourceSize.y) / job->spriteSize.y * uvSpan.y;
        // Asks for the fractional counts, as the fraction decides how much of the last continuous
        // tile is shown.
        const Vector2f n = SpriteSliceTileCounts(cell, job->drawMode, adaptive, job->threshold[0], false);
        Vector2f tile = cell.destinationSize;
        // Adaptive tiles are stretched to fill the cell with a whole number of them: 3 tiles over
        // 2.7 units are 0.9 wide each. Continuous tiles keep the source size, and the last one is
        // cut.
        if (job->drawMode == kSpriteDrawModeTiled)
            tile = adaptive ? Vector2f(cell.destinationSize.x / n.x, cell.destinationSize.y / n.y) : cell.sourceSize;
        // The loops below run ceil(n) times per axis, so capacity is checked with those counts.
        const double tiles = std::ceil(double(n.x)) * std::ceil(double(n.y));
        // Keeps the writes inside the buffers. The sums are made in double, so a huge tile count
        // cannot wrap around and pass the test.
        if (double(o) + 4.0 * tiles > double(vertexCapacity) || double(t) + 6.0 * tiles > double(indexCapacity))
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling generation", int(vertexCapacity), int(indexCapacity),
                CountForMessage(double(o) + 4.0 * tiles), CountForMessage(double(t) + 6.0 * tiles))
                            .c_str());
            break;
        }
        for (int k = 0; float(k) < n.y; ++k)
        {
            // The last tile gets what is left of the count. For n = 2.6 the tiles 0, 1 and 2 get
            // 1, 1 and 0.6; for n = 2 the second sees exactly 1 and stays whole.
            const float fy = n.y - float(k) > 1.0f ? 1.0f : (adaptive ? 1.0f : n.y - float(k));
            for (int j = 0; float(j) < n.x; ++j)
            {
                const float fx = n.x - float(j) > 1.0f ? 1.0f : (adaptive ? 1.0f : n.x - float(j));
                const Vector2f lo(cell.destinationPosition.x + tile.x * float(j), cell.destinationPosition.y + tile.y * float(k));
                const Vector2f hi(lo.x + tile.x * fx, lo.y + tile.y * fy);
                // Cuts the UVs by the same fraction as the position, so a partial tile shows part
                // of the picture instead of a squeezed whole.
                const float uR = uMax * fx + uMin * (1.0f - fx);
                const float vT = vMax * fy + vMin * (1.0f - fy);
                WriteVertex(mesh, o, lo, Vector2f(uMin, vMin));
                WriteVertex(mesh, o + 1, Vector2f(hi.x, lo.y), Vector2f(uR, vMin));
                WriteVertex(mesh, o + 2, hi, Vector2f(uR, vT));
                WriteVertex(mesh, o + 3, Vector2f(lo.x, hi.y), Vector2f(uMin, vT));
                // The casts lose nothing: the vertex count is capped at 0xFFFE before the job is
                // scheduled, so the highest index fits in 16 bits.
                const uint16_t quad[6] = {uint16_t(o), uint16_t(o + 2), uint16_t(o + 1), uint16_t(o), uint16_t(o + 3), uint16_t(o + 2)};
                std::memcpy(indices + t, quad, sizeof(quad));
                o += 4;
                t += 6;
            }
        }
    }
    // Gives back the reference taken by AcquireMesh; the mesh must not be touched after this.
    mesh.Release();
    ORVAN_FREE(kMemTempJobAlloc, job);
}
}

// Splits each axis into border, centre and border, drops the spans with no extent, and pairs the
// surviving columns and rows into cells.
int LayoutSpriteSliceCells(const SlicedSpriteSource& sprite, Vector2f size, SpriteSliceCell cells[9])
{
    const float ppu = sprite.pixelsToUnits;
    const float L = sprite.border.x / ppu;
    const float Bt = sprite.border.y / ppu;
    const float R = sprite.border.z / ppu;
    const float T = sprite.border.w / ppu;
    const Vector2f S(sprite.rect.width / ppu, sprite.rect.height / ppu);
    const Vector2f absSize(std::fabs(size.x), std::fabs(size.y));
    // Borders that do not fit are shrunk together. With L = R = 0.3 and a width of 0.4 the scale
    // is 0.4 / 0.6, so each border becomes 0.2 wide and the centre, 0.4 - 0.6, turns negative and
    // is dropped. The divisor is above zero whenever this branch is taken.
    const float scaleX = L + R > absSize.x ? absSize.x / (L + R) : 1.0f;
    const float scaleY = Bt + T > absSize.y ? absSize.y / (Bt + T) : 1.0f;
    const Vector2f origin(-(sprite.rect.width * sprite.pivot.x * size.x) / sprite.rect.width,
        -(sprite.rect.height * sprite.pivot.y * size.y) / sprite.rect.height);
    const float columnSource[3] = {L, S.x - L - R, R};
    const float columnDest[3] = {scaleX * L, absSize.x - L - R, scaleX * R};
    const float rowSource[3] = {Bt, S.y - Bt - T, T};
    const float rowDest[3] = {scaleY * Bt, absSize.y - Bt - T, scaleY * T};

    struct Span
    {
        int index;
        float sourcePosition, sourceSize, destPosition, destSize;
    };
    // A span needs extent in both the sprite and the destination. This also guarantees the nonzero
    // source sizes that SpriteSliceTileCounts divides by.
    auto walk = [](const float* source, const float* dest, Span* kept) {
        int count = 0;
        float s = 0;
        float d = 0;
        for (int i = 0; i < 3; ++i)
        {
            if (source[i] > 0 && dest[i] > 0)
                kept[count++] = {i, s, source[i], d, dest[i]};
            // Negative extents must not move the position back. In the example of two 0.2 borders
            // with a centre of -0.2, the right border still starts at 0.2 and ends at 0.4.
            s += source[i] > 0 ? source[i] : 0.0f;
            d += dest[i] > 0 ? dest[i] : 0.0f;
        }
        return count;
    };
    Span columns[3];
    Span rows[3];
    const int columnCount = walk(columnSource, columnDest, columns);
    const int rowCount = walk(rowSource, rowDest, rows);
    int count = 0;
    for (int r = 0; r < rowCount; ++r)
    {
        for (int c = 0; c < columnCount; ++c)
        {
            SpriteSliceCell& cell = cells[count++];
            cell.index = columns[c].index + 3 * rows[r].index;
            cell.sourcePosition = Vector2f(columns[c].sourcePosition, rows[r].sourcePosition);
            cell.sourceSize = Vector2f(columns[c].sourceSize, rows[r].sourceSize);
            cell.destinationSize = Vector2f(columns[c].destSize, rows[r].destSize);
            // A negative size moves the cells without mirroring them. With pivot 0.25, width 4
            // covers -1 to 3; width -4 has its origin at 1, and adding -4 makes the cells cover -3
            // to 1.
            cell.destinationPosition = Vector2f(origin.x + columns[c].destPosition + (size.x < 0 ? size.x : 0.0f),
                origin.y + rows[r].destPosition + (size.y < 0 ? size.y : 0.0f));
        }
    }
    return count;
}

// Outside tiled mode a cell is a single stretched quad. In tiled mode the corners take this path
// too; their ratio is 1 unless the borders were shrunk.
Vector2f SpriteSliceTileCounts(const SpriteSliceCell& cell, int drawMode, bool adaptive, float threshold, bool forCounting)
{
    if (drawMode != kSpriteDrawModeTiled)
        return Vector2f(1, 1);
    const float r[2] = {cell.destinationSize.x / cell.sourceSize.x, cell.destinationSize.y / cell.sourceSize.y};
    const float source[2] = {cell.sourceSize.x, cell.sourceSize.y};
    float n[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!adaptive)
        {
            // Counting rounds up because a cut tile still needs a full quad of its own.
            n[axis] = forCounting ? std::ceil(r[axis]) : r[axis];
            continue;
        }
        const float whole = std::floor(r[axis]);
        // Adds a tile when the leftover fraction exceeds the source size times the threshold. With
        // a source of 0.5 units and a threshold of 0.5 the limit is 0.25, so a ratio of 2.3 gives
        // 3 tiles and 2.2 gives 2.
        n[axis] = r[axis] - whole > source[axis] * threshold ? whole + 1.0f : whole;
        // A cell shorter than one tile still shows one, and the fill never divides by zero.
        n[axis] = std::max(n[axis], 1.0f);
    }
    return Vector2f(n[0], n[1]);
}

// A continuous cell of 2.6 by 1.2 tiles counts as 3 by 2 quads, which adds 24 vertices and 36
// indices. With no cells both results are 0.
void CountSlicedSpriteMesh(const SpriteSliceCell* cells, int count, int drawMode, bool adaptive, float threshold, double& vertices,
    double& indices)
{
    vertices = 0;
    indices = 0;
    for (int c = 0; c < count; ++c)
    {
        const Vector2f n = SpriteSliceTileCounts(cells[c], drawMode, adaptive, threshold, true);
        vertices += 4.0 * double(n.x) * double(n.y);
        indices += 6.0 * double(n.x) * double(n.y);
    }
}

bool GenerateSlicedMesh(JobGroupHandle& fence, SpriteRenderData& target, Vector2f size, int drawMode, bool adaptive,
    const SlicedSpriteSource& sprite, float threshold)
{
    // Stays zero without render data or when either corner cannot be mapped; the mesh is still
    // built.
    Vector4f uv(0, 0, 0, 0);
    if (sprite.renderData != nullptr)
    {
        const float w = sprite.rect.width;
        const float h = sprite.rect.height;
        const float ppu = sprite.pixelsToUnits;
        Vector2f lo(0, 0);
        Vector2f hi(0, 0);
        // The two opposite corners of the sprite in units, relative to the pivot: 200 pixels at
        // 100 per unit with pivot 0.5 give -1 and 1.
        const Vector2f lowerLeft(-sprite.pivot.x * w / ppu, -sprite.pivot.y * h / ppu);
        const Vector2f upperRight((1.0f - sprite.pivot.x) * w / ppu, (1.0f - sprite.pivot.y) * h / ppu);
        if (ComputeSpriteUV(*sprite.renderData, sprite.textureWidth, sprite.textureHeight, sprite.pivot, sprite.rect, lowerLeft, lo) &&
            ComputeSpriteUV(*sprite.renderData, sprite.textureWidth, sprite.textureHeight, sprite.pivot, sprite.rect, upperRight, hi))
            uv = Vector4f(lo.x, lo.y, hi.x, hi.y);
    }
    SpriteSliceCell cells[9];
    // An infinite or NaN size yields no cells, so it ends in the fallback without a message.
    const bool finiteSize = std::isfinite(size.x) && std::isfinite(size.y);
    const int cellCount = finiteSize ? LayoutSpriteSliceCells(sprite, size, cells) : 0;
    double vertices = 0;
    double indices = 0;
    CountSlicedSpriteMesh(cells, cellCount, drawMode, adaptive, threshold, vertices, indices);

    SharedMeshData* mesh = target.AcquireMesh();
    // At 4 vertices and 6 indices a quad, the vertex limit is reached first: 16383 quads take
    // 65532 vertices and 98298 indices.
    const bool countsFit = std::isfinite(vertices) && std::isfinite(indices) && vertices >= 1 && vertices <= kMaxSlicedSpriteVertices &&
        indices >= 1 && indices <= kMaxSlicedSpriteIndices;
    if (!countsFit)
    {
        // Zero counts mean that no cell survived, for example at size zero, and are not reported
        // as an error.
        if (vertices != 0 && indices != 0)
            ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too big. Requires %d vertices and %d indices",
                CountForMessage(vertices), CountForMessage(indices))
                            .c_str());
        const Vector2f origin(-(sprite.rect.width * sprite.pivot.x * size.x) / sprite.rect.width,
            -(sprite.rect.height * sprite.pivot.y * size.y) / sprite.rect.height);
        WriteFallbackQuad(*mesh, origin, size, uv);
        mesh->Release();
        return false;
    }
    // No constructor runs on this block, so a field added to SliceJob has to be assigned below as
    // well.
    SliceJob* job = static_cast<SliceJob*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SliceJob), 16));
    job->uvCorners = uv;
    std::fill(std::begin(job->threshold), std::end(job->threshold), threshold);
    job->spriteSize = Vector2f(sprite.rect.width / sprite.pixelsToUnits, sprite.rect.height / sprite.pixelsToUnits);
    job->mesh = mesh;
    job->drawMode = drawMode;
    job->cellCount = cellCount;
    job->adaptive = adaptive ? 1 : 0;
    std::copy(cells, cells + cellCount, job->cells);
    // Resizing happens before scheduling, so the job finds buffers of the final size.
    ShapeMesh(*mesh, uint32_t(vertices), uint32_t(indices));
    // From here on the job owns its block and may already have freed it. The mesh contents are not
    // ready until the fence completes.
    ScheduleJob(fence, &FillSlicedMesh, job);
    return true;
}
