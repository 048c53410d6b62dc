#pragma once
// Metal shader data types and engine vertex channel formats as Metal vertex formats, and the
// alignment of a shader data type, for the Metal device's vertex layouts.
#include <cstdint>

// The vertex format of an engine channel format (0-12) and dimension (the low four bits of
// `dimension`, 1-4); 0 (invalid) where Metal has none.
uint32_t MetalVertexFormat(uint32_t format, uint8_t dimension);
// The vertex format a vertex-shader input of `dataType` reads; 0 for types no format matches.
uint32_t MetalVertexFormatForDataType(uint32_t dataType);
// The type's size rounded up to a power of two (0 for an unknown type); the matching vertex
// format, 0 for matrices, booleans and unknown types, goes to `vertexFormat` when given.
uint32_t MetalDataTypeAlignment(uint32_t dataType, uint32_t* vertexFormat);
