/*
 * Turns asset descriptions into scene objects with captions and buttons, and checks such
 * descriptions without building them. BuildSceneNode makes the plain tree first, then ApplyExtras
 * walks description and objects side by side to add the rest. CheckExtras follows the same walk on
 * the description alone, so errors can surface before any object is made. The lookup helpers find
 * named nodes, one in the built tree and one in the description.
 */
#include "pages/scene_assets.h"

#include <algorithm>

#include "engine/engine.h"
#include "platform/density.h"
#include "platform/text.h"
#include "stage/game_button.h"

namespace {

rw::TextureId CaptionTexture(rw::Engine& engine, const std::string& text, int pixel_height,
                             rw::Color color) {
  // The name serves as a cache key: "Close" at 40 pixels becomes "caption:40:Close", and a later
  // request with the same key gets the existing texture.
  const std::string name = "caption:" + std::to_string(pixel_height) + ":" + text;
  if (rw::TextureId id = engine.textures().Find(name)) return id;
  rw::TextStyle style;
  style.pixel_height = static_cast<float>(pixel_height);
  style.color = color;
  style.outline = {0.1f, 0.12f, 0.2f, 1};
  // Integer division: 40 pixels give an outline of 3, and text under 12 pixels gets none.
  style.outline_px = pixel_height / 12;
  return engine.textures().Add(rw::RenderText(text, style), name);
}

void ApplyExtras(rw::Engine& engine, const rw::AssetNode& node, rw::GameObject* object) {
  if (node.Has("caption")) {
    const rw::AssetNode c = node.RequireObject("caption");
    const float height = c.Float("height", 20);
    // Text is rendered at no less than two pixels per design unit, so height 20 gives 40 pixels at
    // density 1 or 2.
    const rw::TextureId tex = CaptionTexture(
        engine, c.RequireString("text"),
        static_cast<int>(height * static_cast<float>(std::max(2, rw::TextureDensity()))),
        c.ColorOf("color", {1, 1, 1, 1}));
    const rw::Image* image = engine.textures().Get(tex);
    rw::GameObject* text = engine.CreateObject("caption", object);
    rw::SpriteRenderer& r = text->AddRenderer();
    r.texture = tex;
    // A missing image or one of zero height falls back to a square, which avoids a division by
    // zero.
    const float aspect = image && image->height > 0
                             ? static_cast<float>(image->width) / static_cast<float>(image->height)
                             : 1.0f;
    // Design units become world units at 100 to 1: an 80 by 40 pixel texture at height 20 measures
    // 0.4 by 0.2.
    r.size = {height * aspect / 100, height / 100};
    r.sorting_layer = c.String(
        "layer", object->renderer() ? object->renderer()->sorting_layer : std::string("UI"));
    // One step above the node's own sprite, so that the caption is drawn over it; a node without a
    // renderer counts as order 0.
    r.sorting_order = (object->renderer() ? object->renderer()->sorting_order : 0) + 1;
  }
  if (node.Has("button")) {
    const rw::AssetNode b = node.RequireObject("button");
    if (!object->collider2d() && !object->collider3d())
      node.Fail("a button needs a collider or a \"button_box\"");
    GameButton* button = object->AddBehaviour<GameButton>();
    button->onceClick = b.Bool("onceClick", false);
    button->Anim_type = b.Int("Anim_type", 0);
    button->ButtonWait = b.Bool("ButtonWait", false);
    button->ButtonWaitTime = b.Float("ButtonWaitTime", 1);
  }
  if (node.Has("children")) {
    const rw::AssetNode children = node.RequireArray("children");
    // Description and object children are paired by index, so the caption object added above must
    // come after the tree's own children in the list.
    for (std::size_t i = 0; i < children.size(); ++i)
      ApplyExtras(engine, children.at(i), object->children()[i]);
  }
}

// Reads the same keys with the same defaults as ApplyExtras. A key added there needs its read here
// too, or a bad value shows up only when the object is built.
void CheckExtras(const rw::AssetNode& node) {
  if (node.Has("caption")) {
    const rw::AssetNode c = node.RequireObject("caption");
    const float height = c.Float("height", 20);
    // The range is tested only here, so ApplyExtras relies on this check having run. 480 is
    // accepted and 0 is refused.
    if (height <= 0 || height > 480) c["height"].Fail("caption height must be 0..480");
    c.RequireString("text");
    c.String("layer", "UI");
    c.ColorOf("color", {1, 1, 1, 1});
  }
  if (node.Has("button")) {
    const rw::AssetNode b = node.RequireObject("button");
    // No object exists yet, so the description's keys stand in for the collider test made in
    // ApplyExtras.
    if (!node.Has("collider") && !node.Has("button_box"))
      node.Fail("a button needs a collider or a \"button_box\"");
    b.Bool("onceClick", false);
    b.Int("Anim_type", 0);
    b.Bool("ButtonWait", false);
    b.Float("ButtonWaitTime", 1);
  }
  if (node.Has("children")) {
    const rw::AssetNode children = node.RequireArray("children");
    for (std::size_t i = 0; i < children.size(); ++i) CheckExtras(children.at(i));
  }
}

bool Describes(const rw::AssetNode& node, const std::string& name) {
  // The search starts with the node itself, and a node without a name counts as "node".
  if (node.String("name", "node") == name) return true;
  if (!node.Has("children")) return false;
  const rw::AssetNode children = node.RequireArray("children");
  for (std::size_t i = 0; i < children.size(); ++i)
    if (Describes(children.at(i), name)) return true;
  return false;
}

}  // namespace

rw::GameObject* BuildSceneNode(rw::Engine& engine, const rw::AssetNode& node,
                               rw::GameObject* parent) {
  rw::GameObject* o = rw::BuildTree(engine, node, parent);
  ApplyExtras(engine, node, o);
  return o;
}

void CheckSceneNode(rw::Engine& engine, const rw::AssetNode& node) {
  rw::CheckTree(engine, node);
  CheckExtras(node);
}

GameButton* ButtonNamed(const rw::GameObject* root, const std::string& name) {
  // The root is compared first and wins over a descendant of the same name. A match that carries
  // no GameButton gives null.
  if (root->name() == name) return root->GetBehaviour<GameButton>();
  rw::GameObject* o = root->FindDescendant(name);
  return o ? o->GetBehaviour<GameButton>() : nullptr;
}

void RequireChild(const rw::AssetNode& node, const std::string& name) {
  if (!Describes(node, name)) node.Fail("no child named '" + name + "'");
}
