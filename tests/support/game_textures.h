#pragma once
// The game's images (assets/images/*.png) in a test engine's texture store,
// as start-up puts them there; the asset files name them. Decoded once per
// test process.

namespace rw {
class Engine;
}

namespace rw::test {

void AddGameTextures(Engine& engine);

}  // namespace rw::test
