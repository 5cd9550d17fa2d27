#pragma once
// Shaders and materials for immediate drawing. The engine knows a fixed set
// of built-in shaders, looked up by name; a material names one shader and
// carries a colour. The render backends read a batch's shader to choose how
// its vertices are blended.
//
// Built-in shaders:
//   "Lines/Colored Blended2"  per-vertex colour, alpha blended, no texture
//                             (the line pass of ropes and limbs)
//   "Sprites/Default"         texture times colour, alpha blended (sprites)

#include <string>
#include <string_view>

#include "engine/math.h"

namespace rw {

enum class BlendMode { Alpha, Opaque };

struct Shader {
  std::string_view name;
  BlendMode blend = BlendMode::Alpha;
  bool vertex_colour = true;  // the per-vertex colour is used
};

// The built-in shader of that name, or nullptr (logged) when there is none.
const Shader* FindShader(std::string_view name);

// A material: a shader with a name and a colour. A material whose shader
// was not found draws like "Lines/Colored Blended2".
struct Material {
  explicit Material(const Shader* s) : shader(s) {}
  std::string name;
  const Shader* shader = nullptr;
  Color color{1, 1, 1, 1};
};

}  // namespace rw
