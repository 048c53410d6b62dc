#pragma once
// Device slots Metal does not serve yet: each area says so once per process, the first time a
// slot of it is used.
enum MetalSlotArea
{
    kMetalSlotCubeArrays,
    kMetalSlotTextureViews,
    kMetalSlotAreaCount,
};

// Prints "Metal cannot do <what> yet" the first time for the area.
void ReportMetalUnsupported(MetalSlotArea area);
// The text printed for the area.
const char* MetalUnsupportedText(MetalSlotArea area);
