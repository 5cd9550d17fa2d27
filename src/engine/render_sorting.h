#pragma once
// Sorting layers, drawn back to front in this order; the line pass (limbs
// and ropes) is drawn between "Scene" and "Figure". Within a layer sprites
// are drawn by sorting order (lower first), then in creation order. A layer
// name not in the list draws as "Default" (logged once per name).

#include <array>
#include <string_view>

namespace rw {

inline constexpr std::array<std::string_view, 7> kSortingLayers{
    "Background",  // scenery behind everything
    "Default",     // anything that names no layer
    "Scene",       // segments and their images
    "Figure",      // the head image
    "UI",          // score digits, buttons, the banner
    "Window",      // pause, game-over and record windows
    "Popup",       // prompts over the windows
};

int SortingLayerIndex(std::string_view name);

}  // namespace rw
