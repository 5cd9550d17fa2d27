/*
 * Records drawing into batches: Begin takes a slot and stamps it with the material and shader last
 * set, then vertices go through open_ until End. BeginFrame resets the counters, but material,
 * shader and colour carry over into the next frame.
 */
#include "engine/immediate.h"

#include "engine/log.h"

namespace rw {

bool Immediate::Check(const char* call) {
  if (allowed_) return true;
  // One latch serves every kind of call, so only the first one refused in a frame is named in the
  // log.
  if (!refused_logged_) {
    LogError("draw", std::string(call) + " outside the post-render pass is ignored");
    refused_logged_ = true;
  }
  return false;
}

void Immediate::BeginFrame() {
  // Batches keep their vertex storage between frames, so a steady frame allocates nothing.
  for (auto& b : batches_) b.vertices.clear();
  used_batches_ = 0;
  refused_logged_ = false;
  open_ = nullptr;
  matrix_depth_ = 0;
  passes_set_ = 0;
}

void Immediate::SetPass(const std::string& material) {
  if (!Check("SetPass")) return;
  material_ = material;
  shader_ = nullptr;
  ++passes_set_;
}

void Immediate::SetPass(const Material& material, int pass) {
  if (!Check("SetPass")) return;
  if (pass != 0) LogWarning("draw", "material '" + material.name + "' has only pass 0");
  material_ = material.name;
  shader_ = material.shader;
  ++passes_set_;
}

void Immediate::PushMatrix() {
  if (Check("PushMatrix")) ++matrix_depth_;
}

void Immediate::PopMatrix() {
  if (Check("PopMatrix") && matrix_depth_ > 0) --matrix_depth_;
}

void Immediate::Begin(PrimitiveMode mode) {
  if (!Check("Begin")) return;
  // Growing the list can move the batches, so open_ is set only afterwards.
  if (used_batches_ == batches_.size()) batches_.emplace_back();
  ImmediateBatch& batch = batches_[used_batches_++];
  batch.mode = mode;
  batch.material = material_;
  batch.shader = shader_;
  batch.vertices.clear();
  open_ = &batch.vertices;
}

void Immediate::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  if (!allowed_ || !open_) {
    // If drawing is allowed but nothing is open, Check logs nothing and the quad is dropped
    // silently.
    Check("Vertex");
    return;
  }
  const ImmediateVertex corners[4] = {{a, color_}, {b, color_}, {c, color_}, {d, color_}};
  open_->insert(open_->end(), corners, corners + 4);
}

void Immediate::End() {
  if (Check("End")) open_ = nullptr;
}

}  // namespace rw
