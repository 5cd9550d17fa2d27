/*
 * Looks up built-in shaders by exact name in a fixed table.
 */
#include "engine/material.h"

#include <array>
#include <string>

#include "engine/log.h"

namespace rw {
namespace {

// Callers get pointers into this table, which stay valid until the program ends.
constexpr std::array kShaders{
    Shader{"Lines/Colored Blended2", BlendMode::Alpha, true},
    Shader{"Sprites/Default", BlendMode::Alpha, true},
};

}  // namespace

const Shader* FindShader(std::string_view name) {
  for (const Shader& s : kShaders)
    if (s.name == name) return &s;
  LogError("draw", "no shader named '" + std::string(name) + "'");
  return nullptr;
}

}  // namespace rw
