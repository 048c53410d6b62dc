/*
 * Gathers particles into clusters by changing their velocities and leaving their positions to the
 * particle system. A pass copies the live particles out, takes a snapshot of their positions, adds
 * a velocity kick to those that have company, and writes the whole set back. The grid route tests
 * each particle against the cells until one contains it, while the pair route compares each
 * particle with all others. Update sizes the shared buffers before a pass, and the cells have to
 * exist before their index buffers can be made. Start must have fetched the system first.
 */
#include "Game/EffectScripts/ParticleCohesion.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {

using Managed::OrvanEngine::Vector3;

// The velocity change toward a target: the pull, less a push that is strongest at the target and gone at
// `reach` (squared distance over reach). A particle already at its target has no direction and gets nothing, which
// also keeps a zero reach (coincident particles at neighbour radius 0, a grid of size 0) from giving 0 / 0.
Vector3 Kick(Vector3 target, Vector3 position, float attract, float separate, float reach) {
    const Vector3 d = target - position;
    const float d2 = d.get_squaredLength();
    const Vector3 u = Vector3::Normalize(d);
    if (u.x == 0.0f && u.y == 0.0f && u.z == 0.0f) return u;
    // With attract 0.5, separate 0.25 and reach 0.25, a particle 0.25 away has d2 / reach = 0.25
    // and gains 0.5 - 0.25 * 0.75 = 0.3125 toward the target. Past the reach the bracket turns
    // negative, so the second term then adds to the pull.
    return u * attract - u * (separate * (1.0f - d2 / reach));
}

}  // namespace

// The interval is not set here; at zero, a pass runs in every Update that gets past the visibility
// test.
void ParticleCohesion::ctor() {
    neighbourRadius = 0.5f;
    attraction = 0.5f;
    separation = 0.25f;
    useGrid = true;
    targetCellCentre = true;
    gridSize = 8.0f;
    gridResolution = 5;
    MonoBehaviour::ctor();
}

void ParticleCohesion::Start() {
    particleSystem = GetComponent<ParticleSystem>();
    mainModule = particleSystem->get_main();
}

// A negative resolution makes no cells rather than raising on a negative array size.
int32_t ParticleCohesion::CellCount() const {
    // The default resolution of 5 gives 125 cells.
    const int32_t n = gridResolution > 0 ? gridResolution : 0;
    return n * n * n;
}

Vector3 ParticleCohesion::CellCentre(Vector3 origin, int32_t i, int32_t j, int32_t k) const {
    const float c = gridSize / static_cast<float>(gridResolution);
    // Centres the grid on the origin. Size 8 at resolution 5 gives an edge of 1.6 and an offset of
    // 0.8 - 4 = -3.2, so the centres along an axis are -3.2, -1.6, 0, 1.6 and 3.2.
    const float offset = c * 0.5f - gridSize * 0.5f;
    return origin + Vector3{offset + c * static_cast<float>(i), offset + c * static_cast<float>(j), offset + c * static_cast<float>(k)};
}

// The grid stays where the object was when it was built; cell (i, j, k) has index (i n + j) n + k.
void ParticleCohesion::BuildGrid() {
    const int32_t n = gridResolution > 0 ? gridResolution : 0;
    cells = Managed::System::Array<GridCell>::New(CellCount());
    const Vector3 p = get_transform()->get_position();
    // With n at 0 this division has no finite result, but the loops that use it do not run.
    const float c = gridSize / static_cast<float>(n);
    int32_t index = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) {
                GridCell& cell = (*cells)[index];
                cell.count = 0;
                cell.bounds.ctor(CellCentre(p, i, j, k), Vector3{c, c, c});
                // On the first build from Update there are no particle buffers yet, and Update
                // adds the index arrays right after. On a later build the particle buffers may
                // already be large enough, so the arrays have to be made here.
                if (particles) cell.indices = Managed::System::Array<int32_t>::New(particles->Length());
                ++index;
            }
}

void ParticleCohesion::Update() {
    // Hidden time is not added to the timer, so a system coming back into view gets no oversized
    // kick.
    if (!updateWhenHidden && !isVisible) return;
    if (useGrid && (!cells || cells->Length() < CellCount())) BuildGrid();
    const int32_t max = mainModule.get_maxParticles();
    // The buffers grow when the particle limit rises and are not shrunk when it falls.
    if (!particles || particles->Length() < max) {
        particles = Managed::System::Array<ParticleSystem::Particle>::New(max);
        positions = Managed::System::Array<Vector3>::New(max);
        // All particles may crowd into one cell, so each cell has room for the full limit: 125
        // cells at a limit of 1000 hold 125,000 indices.
        if (useGrid)
            for (int32_t i = 0; i < cells->Length(); ++i) (*cells)[i].indices = Managed::System::Array<int32_t>::New(max);
    }
    timer += Managed::OrvanEngine::Time::get_deltaTime();
    if (timer < interval) return;
    // The kick scales with the time really elapsed, including what ran past the interval. That is
    // why the timer restarts at zero instead of keeping a remainder.
    const float elapsed = timer;
    timer = 0.0f;
    particleSystem->GetParticles(particles);
    const int32_t n = particleSystem->get_particleCount();
    // Targets and distances are read from this compact copy.
    for (int32_t i = 0; i < n; ++i) (*positions)[i] = (*particles)[i].m_Position;
    const float attract = elapsed * attraction;
    const float separate = elapsed * separation;
    if (useGrid) PullByGrid(n, attract, separate);
    else PullByPairs(n, attract, separate);
    // The kicks so far exist only in the copied array; without this call the system would not see
    // them.
    particleSystem->SetParticles(particles, n);
}

