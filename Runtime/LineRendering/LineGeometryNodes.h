#pragma once
// The render node of a line or trail: its geometry record drawn as one strip, alone or in a batch.
#include <cstdint>

struct LineGeometryRecord;
struct RenderNode;

// Points the node at the record and its strip draws; word B carries the record's lighting byte and the kind's bits.
void SetLineGeometryNodeCallbacks(RenderNode& node, LineGeometryRecord* record, uint32_t kindBits);
