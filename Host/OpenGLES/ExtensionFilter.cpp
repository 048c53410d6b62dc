/*
 * Keeps one process-wide extension set and decides, name by name, whether an extension passes it.
 * The set is atomic, so threads may read and change it without a lock. Under Mesa, the initial
 * value, each name passes; otherwise a name must be in the fixed list.
 */
#include "Host/OpenGLES/ExtensionFilter.h"

#include <algorithm>
#include <atomic>

namespace host::gles
{
namespace
{
std::atomic<ExtensionSet> gSet{ExtensionSet::Mesa};
}

void ConfigureExtensionSet(ExtensionSet set)
{
    gSet.store(set);
}

ExtensionSet ConfiguredExtensionSet()
{
    return gSet.load();
}

const std::vector<std::string_view>& IosLikeExtensions()
{
    // Built once, on first use, and never changed, so the returned reference stays valid. The
    // views point at string literals, which need no owner.
    static const std::vector<std::string_view> names = {
        "GL_APPLE_clip_distance",
        "GL_APPLE_color_buffer_packed_float",
        "GL_APPLE_copy_texture_levels",
        "GL_APPLE_framebuffer_multisample",
        "GL_APPLE_rgb_422",
        "GL_APPLE_sync",
        "GL_APPLE_texture_format_BGRA8888",
        "GL_APPLE_texture_max_level",
        "GL_APPLE_texture_packed_float",
        "GL_EXT_blend_minmax",
        "GL_EXT_color_buffer_half_float",
        "GL_EXT_debug_label",
        "GL_EXT_debug_marker",
        "GL_EXT_discard_framebuffer",
        "GL_EXT_map_buffer_range",
        "GL_EXT_occlusion_query_boolean",
        "GL_EXT_pvrtc_sRGB",
        "GL_EXT_read_format_bgra",
        "GL_EXT_sRGB",
        "GL_EXT_separate_shader_objects",
        "GL_EXT_shader_framebuffer_fetch",
        "GL_EXT_shader_texture_lod",
        "GL_EXT_shadow_samplers",
        "GL_EXT_texture_filter_anisotropic",
        "GL_EXT_texture_format_BGRA8888",
        "GL_EXT_texture_rg",
        "GL_EXT_texture_storage",
        "GL_IMG_read_format",
        "GL_IMG_texture_compression_pvrtc",
        "GL_OES_depth24",
        "GL_OES_depth_texture",
        "GL_OES_element_index_uint",
        "GL_OES_fbo_render_mipmap",
        "GL_OES_mapbuffer",
        "GL_OES_packed_depth_stencil",
        "GL_OES_rgb8_rgba8",
        "GL_OES_standard_derivatives",
        "GL_OES_texture_float",
        "GL_OES_texture_half_float",
        "GL_OES_texture_half_float_linear",
        "GL_OES_vertex_array_object",
    };
    return names;
}

bool ExtensionAllowed(std::string_view name)
{
    if (gSet.load() == ExtensionSet::Mesa)
        return true;
    const auto& allowed = IosLikeExtensions();
    // Compares whole names, case included, so "GL_EXT_texture" does not pass because
    // "GL_EXT_texture_rg" is listed. The search is linear and does not depend on the order of the
    // list.
    return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}
}
