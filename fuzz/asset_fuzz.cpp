// The asset loader on arbitrary text: ParseAsset and BuildTree into a
// fresh engine either succeed or throw AssetError naming the file; no
// other exception, crash or sanitizer report. A built tree then takes
// part in frames (point queries over its colliders, destruction).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "fuzz_support.h"
#include "platform/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  rw::Engine engine;
  rw::GameObject* camera = engine.CreateObject("camera");
  camera->AddCamera();
  engine.SetMainCamera(camera);
  try {
    rw::AssetNode root = rw::ParseAsset("fuzz.json", text);
    rw::GameObject* tree = rw::BuildTree(engine, root, nullptr);
    RW_FUZZ_CHECK(tree != nullptr, "BuildTree gave no object without an error");
    for (float x : {-3.0f, 0.0f, 3.0f}) engine.OverlapPoint({x, 0});
    engine.RunFrame(1.0 / 60);
    engine.Destroy(tree);
    engine.RunFrame(1.0 / 60);
  } catch (const rw::AssetError& e) {
    RW_FUZZ_CHECK(e.file() == "fuzz.json",
                  "AssetError names another file: " + std::string(e.what()));
  }
  return 0;
}
