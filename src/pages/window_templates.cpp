#include "pages/window_templates.h"

#include <string>
#include <vector>

#include "data/uhttp.h"
#include "engine/engine.h"
#include "pages/pausewin.h"
#include "pages/popup.h"
#include "pages/popup_parts.h"
#include "pages/scene_assets.h"
#include "pages/sound_switches.h"
#include "stage/base_sprite_anim.h"
#include "stage/interval_timer.h"

namespace {

void RegisterPauseWindow(rw::Engine& engine) {
  const rw::AssetNode node = rw::LoadAsset("windows/pausewin.json");
  RequireChild(node, "Black");
  RequireChild(node, "PauseTxt");
  CheckSceneNode(engine, node);
  engine.templates().Register("Pausewin", [node](rw::Engine& e, rw::GameObject* parent) {
    rw::GameObject* o = BuildSceneNode(e, node, parent);
    Pausewin* win = o->AddBehaviour<Pausewin>();
    win->IOType = node.Int("IOType", win->IOType);
    win->Black = ButtonNamed(o, "Black");
    win->Resume = ButtonNamed(o, "Resume");
    win->Restart = ButtonNamed(o, "Restart");
    win->Menu = ButtonNamed(o, "Menu");
    o->AddBehaviour<SoundSwitches>()->Bind(ButtonNamed(o, "MusicSwitch"),
                                           ButtonNamed(o, "SoundSwitch"),
                                           ButtonNamed(o, "VibrateSwitch"));
    if (rw::GameObject* txt = o->FindDescendant("PauseTxt"))
      win->PauseTxt = txt->AddBehaviour<BaseSpriteAnim>();
    return o;
  });
}

void RegisterRecordWindow(rw::Engine& engine) {
  const rw::AssetNode node = rw::LoadAsset("windows/new_record.json");
  CheckSceneNode(engine, node);
  engine.templates().Register("newRecord", [node](rw::Engine& e, rw::GameObject* parent) {
    rw::GameObject* o = BuildSceneNode(e, node, parent);
    o->AddBehaviour<newRecord>();
    return o;
  });
}

// The images a part shows, by title_id: template names, "" for none.
std::vector<std::string> ImageList(const rw::AssetNode& part, const std::string& key) {
  return part.Strings(key);
}

template <class Part>
void RegisterPart(rw::Engine& engine, const rw::AssetNode& parts, const std::string& name,
                  const char* images_key) {
  const rw::AssetNode node = parts.RequireObject(name);
  const std::vector<std::string> images = ImageList(node, images_key);
  CheckSceneNode(engine, node);
  engine.templates().Register(name,
                              [node, images, images_key](rw::Engine& e, rw::GameObject* parent) {
                                rw::GameObject* o = BuildSceneNode(e, node, parent);
                                Part* part = o->AddBehaviour<Part>();
                                part->height = node.Int("height", part->height);
                                if constexpr (requires { part->title; }) part->title = images;
                                if constexpr (requires { part->message; }) part->message = images;
                                if constexpr (requires { part->ButtonBG; })
                                  part->ButtonBG = ButtonNamed(o, "ButtonBG");
                                if constexpr (requires { part->Images; })
                                  part->Images = o->FindDescendant("Images");
                                (void)images_key;
                                return o;
                              });
}

void RegisterPopup(rw::Engine& engine) {
  const rw::AssetNode node = rw::LoadAsset("windows/popup.json");
  // The images behind the title_id values: one template each.
  const rw::AssetNode images = node.RequireObject("images");
  for (const std::string& name : images.Keys()) {
    const rw::AssetNode image = images.RequireObject(name);
    CheckSceneNode(engine, image);
    engine.templates().Register(name, [image](rw::Engine& e, rw::GameObject* parent) {
      return BuildSceneNode(e, image, parent);
    });
  }
  const rw::AssetNode parts = node.RequireObject("parts");
  RegisterPart<wintop>(engine, parts, "wintop", "title");
  RegisterPart<wintopMess>(engine, parts, "wintopMess", "message");
  RegisterPart<wincenterbutton>(engine, parts, "wincenterbutton", "title");
  RegisterPart<winButtomButton>(engine, parts, "winButtomButton", "title");
  RegisterPart<winImageload>(engine, parts, "winImageload", "none");
  RequireChild(parts.RequireObject("winImageload"), "Images");
  for (const char* button : {"wincenterbutton", "winButtomButton"})
    RequireChild(parts.RequireObject(button), "ButtonBG");
  const rw::AssetNode root = node.RequireObject("root");
  CheckSceneNode(engine, root);
  engine.templates().Register("Popup", [root](rw::Engine& e, rw::GameObject* parent) {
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
  rw::RegisterBehaviourTemplate<UHttp>(engine.templates(), "UHttp");
  rw::RegisterBehaviourTemplate<IntervalTimer>(engine.templates(), "Timer");
}
