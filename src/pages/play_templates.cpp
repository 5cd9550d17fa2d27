#include "pages/play_templates.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "pages/deferred_asset.h"
#include "pages/high_page.h"
#include "pages/main_page.h"
#include "pages/menu_page.h"
#include "pages/over_page.h"
#include "pages/page_kinds.h"
#include "pages/scene_assets.h"
#include "pages/sound_switches.h"
#include "platform/assets.h"
#include "play/field.h"
#include "play/sandbox.h"
#include "score/digit_templates.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

namespace {

// The objects named in node[key] (names of descendants of root), in order:
// for each name the first descendant in depth-first order, as
// FindDescendant finds it. One walk of the tree whatever the number of
// names, so a segment with thousands of areas builds in linear time.
SceneObjectList NamedAreas(const rw::AssetNode& node, const std::string& key,
                           const rw::GameObject* root) {
  const std::vector<std::string> names = node.Strings(key);
  SceneObjectList areas;
  if (names.empty()) return areas;
  std::unordered_map<std::string_view, rw::GameObject*> first;
  // Children go onto the stack in reverse, so the first child is taken first. With children A
  // (holding A1) and B, the order is A, A1, B. The root itself is not a candidate.
  std::vector<rw::GameObject*> stack(root->children().rbegin(), root->children().rend());
  while (!stack.empty()) {
    rw::GameObject* o = stack.back();
    stack.pop_back();
    // emplace keeps the entry already there, so the first object of a name wins. An object being
    // destroyed is passed over, but its children are still walked. The keys are views of the
    // objects' names, so the tree must not change while the map is in use.
    if (!o->IsDestroying()) first.emplace(o->name(), o);
    stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
  }
  // The result follows the order of the list in the file, not of the tree. A name without an
  // object is skipped, and a name listed twice gives its object twice.
  for (const std::string& name : names) {
    auto it = first.find(name);
    if (it != first.end()) areas.push_back(it->second->ref());
  }
  return areas;
}

// The names of the descendants the description holds (only when some are
// needed), and of those with a collider.
struct DescribedNames {
  bool want_all = true;
  std::unordered_set<std::string> all;
  std::unordered_set<std::string> with_collider;
};

void CollectNames(const rw::AssetNode& node, DescribedNames& names) {
  if (!node.Has("children")) return;
  const rw::AssetNode children = node.RequireArray("children");
  for (std::size_t i = 0; i < children.size(); ++i) {
    const rw::AssetNode c = children.at(i);
    const bool collider = c.Has("collider");
    if (collider || names.want_all) {
      std::string name = c.String("name", "node");
      if (collider) names.with_collider.insert(name);
      if (names.want_all) names.all.insert(std::move(name));
    }
    CollectNames(c, names);
  }
}

// Checks a file once, at registration: every name in needed is a
// descendant, every entry of "areas" one with a collider.
void RequireChildren(const rw::AssetNode& node, const std::vector<std::string>& needed) {
  const std::vector<std::string> areas = node.Strings("areas");
  if (needed.empty() && areas.empty()) return;
  DescribedNames names;
  names.want_all = !needed.empty();
  CollectNames(node, names);
  for (const std::string& name : needed)
    if (!names.all.count(name)) node.Fail("no child named '" + name + "'");
  for (const std::string& name : areas)
    if (!names.with_collider.count(name))
      node["areas"].Fail("no child named '" + name + "' with a collider");
}

// Every "<name>_link" of the description names a registered template.
void RequireLinks(rw::Engine& engine, const rw::AssetNode& node) {
  for (const std::string& key : node.Keys()) {
    // The length test comes first because size() - 5 would wrap round for a shorter key.
    // "Hint_link" has 9 characters, so its last 5 are compared from position 4.
    if (key.size() < 5 || key.compare(key.size() - 5, 5, "_link") != 0) continue;
    const std::string name = node.RequireString(key);
    // Only templates registered before this call are found, so a page must be registered after
    // everything it links to.
    if (!engine.templates().Has(name)) node[key].Fail("no template named '" + name + "'");
  }
}

void CheckSegment(rw::Engine& engine, const rw::AssetNode& node) {
  node.RequireString("name");
  RequireChildren(node, {});
  CheckSceneNode(engine, node);
}

void RegisterSegment(rw::Engine& engine, const rw::AssetNode& node) {
  engine.templates().Register(node.RequireString("name"),
                              [node](rw::Engine& e, rw::GameObject* parent) {
                                rw::GameObject* o = BuildSceneNode(e, node, parent);
                                Field* f = o->AddBehaviour<Field>();
                                f->areas = NamedAreas(node, "areas", o);
                                return o;
                              });
}

// The segment files, all read at start-up; their templates are registered
// (and the files the manifest vouched for parsed and checked) when the
// play page is first made, the first to lay a segment.
struct SegmentFiles {
  std::vector<std::shared_ptr<DeferredAsset>> files;
  std::vector<std::string> names;  // the templates, in the list's order, once registered

