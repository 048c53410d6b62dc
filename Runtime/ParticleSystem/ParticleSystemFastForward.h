#pragma once
// The procedural fast-forward of a long Simulate: while an update runs with the procedural flag,
// each step's emission is only recorded and aged; afterwards all particles are made at once with
// positions and velocities in closed form from their ages (constant start speed along the
// emission direction and constant gravity, the only motion a procedural system has).
#include <cstdint>

class ParticleSystem;

// The step's emission as a record, within the particle budget when the ring buffer is off.
void RecordPendingEmission(ParticleSystem& system, uint64_t rateCount, int64_t count, float time, float emitStep);
// Every recorded step grows older by dt.
void AgePendingEmissions(ParticleSystem& system, float dt);
// Makes the recorded particles, drops the ones already dead and empties the records.
void FastForwardPendingEmissions(ParticleSystem& system);
