#pragma once
// Builds the texture catalogue block (layout in TextureDeclarationsLoader.h)
// from the XML declaration of the textures, properties/resources.xml:
//
//   <resources>
//     <surfaces>
//       <surface path="textures/a.png" width="512" height="256"/>
//     </surfaces>
//     <group id="menu" flags="load_on_demand">
//       <image id="button" path="textures/a.png" cols="4" rows="2"
//              anim_type="loop" frame_delay="100, 50" frame_map="0, 1, 2"/>
//       <image id="icon" path="textures/a.png">
//         <part rect_x="0" rect_y="0" rect_w="32" rect_h="32"/>
//       </image>
//     </group>
//   </resources>
//
// Declarations beyond the builder's fixed limits (below) are refused with a
// log line on "texman" and left out; nothing is written past a table.
#include <cstddef>

namespace zu::core {

// Limits of one declaration.
struct TextureDeclarationLimits
{
    // Attribute values are read into a buffer of this many bytes.
    static constexpr size_t kValueBuffer = 1024;
    // Part rectangles of one image.
    static constexpr int kMaxParts = 512;
    // Open groups at once: the XML reader's deepest nesting.
    static constexpr int kMaxGroupDepth = 64;
};

// The block built from `size` bytes of XML at `document` (named `path` in
// log lines), from malloc and so aligned for any record, with its size in
// `blockSize`; null when memory runs out.
void* BuildTextureCatalogue(const void* document, unsigned long size, const char* path, size_t& blockSize);

} // namespace zu::core