  const std::vector<std::string>& Registered(rw::Engine& engine) {
    if (names.empty()) {
      for (const auto& file : files) {
        RegisterSegment(engine, file->Checked());
        names.push_back(file->Checked().RequireString("name"));
      }
    }
    return names;
  }
};

void RegisterMainPage(rw::Engine& engine) {
  auto file = DeferredAsset::Read("pages/main_page.json", [&engine](const rw::AssetNode& node) {
    // The list is the one place that says how many segments there are.
    if (node.Has("max_field")) node["max_field"].Fail("is the length of \"fields\"; leave it out");
    if (node.RequireArray("fields").size() == 0)
      node["fields"].Fail("must list at least one segment file");
    CheckSceneNode(engine, node);
    RequireLinks(engine, node);
  });
  const rw::AssetNode list = file->Parsed().RequireArray("fields");
  auto segments = std::make_shared<SegmentFiles>();
  for (std::size_t i = 0; i < list.size(); ++i)
    segments->files.push_back(
        DeferredAsset::Read(list.at(i).AsString(),
                            [&engine](const rw::AssetNode& node) { CheckSegment(engine, node); }));
  const int max_field = static_cast<int>(list.size());
  engine.templates().Register(
      "MainPage", [file, segments, max_field](rw::Engine& e, rw::GameObject* parent) {
        const rw::AssetNode& node = file->Checked();
        const std::vector<std::string>& fields = segments->Registered(e);
        rw::GameObject* o = BuildSceneNode(e, node, parent);
        MainPage* page = o->AddBehaviour<MainPage>();
        page->fields = fields;
        page->max_field = max_field;
        page->Human_link = node.String("Human_link", page->Human_link);
        page->Pausewin_link = node.String("Pausewin_link", page->Pausewin_link);
        page->GameScore_link = node.String("GameScore_link", page->GameScore_link);
        page->Gamepause_link = node.String("Gamepause_link", page->Gamepause_link);
        page->record_link = node.String("record_link", page->record_link);
        page->Hint_link = node.String("Hint_link", page->Hint_link);
        page->PopUp_link = node.String("PopUp_link", page->PopUp_link);
        return o;
      });
}

// A digit row's settings from its object in an asset file; align and
// numWidth (design units) default to the row's place.
void ReadDigitRow(GameScoreScript* num, const rw::AssetNode& row, const std::string& align,
                  float num_width) {
  num->wei = row.Int("wei", 6);
  num->align = row.String("align", align);
  // The file and the default give the width in design units, and the row takes a hundredth of it:
  // 30 becomes 0.3.
  num->numWidth = row.Float("numWidth", num_width) / 100;
  num->Sale = row.Float("Sale", 1);
  num->SortName = row.String("SortName", "");
  num->SortId = row.Int("SortId", 0);
}

void RegisterScoreDisplay(rw::Engine& engine) {
  auto file = DeferredAsset::Read("play/game_score.json", [&engine](const rw::AssetNode& node) {
    node.RequireObject("row");
    CheckSceneNode(engine, node);
  });
  engine.templates().Register("GameScore", [file](rw::Engine& e, rw::GameObject* parent) {
    const rw::AssetNode& node = file->Checked();
    const rw::AssetNode row = node.RequireObject("row");
    rw::GameObject* o = BuildSceneNode(e, node, parent);
    GameScore* score = o->AddBehaviour<GameScore>();
    GameScoreScript* num = MakeDigitRow(e, o, "Num");
    ReadDigitRow(num, row, "right", 30);
    num->showAll = row.Bool("showAll", false);
    score->Num = num;
    return o;
  });
}

// A template built from the whole of a file, named by the file's "name".
void RegisterNodeTemplate(rw::Engine& engine, const std::string& file_path,
                          const std::string& default_name, const DeferredAsset::Check& check) {
  auto file = DeferredAsset::Read(file_path, check);
  engine.templates().Register(file->Parsed().String("name", default_name),
                              [file](rw::Engine& e, rw::GameObject* parent) {
                                return BuildSceneNode(e, file->Checked(), parent);
                              });
}

void RegisterPauseButton(rw::Engine& engine) {
  RegisterNodeTemplate(engine, "play/gamepause.json", "Gamepause",
                       [&engine](const rw::AssetNode& node) {
                         if (!node.Has("button")) node.Fail("the pause button needs \"button\"");
                         CheckSceneNode(engine, node);
                       });
}

void RegisterHint(rw::Engine& engine) {
  RegisterNodeTemplate(engine, "play/hint.json", "Hint",
                       [&engine](const rw::AssetNode& node) { CheckSceneNode(engine, node); });
}

// A page's digit row: made under the child of that name, set up from the
// page file's object of the same name.
GameScoreScript* PageDigitRow(const rw::AssetNode& node, const rw::GameObject* page,
                              const std::string& name) {
  const rw::AssetNode row = node.RequireObject(name);
  // The child is looked up without a test for null. RegisterIdlePage has checked that it exists,
  // as long as the row's name is in the page's list of required children; a new row must be added
  // there too.
  GameScoreScript* num = MakeDigitRow(page->engine(), page->FindDescendant(name), "Num");
  ReadDigitRow(num, row, "center", 40);
  return num;
}

// The three idle-figure pages: layout, areas and buttons by name.
void BindScoreButtons(ScorePage& page, const rw::GameObject* o) {
  page.Menu = ButtonNamed(o, "Menu");
  page.Play = ButtonNamed(o, "Play");
  page.Rank = ButtonNamed(o, "Rank");
}

// Registered under the name the controller makes the page by, which the
// file's "name" must say too (so the file need not be parsed to register it).
template <class Page>
void RegisterIdlePage(rw::Engine& engine, const std::string& name, const std::string& file,
                      const std::vector<std::string>& buttons,
                      void (*bind)(Page&, const rw::GameObject*, const rw::AssetNode&)) {
  auto asset = DeferredAsset::Read(file, [&engine, name, buttons](const rw::AssetNode& node) {
    if (node.RequireString("name") != name) node["name"].Fail("must be \"" + name + "\"");
    RequireChildren(node, buttons);
    CheckSceneNode(engine, node);
    RequireLinks(engine, node);
  });
  engine.templates().Register(name, [asset, bind](rw::Engine& e, rw::GameObject* parent) {
    const rw::AssetNode& node = asset->Checked();
    rw::GameObject* o = BuildSceneNode(e, node, parent);
    Page* page = o->AddBehaviour<Page>();
    page->Human_link = node.String("Human_link", page->Human_link);
    page->PopUp_link = node.String("PopUp_link", page->PopUp_link);
    page->areas = NamedAreas(node, "areas", o);
    bind(*page, o, node);
    return o;
  });
}

}  // namespace

