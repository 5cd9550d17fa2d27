// The simulation alone (play/replay.h): the recorded runs end in their
// golden states on it as in the game, on several threads at once; its
// step budget stops a replay that goes on; its segments are the asset
// files' colliders exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "platform/assets.h"
#include "play/field.h"
#include "play/replay.h"
#include "play/segment_table.h"
#include "support/golden_runs.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

RunRecord Golden(const GoldenRun& r) {
  std::string why;
  const auto record = RunRecord::Parse(
      ReadFile(std::string(ROPEWICK_SOURCE_DIR) + "/tests/game/runs/" + r.file), why);
  EXPECT_TRUE(record) << r.file << ": " << why;
  return record.value_or(RunRecord{});
}

TEST(ReplayTest, RecordedRunsEndInTheirGoldenStateOnThreadsSideBySide) {
  std::vector<RunRecord> records;
  for (const GoldenRun& r : kGoldenRuns) records.push_back(Golden(r));
  // Each run twice, all at once, and once more on this thread.
  constexpr int kCopies = 2;
  const std::size_t n = records.size();
  std::vector<ReplayOutcome> outcomes(n * (kCopies + 1));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < n * kCopies; ++i)
    threads.emplace_back([&, i] { outcomes[i] = ReplayRun(records[i % n], RunRecord::kMaxSteps); });
  for (std::size_t i = 0; i < n; ++i)
    outcomes[n * kCopies + i] = ReplayRun(records[i], RunRecord::kMaxSteps);
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const GoldenRun& g = kGoldenRuns[i % n];
    SCOPED_TRACE(std::string(g.file) + " copy " + std::to_string(i / n));
    EXPECT_TRUE(outcomes[i].ended);
    EXPECT_EQ(outcomes[i].steps, records[i % n].steps);
    EXPECT_EQ(outcomes[i].score, g.score);
    EXPECT_EQ(outcomes[i].end_state, g.end_state);
  }
}

TEST(ReplayTest, TheStepBudgetStopsAReplayThatGoesOn) {
  const RunRecord record = Golden(kGoldenRuns[1]);
  const ReplayOutcome cut = ReplayRun(record, 500);
  EXPECT_FALSE(cut.ended);
  EXPECT_EQ(cut.steps, 500);
  EXPECT_LT(cut.score, kGoldenRuns[1].score);
  // A record that claims more steps than its figure lives ends where it falls.
  RunRecord longer = Golden(kGoldenRuns[0]);
  longer.steps += 5000;
  const ReplayOutcome fell = ReplayRun(longer, RunRecord::kMaxSteps);
  EXPECT_TRUE(fell.ended);
  EXPECT_EQ(fell.steps, longer.steps - 5000);
}

std::uint32_t Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Every number of a collider and where its object stands, as bits.
std::vector<std::uint32_t> ColliderBits(const GameObject& o) {
  std::vector<std::uint32_t> out;
  for (float f : {o.position().x, o.position().y, o.position().z, o.localRotation(),
                  o.localScale().x, o.localScale().y})
    out.push_back(Bits(f));
  std::visit(
      [&](const auto& shape) {
        using T = std::decay_t<decltype(shape)>;
        out.push_back(Bits(shape.offset.x)), out.push_back(Bits(shape.offset.y));
        if constexpr (std::is_same_v<T, BoxShape>) {
          out.push_back(Bits(shape.size.x)), out.push_back(Bits(shape.size.y));
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          out.push_back(Bits(shape.radius));
        } else {
          for (const Vec2& p : shape.points) out.push_back(Bits(p.x)), out.push_back(Bits(p.y));
        }
      },
      o.collider2d()->shape);
  return out;
}

// The collision areas of a segment laid at design (x, 240), in its list's
// order, by name with their numbers, and how many colliders the engine has.
using AreaBits = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;
AreaBits Areas(Engine& engine, Field& f, float x) {
  f.SetFlashPostion(x, 240);
  AreaBits out;
  for (const ObjectRef& a : f.areas) {
    const GameObject* o = engine.Resolve(a);
    out.emplace_back(o->name(), ColliderBits(*o));
  }
  std::uint32_t colliders = 0;
  engine.ForEachObject([&](const GameObject& o) { colliders += o.collider2d() ? 1 : 0; });
  out.emplace_back("colliders", std::vector<std::uint32_t>{colliders});
  return out;
}

// The texture names a description's pictures use.
void Textures(const AssetNode& node, std::vector<std::string>& out) {
  if (node.Has("sprite")) out.push_back(node["sprite"].String("texture", ""));
  if (!node.Has("children")) return;
  const AssetNode children = node["children"];
  for (std::size_t i = 0; i < children.size(); ++i) Textures(children.at(i), out);
}

TEST(ReplayTest, TheSegmentTableIsTheSegmentFilesColliders) {
  SetAssetsDir(ROPEWICK_ASSETS_DIR);
  const AssetNode files = LoadAsset("pages/main_page.json").RequireArray("fields");
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kSegmentLayoutCount))
      << "the build's segment table (tools/make_segment_table.py) missed a segment file";
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files.at(k).AsString() + ": tools/make_segment_table.py reads it otherwise");
    const AssetNode node = LoadAsset(files.at(k).AsString());
    AreaBits from_file, from_table;
    {
      // As the game builds it (the asset reader), pictures and all.
      Engine engine;
      std::vector<std::string> textures;
      Textures(node, textures);
      for (const std::string& t : textures)
        if (!t.empty() && !engine.textures().Find(t))
          engine.textures().Add(Image{1, 1, {0, 0, 0, 255}}, t);
      GameObject* root = BuildTree(engine, node, engine.CreateObject("MainPage"));
      Field* f = root->AddBehaviour<Field>();
      for (const std::string& name : node.Strings("areas"))
        if (GameObject* o = root->FindDescendant(name)) f->areas.push_back(o->ref());
      from_file = Areas(engine, *f, 400 + 800 * static_cast<float>(k));
    }
    {
      Engine engine;
      const std::vector<std::string> names = RegisterSegmentAreaTemplates(engine);
      ASSERT_EQ(names[k], node.RequireString("name"));
      GameObject* root = engine.Instantiate(names[k], engine.CreateObject("MainPage"));
      from_table = Areas(engine, *root->GetBehaviour<Field>(), 400 + 800 * static_cast<float>(k));
    }
    EXPECT_EQ(from_table, from_file);
  }
}

}  // namespace
}  // namespace rw::test