void ParticleCohesion::PullByGrid(int32_t n, float attract, float separate) {
    const int32_t cellCount = cells->Length();
    GridCell* grid = cells->Data();
    const Vector3* at = positions->Data();
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < cellCount; ++c) {
            // Neighbouring boxes share faces, and the break gives a particle on one to the first
            // cell that matches. A particle outside the grid joins no cell and gets no kick.
            if (!grid[c].bounds.Contains(at[i])) continue;
            (*grid[c].indices)[grid[c].count++] = i;
            break;
        }
    // The divisor is the cell edge itself, not its square.
    const float edge = gridSize / static_cast<float>(gridResolution);
    for (int32_t c = 0; c < cellCount; ++c) {
        GridCell& cell = grid[c];
        // A lone particle is left alone, even when the target is the cell centre.
        if (cell.count >= 2) {
            const int32_t* members = cell.indices->Data();
            Vector3 sum{0.0f, 0.0f, 0.0f};
            if (!targetCellCentre)
                for (int32_t m = 0; m < cell.count; ++m) sum = sum + at[members[m]];
            for (int32_t m = 0; m < cell.count; ++m) {
                const int32_t r = members[m];
                const Vector3 target = targetCellCentre ? cell.bounds.get_center() : sum / static_cast<float>(cell.count);
                ParticleSystem::Particle& particle = (*particles)[r];
                particle.m_Velocity = particle.m_Velocity + Kick(target, at[r], attract, separate, edge);
            }
        }
        // Empties the cell for the next pass, which appends from count onward.
        cell.count = 0;
    }
}

void ParticleCohesion::PullByPairs(int32_t n, float attract, float separate) {
    // The squared radius is both the neighbour test and the reach of the push. The centroid of a
    // neighbourhood is never farther away than the radius, so here the push does not turn into a
    // pull.
    const float r2 = neighbourRadius * neighbourRadius;
    const Vector3* at = positions->Data();
    for (int32_t j = 0; j < n; ++j) {
        // The particle counts toward its own centroid: one neighbour 0.4 away puts the target at
        // 0.2.
        Vector3 sum = at[j];
        int32_t k = 1;
        for (int32_t l = 0; l < n; ++l) {
            // The limit is inclusive, so particles at the same spot are neighbours even at radius
            // 0.
            if (l == j || (at[l] - at[j]).get_squaredLength() > r2) continue;
            sum = sum + at[l];
            ++k;
        }
        if (k <= 1) continue;
        ParticleSystem::Particle& particle = (*particles)[j];
        particle.m_Velocity = particle.m_Velocity + Kick(sum / static_cast<float>(k), at[j], attract, separate, r2);
    }
}

void ParticleCohesion::OnDrawGizmos() {
    using Managed::OrvanEngine::Gizmos;
    // Drawn around the current position, so once the object has moved the boxes no longer show
    // where the built grid lies.
    const Vector3 p = get_transform()->get_position();
    Gizmos::set_color(Managed::OrvanEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    Gizmos::DrawWireCube(p, Vector3{gridSize, gridSize, gridSize});
    Gizmos::set_color(Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    const int32_t n = gridResolution > 0 ? gridResolution : 0;
    const float c = gridSize / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) Gizmos::DrawWireCube(CellCentre(p, i, j, k), Vector3{c, c, c});
}

ZORBEL_NESTED_STRUCT_BEGIN(ParticleCohesion::GridCell, ParticleCohesion, "GridCell", GameImage)
    ZORBEL_FIELD(bounds, zorbel::kPublic)
    ZORBEL_FIELD(indices, zorbel::kPublic)
    ZORBEL_FIELD(count, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleCohesion, "", "ParticleCohesion", GameImage)
    ZORBEL_NESTED(GridCell)
    ZORBEL_FIELD(neighbourRadius, zorbel::kPublic)
    ZORBEL_FIELD(attraction, zorbel::kPublic)
    ZORBEL_FIELD(separation, zorbel::kPublic)
    ZORBEL_FIELD(useGrid, zorbel::kPublic)
    ZORBEL_FIELD(targetCellCentre, zorbel::kPublic)
    ZORBEL_FIELD(gridSize, zorbel::kPublic)
    ZORBEL_FIELD(gridResolution, zorbel::kPublic)
    ZORBEL_FIELD(cells, zorbel::kPrivate)
    ZORBEL_FIELD(particleSystem, zorbel::kPrivate)
    ZORBEL_FIELD(particles, zorbel::kPrivate)
    ZORBEL_FIELD(positions, zorbel::kPrivate)
    ZORBEL_FIELD(mainModule, zorbel::kPrivate)
    ZORBEL_FIELD(interval, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPrivate)
    ZORBEL_FIELD(updateWhenHidden, zorbel::kPublic)
    ZORBEL_FIELD(isVisible, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnBecameVisible, zorbel::kPrivate)
    ZORBEL_METHOD(OnBecameInvisible, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(BuildGrid, zorbel::kPublic)
    ZORBEL_METHOD(OnDrawGizmos, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleCohesion(zorbel::ImageBuilder& b) {
    b.Add<ParticleCohesion>();
}

}  // namespace Game