void RegisterPlayTemplates(rw::Engine& engine) {
  RegisterFigureTemplates(engine);
  RegisterDigitTemplates(engine);
  RegisterScoreDisplay(engine);
  RegisterPauseButton(engine);
  RegisterHint(engine);
  RegisterMainPage(engine);  // after the templates it links to
  RegisterIdlePage<MenuPage>(engine, "MenuPage", "pages/menu_page.json",
                             {"Go", "Rank", "High", "FeedBackBtn", "FaceBookBtn", "MusicSwitch",
                              "SoundSwitch", "VibrateSwitch"},
                             [](MenuPage& p, const rw::GameObject* o, const rw::AssetNode&) {
                               p.Go = ButtonNamed(o, "Go");
                               p.Rank = ButtonNamed(o, "Rank");
                               p.High = ButtonNamed(o, "High");
                               p.FeedBackBtn = ButtonNamed(o, "FeedBackBtn");
                               p.FaceBookBtn = ButtonNamed(o, "FaceBookBtn");
                               p.gameObject()->AddBehaviour<SoundSwitches>()->Bind(
                                   ButtonNamed(o, "MusicSwitch"), ButtonNamed(o, "SoundSwitch"),
                                   ButtonNamed(o, "VibrateSwitch"));
                             });
  RegisterIdlePage<OverPage>(engine, "OverPage", "pages/over_page.json",
                             {"Menu", "Play", "Rank", "Share", "FeedBackBtn", "FaceBookBtn",
                              "ScoreNum", "BestNum", "NewBest"},
                             [](OverPage& p, const rw::GameObject* o, const rw::AssetNode& node) {
                               BindScoreButtons(p, o);
                               p.Share = ButtonNamed(o, "Share");
                               p.FeedBackBtn = ButtonNamed(o, "FeedBackBtn");
                               p.FaceBookBtn = ButtonNamed(o, "FaceBookBtn");
                               p.ScoreNum = PageDigitRow(node, o, "ScoreNum");
                               p.BestNum = PageDigitRow(node, o, "BestNum");
                               p.NewBest = o->FindDescendant("NewBest");
                             });
  RegisterIdlePage<HighPage>(engine, "HighPage", "pages/high_page.json",
                             {"Menu", "Play", "Rank", "HighNum"},
                             [](HighPage& p, const rw::GameObject* o, const rw::AssetNode& node) {
                               BindScoreButtons(p, o);
                               p.HighNum = PageDigitRow(node, o, "HighNum");
                             });
  // The controller's and the line pass's page kinds: exactly these four.
  ResetPageKinds();
  AddPageKind<MenuPage>();
  AddPageKind<MainPage>();
  AddPageKind<OverPage>();
  AddPageKind<HighPage>();
  ScreenAdaptation::AddPageKind<MenuPage>();
  ScreenAdaptation::AddPageKind<MainPage>();
  ScreenAdaptation::AddPageKind<OverPage>();
  ScreenAdaptation::AddPageKind<HighPage>();
}
