#pragma once
// The reflection-probe step of a camera's culling: the registry's cube probes whose scene meets
// the camera's scene mask are the candidates; their boxes and records are copied for the camera
// under the registry's lock, so a rebuild of the registry while the jobs run takes nothing from
// under them; the jobs test them against the camera's planes and a job after them gathers one
// record per candidate into the results.
struct CullResults;

// Nothing without a registry or without candidates. Probes changed since the registry's last
// rebuild are rebuilt first (main thread).
void CullCameraReflectionProbes(CullResults& results);
