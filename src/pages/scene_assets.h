#pragma once
// Building scene objects from asset descriptions: rw::BuildTree plus the
// values windows and popups carry beyond it (applied to the object made
// from each node, children in the same order):
//   "caption": { "text": "Close", "height": 20, "color": "#ffffff" }
//       a text sprite on top of the node (height in design units); an
//       optional "layer" sorting layer, else the node's own (or "UI")
//   "button":  { "onceClick": false, "Anim_type": 0, "ButtonWait": false,
//                "ButtonWaitTime": 1 }
//       a GameButton on the node (it needs a collider or a "button_box")

#include <string>

#include "platform/assets.h"

namespace rw {
class Engine;
class GameObject;
}  // namespace rw
class GameButton;

// BuildTree plus the values above.
rw::GameObject* BuildSceneNode(rw::Engine& engine, const rw::AssetNode& node,
                               rw::GameObject* parent);
// Throws the rw::AssetError that BuildSceneNode would, creating nothing.
void CheckSceneNode(rw::Engine& engine, const rw::AssetNode& node);
// The GameButton on the descendant named name, or null.
GameButton* ButtonNamed(const rw::GameObject* root, const std::string& name);
// Throws rw::AssetError unless the description holds a descendant named name.
void RequireChild(const rw::AssetNode& node, const std::string& name);
