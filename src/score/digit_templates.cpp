/*
 * Registers factories for the parts of a score row and builds rows that refer to them by name.
 * Names are the only connection: a row instantiates its positions from one, and each position
 * instantiates ten digit sprites from others. Registration must therefore come before the row's
 * init, while MakeDigitRow merely stores the names.
 */
#include "score/digit_templates.h"

#include "engine/engine.h"
#include "platform/text.h"
#include "score/game_score_script.h"
#include "score/num.h"
#include "score/num_effect.h"

namespace {

constexpr float kDigitHeight = 0.75f;  // world units, the font's whole line height

rw::TextureId DigitTexture(rw::Engine& engine, int d) {
  const std::string name = "score_digit_" + std::to_string(d);
  // Finding the texture by name lets all sprites of a digit share one image, rendered on first
  // use.
  if (rw::TextureId id = engine.textures().Find(name)) return id;
  rw::TextStyle style;
  style.pixel_height = 96;
  style.color = {1, 1, 1, 1};
  style.outline = {0.08f, 0.12f, 0.3f, 1};
  style.outline_px = 5;
  return engine.textures().Add(rw::RenderText(std::to_string(d), style), name);
}

}  // namespace

void RegisterDigitTemplates(rw::Engine& engine) {
  rw::TemplateRegistry& t = engine.templates();
  for (int d = 0; d < 10; ++d) {
    // d is captured by value because the factory runs after the loop variable is gone.
    t.Register("ScoreNum" + std::to_string(d), [d](rw::Engine& e, rw::GameObject* parent) {
      rw::GameObject* o = e.CreateObject("ScoreNum" + std::to_string(d), parent);
      rw::SpriteRenderer& r = o->AddRenderer();
      r.texture = DigitTexture(e, d);
      r.sorting_layer = "UI";
      // The size is known before the pixels (an image may still be on its way).
      const auto [width, height] = e.textures().Size(r.texture);
      // A 48 by 96 image gives 0.5 and a width of 0.375; a zero height falls back to 0.6, which
      // avoids the division.
      const float aspect =
          height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.6f;
      r.size = {kDigitHeight * aspect, kDigitHeight};
      return o;
    });
  }
  t.Register("ScoreNumPosition", [](rw::Engine& e, rw::GameObject* parent) {
    rw::GameObject* o = e.CreateObject("Num", parent);
    Num* n = o->AddBehaviour<Num>();
    for (int d = 0; d < 10; ++d)
      n->ScoreNum[static_cast<std::size_t>(d)] = "ScoreNum" + std::to_string(d);
    return o;
  });
  rw::RegisterBehaviourTemplate<ChangeTweenNum>(t, "ChangeTweenNum");
  rw::RegisterBehaviourTemplate<SaleTweenNum>(t, "SaleTweenNum");
}

GameScoreScript* MakeDigitRow(rw::Engine& engine, rw::GameObject* parent, const std::string& name) {
  rw::GameObject* o = engine.CreateObject(name, parent);
  // wei is still 0 here, so calling init without setting it makes no positions.
  GameScoreScript* row = o->AddBehaviour<GameScoreScript>();
  row->num = "ScoreNumPosition";
  row->Name = "ScoreNum";
  row->Effect_Link = "ChangeTweenNum";
  return row;
}
