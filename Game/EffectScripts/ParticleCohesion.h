// Makes the particles of the system on its object cluster: at an interval each particle is pulled toward a target
// (the centroid of its neighbours, or its grid cell's centre or centroid) and pushed back out near it. Neighbours
// come from testing every pair or from a cubic grid of cells around where the object was when the grid was built.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Game {

using zorbel::Ref;

class ParticleCohesion final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleCohesion, Managed::OrvanEngine::MonoBehaviour)
    using ParticleSystem = Managed::OrvanEngine::ParticleSystem;
    using Vector3 = Managed::OrvanEngine::Vector3;
    // One cell of the grid: its box, the particles found in it this pass, and how many.
    struct GridCell {
        ZORBEL_STRUCT(GridCell)
        Managed::OrvanEngine::Bounds bounds;
        Ref<Managed::System::Array<int32_t>> indices;
        int32_t count;
    };
    float neighbourRadius;
    float attraction;
    float separation;
    bool useGrid;
    bool targetCellCentre;
    float gridSize;
    int32_t gridResolution;
    Ref<Managed::System::Array<GridCell>> cells;
    Ref<ParticleSystem> particleSystem;
    Ref<Managed::System::Array<ParticleSystem::Particle>> particles;
    Ref<Managed::System::Array<Vector3>> positions;
    ParticleSystem::MainModule mainModule;
    float interval;
    float timer;
    bool updateWhenHidden;
    bool isVisible;

    void ctor();
    void Start();
    void OnBecameVisible() { isVisible = true; }
    void OnBecameInvisible() { isVisible = false; }
    void Update();
    void BuildGrid();
    void OnDrawGizmos();

private:
    int32_t CellCount() const;
    // The centre of cell (i, j, k) of a grid around origin.
    Vector3 CellCentre(Vector3 origin, int32_t i, int32_t j, int32_t k) const;
    void PullByGrid(int32_t n, float attract, float separate);
    void PullByPairs(int32_t n, float attract, float separate);
};

void RegisterParticleCohesion(zorbel::ImageBuilder& b);

}  // namespace Game
