// The lane body of the billboard writers, included once per lane width (no include guard): the
// including namespace defines BillboardF, BillboardI, kBillboardLanes, BillboardSplat,
// BillboardSplatBits, BillboardSqrt, BillboardTranspose4 (4 x 4 within each 128-bit half),
// BillboardLoadRuns and BillboardStoreRuns.
// Particles side by side, one lane each. Every lane operation is the correctly rounded
// single-precision one in the order the one-particle formulas give, so each lane holds the bits a
// particle-at-a-time writer would.

[[gnu::always_inline]] inline BillboardF BillboardSelect(BillboardI mask, BillboardF whenTrue, BillboardF whenFalse)
{
    return (BillboardF)((mask & (BillboardI)whenTrue) | (~mask & (BillboardI)whenFalse));
}

[[gnu::always_inline]] inline BillboardF BillboardAbs4(BillboardF a)
{
    return (BillboardF)((BillboardI)a & BillboardSplatBits(0x7FFFFFFF));
}

[[gnu::always_inline]] inline BillboardF BillboardReciprocalRoot4(BillboardF a)
{
    // Exact 1/sqrt per lane: the vector root is correctly rounded, as std::sqrt is.
    return BillboardSplat(1.0f) / BillboardSqrt(a);
}

// std::max(a, b) and std::min(a, b) lane by lane, NaN lanes included.
[[gnu::always_inline]] inline BillboardF BillboardMax4(BillboardF a, BillboardF b) { return BillboardSelect(a < b, b, a); }
[[gnu::always_inline]] inline BillboardF BillboardMin4(BillboardF a, BillboardF b) { return BillboardSelect(b < a, b, a); }

struct BillboardLanes3
{
    BillboardF x, y, z;
};

