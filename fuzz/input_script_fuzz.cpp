// The input-script parser on arbitrary text: it never crashes, a failure
// names a line of the text and keeps no events, a success keeps only
// finite, non-negative, non-decreasing times; and the parsed events, fed
// to a fresh engine, run without trouble.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "engine/input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rw::ScriptParseResult result = rw::ParseInputScript(text);
  if (!result.error.empty()) {
    RW_FUZZ_CHECK(result.events.empty(), "a failed parse kept events");
    RW_FUZZ_CHECK(result.error_line >= 1, "a failed parse names no line");
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    RW_FUZZ_CHECK(static_cast<std::size_t>(result.error_line) <= lines, "error line past the end");
    return 0;
  }
  double last = 0;
  for (const rw::ScriptEvent& ev : result.events) {
    RW_FUZZ_CHECK(std::isfinite(ev.seconds) && ev.seconds >= 0, "bad time accepted");
    RW_FUZZ_CHECK(ev.seconds >= last, "decreasing time accepted");
    last = ev.seconds;
  }
  rw::Engine engine;
  rw::GameObject* camera = engine.CreateObject("camera");
  camera->AddCamera();
  engine.SetMainCamera(camera);
  engine.CreateObject("probe")->AddCollider2D(rw::Collider2D{rw::BoxShape{{2, 2}, {}}});
  std::size_t next = 0;
  for (int frame = 0; frame < 8 && next < result.events.size(); ++frame) {
    while (next < result.events.size()) engine.QueueInput(result.events[next++].event);
    engine.RunFrame(1.0 / 60);
  }
  return 0;
}
