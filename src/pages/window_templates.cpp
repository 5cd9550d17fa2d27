/*
 * Registers a builder under each window, popup part and popup image name, so that other code can
 * create them by name. For the file-based ones, DeferredAsset::Read takes a path and a check of
 * the file's structure, and the builder keeps the resulting shared file. When a builder runs, it
 * takes the node from the file, has BuildSceneNode make the objects under the parent, then adds
 * the behaviour and points its fields at the named children. The popup's builders all share one
 * file, while each of the other two windows has its own.
 */
#include "pages/window_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "data/uhttp.h"
#include "engine/engine.h"
#include "pages/deferred_asset.h"
#include "pages/pausewin.h"
#include "pages/popup.h"
#include "pages/popup_parts.h"
#include "pages/scene_assets.h"
#include "pages/sound_switches.h"
#include "stage/base_sprite_anim.h"
#include "stage/interval_timer.h"

namespace {

// The check captures the engine by reference and may run long after this function returns, so the
// engine has to outlive the file and the builders that hold it.
void RegisterPauseWindow(rw::Engine& engine) {
  auto file = DeferredAsset::Read("windows/pausewin.json", [&engine](const rw::AssetNode& node) {
    // These two children are demanded by name because CheckSceneNode is given only the node and
    // knows nothing of what Pausewin looks up later.
    RequireChild(node, "Black");
    RequireChild(node, "PauseTxt");
    CheckSceneNode(engine, node);
  });
  engine.templates().Register("Pausewin", [file](rw::Engine& e, rw::GameObject* parent) {
    const rw::AssetNode& node = file->Checked();
    rw::GameObject* o = BuildSceneNode(e, node, parent);
    Pausewin* win = o->AddBehaviour<Pausewin>();
    // The behaviour's own value is passed as the fallback, so a file without this key leaves the
    // window's animation type as constructed.
    win->IOType = node.Int("IOType", win->IOType);
    win->Black = ButtonNamed(o, "Black");
    win->Resume = ButtonNamed(o, "Resume");
    win->Restart = ButtonNamed(o, "Restart");
    win->Menu = ButtonNamed(o, "Menu");
    // The switches sit on the window's own object and so go with it. Bind accepts null for any of
    // the three.
    o->AddBehaviour<SoundSwitches>()->Bind(ButtonNamed(o, "MusicSwitch"),
                                           ButtonNamed(o, "SoundSwitch"),
                                           ButtonNamed(o, "VibrateSwitch"));
    if (rw::GameObject* txt = o->FindDescendant("PauseTxt"))
      win->PauseTxt = txt->AddBehaviour<BaseSpriteAnim>();
    return o;
  });
}

void RegisterRecordWindow(rw::Engine& engine) {
  auto file = DeferredAsset::Read("windows/new_record.json", [&engine](const rw::AssetNode& node) {
    CheckSceneNode(engine, node);
  });
  engine.templates().Register("newRecord", [file](rw::Engine& e, rw::GameObject* parent) {
    rw::GameObject* o = BuildSceneNode(e, file->Checked(), parent);
    o->AddBehaviour<newRecord>();
    return o;
  });
}

// The images a part shows, by title_id: template names, "" for none.
std::vector<std::string> ImageList(const rw::AssetNode& part, const std::string& key) {
  return part.Strings(key);
}

// The popup's parts: the keys of "parts" in windows/popup.json, each with
// the key of the list of images it shows.
struct PartKind {
  const char* name;
  const char* images_key;
};
// The order is tied to RegisterPopup, which pairs entry 0 with wintop and so on up to entry 4 with
// winImageload. Move an entry here and the matching call there together.
constexpr PartKind kParts[] = {{"wintop", "title"},
                               {"wintopMess", "message"},
                               {"wincenterbutton", "title"},
                               {"winButtomButton", "title"},
                               {"winImageload", "none"}};

// Covers the whole popup file in one pass, images, parts and root, although each is built by a
// separate template later.
void CheckPopup(rw::Engine& engine, const rw::AssetNode& node) {
  const rw::AssetNode images = node.RequireObject("images");
  for (const std::string& name : images.Keys()) CheckSceneNode(engine, images.RequireObject(name));
  const rw::AssetNode parts = node.RequireObject("parts");
  for (const PartKind& kind : kParts) {
    const rw::AssetNode part = parts.RequireObject(kind.name);
    // The list is read and dropped: a list that cannot be read then shows up in this check and not
    // when the part is first built.
    ImageList(part, kind.images_key);
    CheckSceneNode(engine, part);
  }
  RequireChild(parts.RequireObject("winImageload"), "Images");
  for (const char* button : {"wincenterbutton", "winButtomButton"})
    RequireChild(parts.RequireObject(button), "ButtonBG");
  CheckSceneNode(engine, node.RequireObject("root"));
}

// One builder serves every part type. The requires tests are settled at compile time for each
// Part, so a type without a title, message, ButtonBG or Images member skips that assignment and
// still compiles. The image list goes to whichever of title and message the type has.
template <class Part>
void RegisterPart(rw::Engine& engine, const std::shared_ptr<DeferredAsset>& file,
                  const std::string& name, const char* images_key) {
  // The name is captured as a string of its own because the builder outlives this call. The key
  // can stay a bare pointer since kParts holds string literals, which last for the whole run.
  engine.templates().Register(
      name, [file, name, images_key](rw::Engine& e, rw::GameObject* parent) {
        const rw::AssetNode node = file->Checked()["parts"].RequireObject(name);
        const std::vector<std::string> images = ImageList(node, images_key);
        rw::GameObject* o = BuildSceneNode(e, node, parent);
        Part* part = o->AddBehaviour<Part>();
        part->height = node.Int("height", part->height);
        if constexpr (requires { part->title; }) part->title = images;
        if constexpr (requires { part->message; }) part->message = images;
        if constexpr (requires { part->ButtonBG; }) part->ButtonBG = ButtonNamed(o, "ButtonBG");
        if constexpr (requires { part->Images; }) part->Images = o->FindDescendant("Images");
        (void)images_key;
        return o;
      });
}

void RegisterPopup(rw::Engine& engine) {
  auto file = DeferredAsset::Read(
      "windows/popup.json", [&engine](const rw::AssetNode& node) { CheckPopup(engine, node); });
  // The images behind the title_id values: one template each.
  for (const std::string& name : file->Parsed().RequireObject("images").Keys()) {
    // Each builder copies the name, as the loop's variable is gone by the time one runs. The
    // copied file pointer keeps the parsed file alive.
    engine.templates().Register(name, [file, name](rw::Engine& e, rw::GameObject* parent) {
      return BuildSceneNode(e, file->Checked()["images"].RequireObject(name), parent);
    });
  }
  RegisterPart<wintop>(engine, file, kParts[0].name, kParts[0].images_key);
  RegisterPart<wintopMess>(engine, file, kParts[1].name, kParts[1].images_key);
  RegisterPart<wincenterbutton>(engine, file, kParts[2].name, kParts[2].images_key);
  RegisterPart<winButtomButton>(engine, file, kParts[3].name, kParts[3].images_key);
  RegisterPart<winImageload>(engine, file, kParts[4].name, kParts[4].images_key);
  // Only the root is built here; the parts remain templates of their own.
  engine.templates().Register("Popup", [file](rw::Engine& e, rw::GameObject* parent) {
    const rw::AssetNode root = file->Checked().RequireObject("root");
    rw::GameObject* o = BuildSceneNode(e, root, parent);
    Popup* popup = o->AddBehaviour<Popup>();
    popup->IOType = root.Int("IOType", popup->IOType);
    return o;
  });
}

}  // namespace

void RegisterWindowTemplates(rw::Engine& engine) {
  RegisterPauseWindow(engine);
  RegisterRecordWindow(engine);
  RegisterPopup(engine);
  // The last two templates need no asset file, so nothing is read or checked for them.
  rw::RegisterBehaviourTemplate<UHttp>(engine.templates(), "UHttp");
  rw::RegisterBehaviourTemplate<IntervalTimer>(engine.templates(), "Timer");
}
