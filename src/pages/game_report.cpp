// The --report output: one JSON object on standard output at exit.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "bridge/flow_ads.h"
#include "bridge/host_commands.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/format_number.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/host_windows.h"
#include "pages/idle_page.h"
#include "pages/main_page.h"
#include "pages/over_page.h"
#include "pages/page_interface.h"
#include "pages/pausewin.h"
#include "pages/popup_parts.h"
#include "pages/run_report.h"
#include "pages/turn_phone.h"
#include "pages/windows_base.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/services.h"
#include "play/human.h"
#include "play/point.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "sound/sound_base.h"
#include "stage/game_button.h"

std::optional<int> RunReport::last_score;
std::string RunReport::replay_refused;
std::string RunReport::end_state;

namespace {

// Returns the text as a JSON string, quotes included.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall into the
    // control-character case; they pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string Number(float v) {
  return rw::FormatGeneral(static_cast<double>(v), 6);
}

// The report's text as it is built: numbers as a stream would write them
// (6 significant digits, a bool as 1 or 0), without the streams and their
// locale code in the browser's module.
class ReportText {
 public:
  ReportText& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  ReportText& operator<<(const std::string& s) { return *this << std::string_view(s); }
  ReportText& operator<<(const char* s) { return *this << std::string_view(s); }
  template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
  ReportText& operator<<(T v) {
    if constexpr (std::is_floating_point_v<T>)
      text_ += rw::FormatGeneral(static_cast<double>(v), 6);
    else if constexpr (std::is_same_v<T, bool>)
      text_ += v ? '1' : '0';
    else
      text_ += std::to_string(v);
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

struct ButtonEntry {
  std::string name;
  float x = 0, y = 0;  // screen pixels
};

// The name a button is reported under: a popup button's ButtonName, else
// the scene object's name (the field name in the layouts).
std::string ButtonReportName(const rw::GameObject& object) {
  // Only the direct parent is looked at, because the pressable object sits right below the
  // component that holds the name.
  if (const rw::GameObject* parent = object.parent()) {
    if (auto* c = parent->GetBehaviour<wincenterbutton>()) return c->name();
    if (auto* b = parent->GetBehaviour<winButtomButton>()) return b->name();
  }
  return object.name();
}

bool Clickable(const rw::GameObject& object) {
  if (!object.activeInHierarchy() || object.IsDestroying()) return false;
  // A 2D collider decides alone: if it is present but disabled, the object is not clickable and
  // the 3D one is not consulted.
  if (const rw::Collider2D* c = object.collider2d()) return c->enabled;
  if (const rw::BoxCollider3D* c = object.collider3d()) return c->enabled;
  return false;
}

rw::Vec2 ColliderCentre(const rw::GameObject& object) {
  rw::Vec2 offset;
  if (const rw::Collider2D* c = object.collider2d()) {
    // The visitor is generic, so each shape the collider can hold must have an offset member.
    std::visit([&](const auto& shape) { offset = shape.offset; }, c->shape);
  } else if (const rw::BoxCollider3D* c3 = object.collider3d()) {
    offset = c3->offset;
  }
  // The offset is local to the object; the world transform turns it into the stage point where a
  // press would land.
  return object.WorldTransform().Apply(offset);
}

// Walks the tree depth first, a parent before its children. An object that is no button, or is not
// clickable, is skipped but its children are still visited.
void CollectButtons(rw::Engine& engine, const rw::GameObject& root, std::vector<ButtonEntry>& out) {
  if (root.GetBehaviour<GameButton>() && Clickable(root)) {
    const rw::Vec2 c = ColliderCentre(root);
    const rw::Vec3 px = engine.WorldToScreenPoint({c.x, c.y, 0});
    out.push_back({ButtonReportName(root), px.x, px.y});
  }
  for (const rw::GameObject* child : root.children()) CollectButtons(engine, *child, out);
}

// The figure's head point on the shown page, design units, or null.
std::string HeadReport(PageInterface* page) {
  Human* human = nullptr;
  if (auto* play = dynamic_cast<MainPage*>(page)) human = play->human;
  if (auto* idle = dynamic_cast<IdlePage*>(page)) human = idle->human;
  if (!human) return "null";
  const Point head = human->GetHumanPos();
  ReportText out;
  out << "{\"x\":" << head.x() << ",\"y\":" << head.y() << "}";
  return out.str();
}

// The banner's press area while it is shown, reported as "FlowAds".
void BannerButtons(rw::Engine& engine, GameControl* control, std::vector<ButtonEntry>& out) {
  FlowAds* banner = control ? control->FlowAdsObject : nullptr;
  // The tests run from left to right, so ImageButton is read only once the banner is known to
  // exist and to be shown.
  if (!banner || !banner->IsShown() || !banner->ImageButton) return;
  const rw::GameObject& object = *banner->ImageButton->gameObject();
  if (!Clickable(object)) return;
  const rw::Vec2 c = ColliderCentre(object);
  const rw::Vec3 px = engine.WorldToScreenPoint({c.x, c.y, 0});
  out.push_back({"FlowAds", px.x, px.y});
}

// The digit rows of the shown page by the name of the node they stand on
// (the rows of the page files: "HighNum", "ScoreNum", "BestNum").
void CollectDigitRows(const rw::GameObject& root, std::vector<std::pair<std::string, int>>& out) {
  // An inactive node ends the walk for its whole subtree, since nothing below it can be active in
  // the hierarchy.
  if (!root.activeInHierarchy()) return;
  if (auto* row = root.GetBehaviour<GameScoreScript>())
    out.emplace_back(root.parent() ? root.parent()->name() : root.name(), row->crrrentScore);
  for (const rw::GameObject* child : root.children()) CollectDigitRows(*child, out);
}

}  // namespace

void PrintGameReport(rw::Engine& engine, const rw::AppOptions& options) {
  if (!options.report) return;
  rw::PrintLine(GameReport(engine));
}

std::string GameReport(rw::Engine& engine) {
  GameControl* control = SceneController(engine);
  PageInterface* page = control ? control->CurrentPage() : nullptr;

  ReportText j;
  j << "{";
  j << "\"page\":" << (page ? Quote(page->PageName) : std::string("null"));
  j << ",\"last_score\":"
    << (RunReport::last_score ? std::to_string(*RunReport::last_score) : "null");
  j << ",\"last_run\":"
    << (GameData::LastRunRecord.empty() ? std::string("null") : Quote(GameData::LastRunRecord));
  j << ",\"end_state\":"
    << (RunReport::end_state.empty() ? std::string("null") : Quote(RunReport::end_state));
  j << ",\"replay_refused\":"
    << (RunReport::replay_refused.empty() ? std::string("null") : Quote(RunReport::replay_refused));
  int high = 0;
  if (!GameData::HIGHSCORE.empty()) high = GameData::getHighScore(0);
  j << ",\"high_score\":" << high;
  j << ",\"net_available\":" << GameData::NetAvailable;
  j << ",\"open_windows\":" << WindowsBase::GetWinNum();
  j << ",\"head\":" << HeadReport(page);
  // The running score while a run is on, else null.
  auto* play = dynamic_cast<MainPage*>(page);
  if (play && play->GameScore_Obj && play->GameScore_Obj->Num)
    j << ",\"score\":" << play->GameScore_Obj->Num->crrrentScore;
  else
    j << ",\"score\":null";

  // The first hint's opacity while it shows, else null; what it says
  // ("tap", or "sky" after a tap on the sky) and where its arrow points
  // (screen pixels), else null.
  const rw::GameObject* hint = play ? engine.Resolve(play->hint) : nullptr;
  const rw::GameObject* hint_text = hint ? hint->FindChild("caption") : nullptr;
  const rw::GameObject* hint_sky = hint ? hint->FindChild("Miss") : nullptr;
  const rw::GameObject* hint_arrow = hint ? hint->FindChild("Arrow") : nullptr;
  const bool says_sky = hint_sky && hint_sky->activeInHierarchy();
  const rw::GameObject* shown_text =
      says_sky && !hint_sky->children().empty() ? hint_sky->children()[0] : hint_text;
  if (shown_text && shown_text->renderer() && shown_text->activeInHierarchy()) {
    j << ",\"hint\":" << Number(shown_text->renderer()->color.a);
    j << ",\"hint_says\":" << (says_sky ? "\"sky\"" : "\"tap\"");
  } else {
    j << ",\"hint\":null,\"hint_says\":null";
  }
  if (hint_arrow && hint_arrow->activeInHierarchy()) {
    const rw::Vec3 at = engine.WorldToScreenPoint(hint_arrow->position());
    j << ",\"hint_arrow\":[" << Number(at.x) << "," << Number(at.y) << "]";
  } else {
    j << ",\"hint_arrow\":null";
  }

  j << ",\"host_commands\":[";
  if (rw::NativeHost* host = rw::GetServices().host) {
    bool first = true;
    for (const rw::HostCommand& c : host->sent()) {
      j << (first ? "" : ",") << "[" << Quote(c.first) << "," << Quote(c.second) << "]";
      first = false;
    }
  }
  j << "]";

  // What the host has the game show: the leaderboard or dialog and its
  // lines, the toast.
  const rw::GameObject* windows_object = engine.Find(kHostWindowsTarget);
  const HostWindows* windows =
      windows_object ? windows_object->GetBehaviour<HostWindows>() : nullptr;
  if (windows && !windows->shown().empty()) {
    j << ",\"host_window\":{\"kind\":" << Quote(windows->shown()) << ",\"lines\":[";
    for (std::size_t i = 0; i < windows->lines().size(); ++i)
      j << (i ? "," : "") << Quote(windows->lines()[i]);
    j << "]}";
  } else {
    j << ",\"host_window\":null";
  }
  j << ",\"toast\":" << (windows && !windows->toast().empty() ? Quote(windows->toast()) : "null");

  // Sound ids by clip: 1 new record, 2 click, 3 game over, 4 shoot.
  const std::map<std::string, int> ids{
      {"new_record", 1}, {"bubble", 2}, {"game_over", 3}, {"shoot", 4}};
  std::map<int, int> counts;
  if (auto* device = dynamic_cast<rw::RecordingAudioDevice*>(rw::GetServices().audio)) {
    const rw::SourceId source = control && control->Sound ? control->Sound->audio.id() : 0;
    for (const auto& [clip, id] : ids)
      if (const int n = device->CountOneShots(source, clip)) counts[id] = n;
  }
  j << ",\"sounds\":{";
  bool first = true;
  for (const auto& [id, n] : counts) {
    j << (first ? "" : ",") << Quote(std::to_string(id)) << ":" << n;
    first = false;
  }
  j << "}";

  std::vector<ButtonEntry> buttons;
  if (page) CollectButtons(engine, *page->gameObject(), buttons);
  if (rw::GameObject* camera = engine.main_camera()) CollectButtons(engine, *camera, buttons);
  BannerButtons(engine, control, buttons);
  std::vector<std::pair<std::string, int>> rows;
  if (page) CollectDigitRows(*page->gameObject(), rows);
  j << ",\"digit_rows\":{";
  first = true;
  for (const auto& [name, number] : rows) {
    j << (first ? "" : ",") << Quote(name) << ":" << number;
    first = false;
  }
  j << "}";
  auto* over = dynamic_cast<OverPage*>(page);
  j << ",\"new_best\":"
    << (over && over->NewBest ? (over->NewBest->activeInHierarchy() ? "true" : "false") : "null");

  // The player's switches as stored, and whether each player is heard
  // now (a switch off, or --mute for the whole run, silences it).
  {
    rw::AudioDevice* device = rw::GetServices().audio;
    auto heard = [device](SoundBase* player) {
      return player && device && !device->master_mute() && !device->IsMuted(player->audio.id());
    };
    j << ",\"switches\":{\"music\":" << (GameData::music ? "true" : "false")
      << ",\"sound\":" << (GameData::sound ? "true" : "false")
      << ",\"vibrate\":" << (GameData::vibrate ? "true" : "false")
      << ",\"music_heard\":" << (heard(control ? control->Music : nullptr) ? "true" : "false")
      << ",\"sound_heard\":" << (heard(control ? control->Sound : nullptr) ? "true" : "false")
      << "}";
  }
  // The open pause window's buttons (Resume, Restart, Menu and the
  // switches) once they answer, else null.
  {
    const Pausewin* pause = play ? play->Pausewin_Obj : nullptr;
    if (pause && pause->gameObject()) {
      std::vector<ButtonEntry> own;
      CollectButtons(engine, *pause->gameObject(), own);
      j << ",\"pause_window\":{\"closing\":" << (pause->closing() ? "true" : "false")
        << ",\"buttons\":[";
      for (std::size_t i = 0; i < own.size(); ++i) j << (i ? "," : "") << Quote(own[i].name);
      j << "]}";
    } else {
      j << ",\"pause_window\":null";
    }
  }

  // The screen and where the 800 x 480 stage lies on it (pixels: left,
  // top, width, height); a screen wider than the stage shows more world
  // beside it, a narrower one bars; whether the picture asking to turn the
  // phone shows (the screen is upright).
  {
    const rw::ScreenSize screen = engine.screen();
    j << ",\"screen\":{\"width\":" << screen.width << ",\"height\":" << screen.height;
    if (const rw::GameObject* camera = engine.main_camera()) {
      const rw::Vec3 c = camera->position();
      const rw::Vec3 a = engine.WorldToScreenPoint({c.x - 4, c.y + 2.4f, 0});
      const rw::Vec3 b = engine.WorldToScreenPoint({c.x + 4, c.y - 2.4f, 0});
      j << ",\"stage\":[" << Number(a.x) << "," << Number(a.y) << "," << Number(b.x - a.x) << ","
        << Number(b.y - a.y) << "]";
    }
    const TurnPhone* turn =
        engine.main_camera() ? engine.main_camera()->GetBehaviour<TurnPhone>() : nullptr;
    j << ",\"turn_phone\":" << (turn && turn->shown() ? "true" : "false") << "}";
  }

  j << ",\"buttons\":[";
  first = true;
  for (const ButtonEntry& b : buttons) {
    j << (first ? "" : ",") << "{\"name\":" << Quote(b.name) << ",\"x\":" << Number(b.x)
      << ",\"y\":" << Number(b.y) << "}";
    first = false;
  }
  j << "]}";
  return j.str();
}
