#pragma once
// Immediate-mode drawing for the post-render pass: the page's ropes and limbs
// are issued as quads or lines in world coordinates with a colour per
// vertex. Calls are recorded into this frame's list and drawn by the render
// backend over the scene. Outside the post-render pass every call is refused
// with one log line per frame.

#include <span>
#include <string>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"

namespace rw {

enum class PrimitiveMode { Quads, Lines };

struct ImmediateVertex {
  Vec3 position;  // world units, after the current matrix
  Color color;
};

struct ImmediateBatch {
  PrimitiveMode mode = PrimitiveMode::Quads;
  std::string material;            // name of the material whose pass was set
  const Shader* shader = nullptr;  // its shader; nullptr draws as "Lines/Colored Blended2"
  std::vector<ImmediateVertex> vertices;
};

class Immediate {
 public:
  // Material pass: the material named here draws the following primitives.
  void SetPass(const std::string& material);
  // Activates pass `pass` of a material (the built-in shaders have one pass, 0).
  void SetPass(const Material& material, int pass = 0);
  void PushMatrix();
  void PopMatrix();
  void Begin(PrimitiveMode mode);
  // Inline: the line pass issues these per vertex.
  void SetColor(Color color) {
    if (allowed_)
      color_ = color;
    else
      Check("Color");
  }
  void Vertex(Vec3 position) {
    if (allowed_ && open_)
      open_->push_back({position, color_});
    else
      Check("Vertex");
  }
  // The four corners of one quad at once, as four Vertex calls.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  void End();

  // For the engine and the backends.
  void BeginFrame();
  void SetAllowed(bool allowed) { allowed_ = allowed; }
  bool allowed() const { return allowed_; }
  // The batches begun this frame, in order.
  std::span<const ImmediateBatch> batches() const { return {batches_.data(), used_batches_}; }
  int matrix_depth() const { return matrix_depth_; }
  int passes_set() const { return passes_set_; }

 private:
  bool Check(const char* call);
  bool allowed_ = false;
  bool refused_logged_ = false;
  std::vector<ImmediateVertex>* open_ = nullptr;  // the vertices of the primitive begun, if any
  int matrix_depth_ = 0;
  int passes_set_ = 0;
  std::string material_;
  const Shader* shader_ = nullptr;
  Color color_{1, 1, 1, 1};
  std::vector<ImmediateBatch> batches_;
  std::size_t used_batches_ = 0;
};

}  // namespace rw