[[gnu::always_inline]] inline BillboardLanes3 BillboardSplat3(const Vector3f& v) { return {BillboardSplat(v.x), BillboardSplat(v.y), BillboardSplat(v.z)}; }
[[gnu::always_inline]] inline BillboardLanes3 operator+(const BillboardLanes3& a, const BillboardLanes3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator-(const BillboardLanes3& a, const BillboardLanes3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator-(const BillboardLanes3& a) { return {-a.x, -a.y, -a.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator*(const BillboardLanes3& a, BillboardF s) { return {a.x * s, a.y * s, a.z * s}; }
[[gnu::always_inline]] inline BillboardF BillboardDot3(const BillboardLanes3& a, const BillboardLanes3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[gnu::always_inline]] inline BillboardLanes3 BillboardCross3(const BillboardLanes3& a, const BillboardLanes3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[gnu::always_inline]] inline BillboardLanes3 BillboardSelect3(BillboardI mask, const BillboardLanes3& whenTrue, const BillboardLanes3& whenFalse)
{
    return {BillboardSelect(mask, whenTrue.x, whenFalse.x), BillboardSelect(mask, whenTrue.y, whenFalse.y), BillboardSelect(mask, whenTrue.z, whenFalse.z)};
}

// Normalised, or the fallback where the squared length is at most 1e-30.
[[gnu::always_inline]] inline BillboardLanes3 BillboardNormalizeOr4(const BillboardLanes3& v, const BillboardLanes3& fallback)
{
    const BillboardF sq = BillboardDot3(v, v);
    return BillboardSelect3(sq <= BillboardSplat(kDegenerateSquaredLength), fallback, v * BillboardReciprocalRoot4(sq));
}

[[gnu::always_inline]] inline BillboardLanes3 BillboardNormalizeOrZero4(const BillboardLanes3& v)
{
    return BillboardNormalizeOr4(v, BillboardSplat3(Vector3f(0.0f, 0.0f, 0.0f)));
}

// A matrix's upper three rows, each element in all four lanes.
struct BillboardMatrix4
{
    BillboardF m[16];

    static BillboardMatrix4 From(const Matrix4x4f& source)
    {
        BillboardMatrix4 r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = BillboardSplat(source.m_Data[i]);
        return r;
    }
};

[[gnu::always_inline]] inline BillboardLanes3 BillboardMultiplyPoint4(const BillboardMatrix4& m, const BillboardLanes3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
        m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

[[gnu::always_inline]] inline BillboardLanes3 BillboardMultiplyVector4(const BillboardMatrix4& m, const BillboardLanes3& v)
{
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z, m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

// |u - n| for the integer n nearest u, as the one-particle form gives it. At a tie both
// neighbours are half away, so the rounding direction there does not matter: below 2^23, adding
// and taking away 2^23 (with u's sign) rounds to a nearest integer exactly, and from 2^23 up (and
// for NaN and infinities) u is its own nearest integer.
[[gnu::always_inline]] inline BillboardF BillboardTurnDistance4(BillboardF u)
{
    const BillboardI signBit = BillboardSplatBits(INT32_MIN);
    const BillboardF big = (BillboardF)(((BillboardI)u & signBit) | (BillboardI)BillboardSplat(8388608.0f));
    const BillboardF rounded = (u + big) - big;
    const BillboardF whole = BillboardSelect(BillboardAbs4(u) < BillboardSplat(8388608.0f), rounded, u);
    return BillboardAbs4(u - whole);
}

[[gnu::always_inline]] inline BillboardF BillboardSine4(BillboardF t)
{
    const BillboardF t2 = t * t;
    return t *
        (BillboardSplat(6.283185f) +
            t2 * (BillboardSplat(-41.34166f) + t2 * (BillboardSplat(81.60182f) + t2 * (BillboardSplat(-76.56862f) + t2 * BillboardSplat(39.657032f)))));
}

[[gnu::always_inline]] inline void BillboardSinCos4(BillboardF theta, BillboardF& outCos, BillboardF& outSin)
{
    const BillboardF u = theta * BillboardSplat(1.0f / kBillboardTwoPi);
    const BillboardF t = BillboardSplat(0.25f) - BillboardTurnDistance4(u);
    const BillboardF u2 = u - BillboardSplat(0.25f);
    const BillboardF t2 = BillboardSplat(0.25f) - BillboardTurnDistance4(u2);
    outCos = BillboardSine4(t);
    outSin = BillboardSine4(t2);
}

struct BillboardFrame4
{
    BillboardLanes3 right, up, forward;
};

// Rotation of the corner frame by Ry(-y) Rx(-x) Rz(-z), in basis coordinates.
[[gnu::always_inline]] inline BillboardFrame4 BillboardRotateEuler4(const BillboardFrame4& basis, BillboardF rx, BillboardF ry, BillboardF rz)
{
    BillboardF cx, sx, cy, sy, cz, sz;
    BillboardSinCos4(-rx, cx, sx);
    BillboardSinCos4(-ry, cy, sy);
    BillboardSinCos4(-rz, cz, sz);
    // Columns of Rz: e_x -> (cz, sz, 0), e_y -> (-sz, cz, 0), e_z -> (0, 0, 1); then Rx, then Ry.
    auto applyXY = [&](const BillboardLanes3& v) {
        const BillboardLanes3 afterX{v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z};
        return BillboardLanes3{cy * afterX.x + sy * afterX.z, afterX.y, -sy * afterX.x + cy * afterX.z};
    };
    const BillboardF zero = BillboardSplat(0.0f);
    const BillboardF one = BillboardSplat(1.0f);
    auto toWorld = [&](const BillboardLanes3& l) { return basis.right * l.x + basis.up * l.y + basis.forward * l.z; };
    return {toWorld(applyXY({cz, sz, zero})), toWorld(applyXY({-sz, cz, zero})), toWorld(applyXY({zero, zero, one}))};
}

// The four corners of one group's particles, one lane each, and what the emitters read of them.
struct BillboardGroup
{
    BillboardLanes3 corner[4];
    BillboardLanes3 center;
    BillboardLanes3 worldVelocity;
    // Normal directions of corners 0 and 1 (2 and 3 are their negations).
    BillboardLanes3 d0, d1;
};

// Flipped or sheet UVs of a group, lane by lane: corner k of a lane takes its particle's corner
// k ^ m, in both UV sets when the second is wanted.
void FlippedSheetUVs(const WriterContext& ctx, const uint32_t (&index)[kBillboardLanes], bool wantSecond, BillboardF (&u)[4], BillboardF (&v)[4],
    BillboardF (&u2)[4], BillboardF (&v2)[4])
{
    for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
    {
        const uint32_t particle = index[lane];
        const int m = FlipCornerMask(ctx, particle);
        CornerUVs first, second;
        if (ctx.sheet)
            SheetUVs(*ctx.data, ctx.sprites, ctx.scratch->frames != nullptr ? ctx.scratch->frames[particle] : 0.0f, wantSecond, first, second);
        else
        {
            PlainCornerUVs(first);
            PlainCornerUVs(second);
        }
        for (int k = 0; k < 4; ++k)
        {
            u[k][lane] = first.uv[k ^ m][0];
            v[k][lane] = first.uv[k ^ m][1];
            if (wantSecond)
            {
                u2[k][lane] = second.uv[k ^ m][0];
                v2[k][lane] = second.uv[k ^ m][1];
            }
        }
    }
}

// Four rows of one 16-byte column of the group's vertices, stored as each particle's run.
[[gnu::always_inline]] inline void BillboardStoreColumn(
    uint8_t* out, size_t particleBytes, size_t column, BillboardF r0, BillboardF r1, BillboardF r2, BillboardF r3, bool fullGroup)
{
    BillboardF runs[4];
    BillboardTranspose4(r0, r1, r2, r3, runs);
    BillboardStoreRuns(out + column * 16, particleBytes, runs[0], runs[1], runs[2], runs[3], fullGroup);
}

// The default layout for a whole group: the 36 values of a particle's four vertices are built as
// rows over the particles and turned into each particle's 144 bytes by 4 × 4 transposes.
[[gnu::always_inline]] inline void EmitGroupDefault(const BillboardGroup& group, BillboardF colorBits, const BillboardF (&u)[4], const BillboardF (&v)[4],
    const BillboardLanes3& base, BillboardF bend, uint8_t* out, bool fullGroup)
{
    constexpr size_t kParticleBytes = 4 * sizeof(DefaultLayoutVertex);
    const BillboardLanes3 bend0 = group.d0 * bend;
    const BillboardLanes3 bend1 = group.d1 * bend;
    const BillboardLanes3 n0 = base + bend0, n1 = base + bend1, n2 = base - bend0, n3 = base - bend1;
    const BillboardLanes3 *p = group.corner;
    // Vertex k holds x y z, nx ny nz, colour, u v: values 9k .. 9k + 8 of the particle's 36.
    BillboardStoreColumn(out, kParticleBytes, 0, p[0].x, p[0].y, p[0].z, n0.x, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 1, n0.y, n0.z, colorBits, u[0], fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 2, v[0], p[1].x, p[1].y, p[1].z, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 3, n1.x, n1.y, n1.z, colorBits, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 4, u[1], v[1], p[2].x, p[2].y, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 5, p[2].z, n2.x, n2.y, n2.z, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 6, colorBits, u[2], v[2], p[3].x, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 7, p[3].y, p[3].z, n3.x, n3.y, fullGroup);
    BillboardStoreColumn(out, kParticleBytes, 8, n3.z, colorBits, u[3], v[3], fullGroup);
}

// Custom layouts: every value a vertex can hold is a row of the source table (the per-vertex
// values, then the stream row's values of the group's particles); the layout's program names the
// row of each of a particle's 4 × F values, so a particle's bytes are F transposes of four rows.
[[gnu::always_inline]] inline void EmitGroupCustom(const BillboardCustomLayout& layout, const WriterContext& ctx, const BillboardGroup& group,
    const uint32_t (&index)[kBillboardLanes], BillboardF colorBits, bool flippedOrSheet, const BillboardLanes3& base, BillboardF bend, BillboardF* src,
    uint8_t* out, bool fullGroup)
{
    for (int k = 0; k < 4; ++k)
    {
        src[kBillboardSourceCorner + 3 * k] = group.corner[k].x;
        src[kBillboardSourceCorner + 3 * k + 1] = group.corner[k].y;
        src[kBillboardSourceCorner + 3 * k + 2] = group.corner[k].z;
    }
    if (layout.hasNormal)
    {
        const BillboardLanes3 dirs[4] = {group.d0, group.d1, -group.d0, -group.d1};
        for (int k = 0; k < 4; ++k)
        {
            const BillboardLanes3 n = base + dirs[k] * bend;
            src[kBillboardSourceNormal + 3 * k] = n.x;
            src[kBillboardSourceNormal + 3 * k + 1] = n.y;
            src[kBillboardSourceNormal + 3 * k + 2] = n.z;
        }
    }
    if (layout.hasTangent)
    {
        // Every vertex of the quad has the same tangent.
        const BillboardLanes3 t = BillboardNormalizeOrZero4(group.corner[1] - group.corner[0]);
        src[kBillboardSourceTangent] = t.x;
        src[kBillboardSourceTangent + 1] = t.y;
        src[kBillboardSourceTangent + 2] = t.z;
    }
    src[kBillboardSourceColor] = colorBits;
    if (flippedOrSheet && layout.hasUV)
    {
        BillboardF u[4], v[4], u2[4], v2[4];
        FlippedSheetUVs(ctx, index, true, u, v, u2, v2);
        for (int k = 0; k < 4; ++k)
        {
            src[kBillboardSourceUV0 + 2 * k] = u[k];
            src[kBillboardSourceUV0 + 2 * k + 1] = v[k];
            src[kBillboardSourceUV1 + 2 * k] = u2[k];
            src[kBillboardSourceUV1 + 2 * k + 1] = v2[k];
        }
    }
    src[kBillboardSourceCenter] = group.center.x;
    src[kBillboardSourceCenter + 1] = group.center.y;
    src[kBillboardSourceCenter + 2] = group.center.z;
    src[kBillboardSourceVelocity] = group.worldVelocity.x;
    src[kBillboardSourceVelocity + 1] = group.worldVelocity.y;
    src[kBillboardSourceVelocity + 2] = group.worldVelocity.z;
    if (layout.hasSpeed)
        src[kBillboardSourceSpeed] = BillboardSqrt(BillboardDot3(group.worldVelocity, group.worldVelocity));
    const uint8_t* rows = ctx.rows;
    const uint32_t rowSize = ctx.rowSize;
    for (uint32_t chunk = 0; chunk < layout.rowChunks; ++chunk)
    {
        BillboardF runs[4];
        BillboardLoadRuns(rows + chunk * 16, rowSize, index, runs);
        BillboardTranspose4(runs[0], runs[1], runs[2], runs[3], *reinterpret_cast<BillboardF(*)[4]>(src + kBillboardSourceRow + 4 * chunk));
    }
    const size_t particleBytes = size_t(layout.floatsPerVertex) * 16;
    const uint16_t* program = layout.program;
    for (uint32_t column = 0; column < layout.floatsPerVertex; ++column, program += 4)
        BillboardStoreColumn(out, particleBytes, column, src[program[0]], src[program[1]], src[program[2]], src[program[3]], fullGroup);
}

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
[[gnu::always_inline]] inline void WriteBillboardsBody(const WriterContext& ctx, uint8_t* out)
{
    const ParticleRenderData& data = *ctx.data;
    const ParticleRenderSettings& settings = *ctx.settings;
    const ParticleBuffer& buffer = *ctx.buffer;
    const ParticleRenderScratch& scratch = *ctx.scratch;
    const uint32_t count = static_cast<uint32_t>(buffer.GetParticleCount());
    const uint32_t c4 = (count + 3u) & ~3u;
    const bool custom = ctx.custom;
    const Matrix4x4f& M = data.systemMatrix;
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    // Camera frame of the stretched writer: view axes normalised by their mean length.
    Vector3f viewRow[3];
    for (int r = 0; r < 3; ++r)
        viewRow[r] = Vector3f(data.worldToCamera.Get(r, 0), data.worldToCamera.Get(r, 1), data.worldToCamera.Get(r, 2));
    const float meanSq = (SqrMagnitude(viewRow[0]) + SqrMagnitude(viewRow[1]) + SqrMagnitude(viewRow[2])) / 3.0f;
    const float viewScale = meanSq > 0.0f ? 1.0f / std::sqrt(meanSq) : 1.0f;
    const Vector3f cameraVelocityView =
        Vector3f(Dot(viewRow[0], data.cameraVelocity), Dot(viewRow[1], data.cameraVelocity), Dot(viewRow[2], data.cameraVelocity)) * viewScale *
        (settings.m_CameraVelocityScale * data.renderScale.x);
    const float lengthScale = settings.m_LengthScale * data.renderScale.x;
    const BillboardFrame4 basis{BillboardSplat3(ctx.basis.right), BillboardSplat3(ctx.basis.up), BillboardSplat3(ctx.basis.forward)};
    const BillboardLanes3 cameraBack = BillboardSplat3(ctx.cameraBack);
    const BillboardF zero = BillboardSplat(0.0f);
    const float* positionX = buffer.position.x.data();
    const float* positionY = buffer.position.y.data();
    const float* positionZ = buffer.position.z.data();
    const float* velocityX = buffer.velocity.x.data();
    const float* velocityY = buffer.velocity.y.data();
    const float* velocityZ = buffer.velocity.z.data();
    const float* moduleVelocityX = buffer.moduleVelocity.x.data();
    const float* moduleVelocityY = buffer.moduleVelocity.y.data();
    const float* moduleVelocityZ = buffer.moduleVelocity.z.data();
    const float* speedModifier = buffer.usesSpeedModifier ? buffer.speedModifier.data() : nullptr;
    const float* sizeXs = sizes.x.data();
    const bool uses3DSize = buffer.uses3DSize;
    const float* sizeYs = uses3DSize ? sizes.y.data() : sizeXs;
    const float* rotationZ = buffer.rotation.z.data();
    const float* rotationX = Rotation3D ? buffer.rotation.x.data() : nullptr;
    const float* rotationY = Rotation3D ? buffer.rotation.y.data() : nullptr;
    const float* lifePercent = buffer.lifePercent.data();
    const uint32_t* colorSource = scratch.colors != nullptr ? scratch.colors : buffer.color.data();
    const bool flippedOrSheet = ctx.flip || ctx.sheet;
    const BillboardF plainU[4] = {BillboardSplat(0.0f), BillboardSplat(1.0f), BillboardSplat(1.0f), BillboardSplat(0.0f)};
    const BillboardF plainV[4] = {BillboardSplat(1.0f), BillboardSplat(1.0f), BillboardSplat(0.0f), BillboardSplat(0.0f)};
    const BillboardLanes3 baseNormal = BillboardSplat3(data.baseNormal);
    const BillboardF bend = BillboardSplat(data.normalBend);
    // Everything the loop reads of the settings, held in locals: the vertex stores could alias
    // them otherwise and force a reload per group.
    const BillboardMatrix4 system = BillboardMatrix4::From(M);
    const BillboardMatrix4 worldToCamera = BillboardMatrix4::From(data.worldToCamera);
    const BillboardF depthA = BillboardSplat(data.depthPlane.x), depthB = BillboardSplat(data.depthPlane.y), depthC = BillboardSplat(data.depthPlane.z),
                      depthD = BillboardSplat(data.depthPlane.w);
    const BillboardF minSlope = BillboardSplat(data.minSlope), minOffset = BillboardSplat(data.minOffset), maxSlope = BillboardSplat(data.maxSlope),
                      maxOffset = BillboardSplat(data.maxOffset);
    const BillboardF shadowBias = BillboardSplat(ctx.shadowBias), roll = BillboardSplat(ctx.roll);
    const BillboardLanes3 pivot = BillboardSplat3(settings.m_Pivot);
    const BillboardLanes3 referenceRight = BillboardSplat3(data.referenceRight), referenceUp = BillboardSplat3(data.referenceUp);
    const BillboardLanes3 planeNormal = BillboardSplat3(
        NormalizeOrZero(Family == kBillboardPlaneHorizontal ? Cross(data.referenceUp, data.referenceRight) : Cross(data.referenceRight, data.referenceUp)));
    const BillboardLanes3 cameraPosition = BillboardSplat3(ctx.cameraPosition), cameraUp = BillboardSplat3(ctx.cameraUp);
    const BillboardF velocityScale = BillboardSplat(settings.m_VelocityScale);
    const bool sprites = ctx.sprites.count != 0;
    const ParticleSortEntry* sortEntries = scratch.sortEntries;
    // Custom layouts: the source rows that stay the same from group to group are set once.
    const BillboardCustomLayout* layout = ctx.layout;
    BillboardF customSource[kBillboardSourceCount];
    if (custom)
    {
        for (BillboardF& row : customSource)
            row = zero;
        customSource[kBillboardSourceTangent + 3] = BillboardSplat(-1.0f);
        for (int k = 0; k < 4; ++k)
        {
            customSource[kBillboardSourceCornerIndex + k] = BillboardSplat(static_cast<float>(k));
            customSource[kBillboardSourceUV0 + 2 * k] = customSource[kBillboardSourceUV1 + 2 * k] = plainU[k];
            customSource[kBillboardSourceUV0 + 2 * k + 1] = customSource[kBillboardSourceUV1 + 2 * k + 1] = plainV[k];
        }
    }
    const size_t groupBytes = kBillboardLanes * (custom ? size_t(layout->floatsPerVertex) * 16 : 4 * sizeof(DefaultLayoutVertex));
    BillboardI laneNumbers;
    for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
        laneNumbers[lane] = static_cast<int32_t>(lane);
    // One group's corners and what the emitters read of them, for the particles from start on.
    auto layOutGroup = [&](uint32_t start, BillboardGroup& group, uint32_t(&index)[kBillboardLanes]) __attribute__((always_inline)) {
        // Filler slots past the count repeat the last particle (so do the padded sort entries).
        const bool consecutive = sortEntries == nullptr && start + kBillboardLanes <= count;
        if (consecutive)
        {
            const BillboardI slots = BillboardSplatBits(static_cast<int32_t>(start)) + laneNumbers;
            std::memcpy(index, &slots, sizeof(index));
        }
        else
            for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
            {
                const uint32_t slot = std::min(start + lane, count - 1);
                index[lane] = sortEntries != nullptr ? sortEntries[slot].index : slot;
            }
        auto gather = [&](const float* channel) {
            BillboardF lanes;
            if (consecutive)
                std::memcpy(&lanes, channel + start, sizeof(lanes));
            else
                for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
                    lanes[lane] = channel[index[lane]];
            return lanes;
        };
        auto gatherBits = [&](const uint32_t* channel) {
            BillboardI lanes;
            std::memcpy(&lanes, channel + start, sizeof(lanes));
            return lanes;
        };
        const BillboardLanes3 p{gather(positionX), gather(positionY), gather(positionZ)};
        const BillboardF modifier = speedModifier != nullptr ? gather(speedModifier) : BillboardSplat(1.0f);
        const BillboardLanes3 v = BillboardLanes3{gather(velocityX) + gather(moduleVelocityX), gather(velocityY) + gather(moduleVelocityY),
                                      gather(velocityZ) + gather(moduleVelocityZ)} *
            modifier;
        BillboardF sizeX = gather(sizeXs);
        BillboardF sizeY = uses3DSize ? gather(sizeYs) : sizeX;
        group.center = BillboardMultiplyPoint4(system, p) + cameraBack * (shadowBias * sizeX);
        group.worldVelocity = BillboardMultiplyVector4(system, v);
        const BillboardLanes3& c = group.center;
        // Size clamp against the screen-size limits at the particle's depth.
        const BillboardF t = depthA * p.x + depthB * p.y + depthC * p.z + depthD;
        const BillboardF lo = t * minSlope + minOffset;
        const BillboardF hi = t * maxSlope + maxOffset;
        // max(x, x) is x, NaN included.
        const BillboardF s = BillboardMax4(uses3DSize ? BillboardMax4(sizeX, sizeY) : sizeX, BillboardSplat(0.000001f));
        BillboardF half = BillboardSelect(lo >= zero, BillboardMax4(s, lo) * BillboardSplat(0.5f), zero);
        half = BillboardSelect(hi >= zero, BillboardMin4(half, hi * BillboardSplat(0.5f)), half);
        const BillboardF k = half / s;
        const BillboardI expired = gather(lifePercent) >= BillboardSplat(100.0f);
        BillboardF hx = BillboardSelect(expired, zero, sizeX * k);
        BillboardF hy = BillboardSelect(expired, zero, sizeY * k);
        BillboardF spritePivotX = zero, spritePivotY = zero;
        if (sprites)
        {
            BillboardF width, height;
            for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
            {
                const float frame = scratch.frames != nullptr ? scratch.frames[index[lane]] : 0.0f;
                const UVSpriteRect& sprite = SpriteAt(ctx.sprites, SheetFrameFloor(frame * data.sheetFrameCount));
                width[lane] = sprite.relativeWidth;
                height[lane] = sprite.relativeHeight;
                spritePivotX[lane] = sprite.pivotOffsetX;
                spritePivotY[lane] = sprite.pivotOffsetY;
            }
            sizeX = sizeX * width;
            sizeY = sizeY * height;
            hx = hx * width;
            hy = hy * height;
        }
        BillboardLanes3 offset{zero, zero, zero};
        if constexpr (Pivot)
        {
            offset = BillboardLanes3{pivot.x * sizeX, pivot.y * sizeY, pivot.z * sizeX};
            if (sprites)
                offset = offset + BillboardLanes3{spritePivotX * sizeX, spritePivotY * sizeY, zero};
        }
        const BillboardF theta = gather(rotationZ) + roll;
        if constexpr (Family == kBillboardStretched)
        {
            const BillboardLanes3 row0 = BillboardSplat3(viewRow[0]), row1 = BillboardSplat3(viewRow[1]), row2 = BillboardSplat3(viewRow[2]);
            const BillboardF scale = BillboardSplat(viewScale);
            auto toView = [&](const BillboardLanes3& w) { return BillboardLanes3{BillboardDot3(row0, w), BillboardDot3(row1, w), BillboardDot3(row2, w)} * scale; };
            // Back from camera space (orthonormal after the scale): the transpose.
            auto toWorld = [&](const BillboardLanes3& q) { return (row0 * q.x + row1 * q.y + row2 * q.z) * scale; };
            const BillboardLanes3 vc = toView(group.worldVelocity) - BillboardSplat3(cameraVelocityView);
            const BillboardF vcSq = BillboardDot3(vc, vc);
            // The estimate's correction factor is kept so lengths match the reference to within
            // 0.2 %; 1/sqrt here is exact.
            const BillboardF lengthTerm =
                BillboardSelect(vcSq <= BillboardSplat(kDegenerateSquaredLength), zero, BillboardSplat(lengthScale) * sizeY * BillboardReciprocalRoot4(vcSq) * BillboardSplat(1.0019569f));
            const BillboardLanes3 stretch = vc * velocityScale + vc * lengthTerm;
            const BillboardLanes3 head = BillboardMultiplyPoint4(worldToCamera, c);
            const BillboardLanes3 tail = head - stretch;
            const BillboardLanes3 crossHT = BillboardCross3(tail, head);
            const BillboardLanes3 widthDir = BillboardNormalizeOrZero4(BillboardLanes3{crossHT.x, crossHT.y, zero});
            const BillboardLanes3 w = toWorld(widthDir * hx);
            const BillboardLanes3 stretchWorld = toWorld(stretch);
            BillboardLanes3 pivotWorld{zero, zero, zero};
            if constexpr (Pivot)
                pivotWorld = toWorld(widthDir) * offset.x + BillboardNormalizeOrZero4(stretchWorld) * offset.y + cameraBack * offset.z;
            group.corner[0] = c + w + pivotWorld;
            group.corner[1] = c - stretchWorld + w + pivotWorld;
            group.corner[2] = c - stretchWorld - w + pivotWorld;
            group.corner[3] = c - w + pivotWorld;
            group.d0 = BillboardNormalizeOrZero4(w);
            group.d1 = group.d0;
        }
        else if constexpr (Family == kBillboardPlaneHorizontal || Family == kBillboardPlaneVertical)
        {
            BillboardF cp, sp;
            BillboardSinCos4(theta + BillboardSplat(0.78539816339744830962f), cp, sp);
            const BillboardLanes3& R = referenceRight;
            const BillboardLanes3& U = referenceUp;
            const BillboardLanes3 A = R * (hx * cp) + U * (hy * sp);
            const BillboardLanes3 B = R * (-hx * sp) + U * (hy * cp);
            BillboardLanes3 pivotWorld{zero, zero, zero};
            if constexpr (Pivot)
            {
                // The offset turns with the negated angle in the plane; the third component
                // leaves the plane (horizontal: along U × R, vertical: along R × U).
                BillboardF ct, st;
                BillboardSinCos4(-theta, ct, st);
                pivotWorld = R * (offset.x * ct + offset.y * st) + U * (offset.y * ct - offset.x * st) + planeNormal * offset.z;
            }
            group.corner[0] = c + A + pivotWorld;
            group.corner[1] = c + B + pivotWorld;
            group.corner[2] = c - A + pivotWorld;
            group.corner[3] = c - B + pivotWorld;
            group.d0 = BillboardNormalizeOrZero4(group.corner[0] - c);
            group.d1 = BillboardNormalizeOrZero4(group.corner[1] - c);
        }
        else
        {
            BillboardFrame4 frame = basis;
            if constexpr (Family == kBillboardFacing)
            {
                const BillboardLanes3 dir = BillboardNormalizeOr4(c - cameraPosition, basis.forward);
                const BillboardLanes3 right = BillboardNormalizeOr4(BillboardCross3(cameraUp, dir), basis.right);
                frame = {right, BillboardCross3(dir, right), dir};
            }
            else if constexpr (Family == kBillboardVelocity)
            {
                const BillboardF vSq = BillboardDot3(v, v);
                const BillboardI still = vSq <= BillboardSplat(kDegenerateSquaredLength);
                const BillboardLanes3 vhat = BillboardSelect3(still, BillboardLanes3{zero, zero, zero}, v * BillboardReciprocalRoot4(vSq));
                const BillboardLanes3 w = BillboardSelect3(still, basis.forward, BillboardMultiplyVector4(system, vhat));
                const BillboardLanes3 right = BillboardNormalizeOr4(BillboardMultiplyVector4(system, BillboardLanes3{-vhat.y, vhat.x, zero}), basis.right);
                frame = {right, BillboardCross3(w, right), w};
            }
            BillboardLanes3 right, up, forward;
            if constexpr (Rotation3D)
            {
                const BillboardFrame4 turned = BillboardRotateEuler4(frame, gather(rotationX), gather(rotationY), theta);
                right = turned.right;
                up = turned.up;
                forward = turned.forward;
            }
            else
            {
                BillboardF ct, st;
                BillboardSinCos4(theta, ct, st);
                right = frame.right * ct - frame.up * st;
                up = frame.up * ct + frame.right * st;
                forward = frame.forward;
            }
            const BillboardLanes3 depth = forward * offset.z;
            group.corner[0] = c + right * (offset.x - hx) + up * (offset.y + hy) + depth;
            group.corner[1] = c + right * (offset.x + hx) + up * (offset.y + hy) + depth;
            group.corner[2] = c + right * (offset.x + hx) + up * (offset.y - hy) + depth;
            group.corner[3] = c + right * (offset.x - hx) + up * (offset.y - hy) + depth;
            group.d0 = BillboardNormalizeOrZero4(group.corner[0] - c);
            group.d1 = BillboardNormalizeOrZero4(group.corner[1] - c);
        }
        BillboardI colorLanes;
        if (consecutive)
            colorLanes = gatherBits(colorSource);
        else
            for (uint32_t lane = 0; lane < kBillboardLanes; ++lane)
                colorLanes[lane] = static_cast<int32_t>(colorSource[index[lane]]);
        return (BillboardF)colorLanes;
    };
    auto emitGroup = [&](const BillboardGroup& group, const uint32_t(&index)[kBillboardLanes], BillboardF colorBits, bool fullGroup)
                         __attribute__((always_inline)) {
        if (custom)
            EmitGroupCustom(*layout, ctx, group, index, colorBits, flippedOrSheet, baseNormal, bend, customSource, out, fullGroup);
        else
        {
            BillboardF u[4], v[4];
            if (flippedOrSheet)
            {
                BillboardF unusedU[4], unusedV[4];
                FlippedSheetUVs(ctx, index, false, u, v, unusedU, unusedV);
            }
            else
                for (int corner = 0; corner < 4; ++corner)
                {
                    u[corner] = plainU[corner];
                    v[corner] = plainV[corner];
                }
            EmitGroupDefault(group, colorBits, u, v, baseNormal, bend, out, fullGroup);
        }
    };
    // Past the rounded count nothing is stored.
    if constexpr (Family == kBillboardStretched)
    {
        // Its longer live state would spill across a block: one group at a time.
        for (uint32_t start = 0; start < c4; start += kBillboardLanes, out += groupBytes)
        {
            BillboardGroup group;
            uint32_t index[kBillboardLanes];
            const BillboardF colorBits = layOutGroup(start, group, index);
            emitGroup(group, index, colorBits, start + kBillboardLanes <= c4);
        }
    }
    else
    {
        // A block of groups is laid out first and emitted after: the corner arithmetic (long root
        // and division chains) of one group then overlaps the next group's instead of waiting
        // behind the stores.
        constexpr uint32_t kBlockGroups = 8;
        BillboardGroup blockGroups[kBlockGroups];
        BillboardF blockColors[kBlockGroups];
        uint32_t blockIndex[kBlockGroups][kBillboardLanes];
        for (uint32_t blockStart = 0; blockStart < c4; blockStart += kBlockGroups * kBillboardLanes)
        {
            const uint32_t groups = std::min(kBlockGroups, (c4 - blockStart + kBillboardLanes - 1) / kBillboardLanes);
            for (uint32_t g = 0; g < groups; ++g)
                blockColors[g] = layOutGroup(blockStart + g * kBillboardLanes, blockGroups[g], blockIndex[g]);
            for (uint32_t g = 0; g < groups; ++g, out += groupBytes)
                emitGroup(blockGroups[g], blockIndex[g], blockColors[g], blockStart + (g + 1) * kBillboardLanes <= c4);
        }
    }
}
