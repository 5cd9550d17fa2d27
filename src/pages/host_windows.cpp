// The host windows (see host_windows.h). In order: text helpers; loading
// and checking the layout; texts, windows and the Share button; watching
// runs; closing; the leaderboard; the dialog; the toast; the per-frame
// step; the leaderboard's name field.

#include "pages/host_windows.h"

#include "bridge/platform_bridge.h"

#include <algorithm>
#include <cmath>

#include "bridge/name_change.h"
#include "bridge/phone_interface.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/format_number.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/main_page.h"
#include "pages/run_report.h"
#include "pages/scene_assets.h"
#include "platform/density.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/text_entry.h"
#include "stage/events.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

namespace {

// Texels per design unit of the window's texts: at least 2, sharp on a
// scaled-up window, and the screen's own density on a denser one.
float TextDensity() {
  return static_cast<float>(std::max(2, rw::TextureDensity()));
}
constexpr float kTextZ = -0.01f;  // in front of the window's own sprites
constexpr float kColumnGap = 8;   // design units between a row's name and its score

// Lines of at most max_chars bytes, broken at spaces where there are any.
std::vector<std::string> Wrap(const std::string& text, std::size_t max_chars,
                              std::size_t max_lines) {
  // Words collect in line until the next one, with its joining space, would pass max_chars. With
  // max_chars 10, "aaaa bbbb cc" gives "aaaa bbbb" and "cc", as 9 + 1 + 2 is 12.
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size() && lines.size() < max_lines) {
    std::size_t end = text.find(' ', i);
    // The last word has no space after it; i then becomes size + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end + 1;
    // max_chars must be at least 1, or this loop would never shorten the word; Check refuses a
    // smaller layout value.
    while (word.size() > max_chars) {  // a word longer than a line is cut
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, max_chars));
      word.erase(0, max_chars);
    }
    if (!line.empty() && line.size() + 1 + word.size() > max_chars) {
      // A moved-from string has no specified content, so clear() is needed before line is used
      // again.
      lines.push_back(std::move(line));
      line.clear();
    }
    // Two spaces in a row give an empty word, which is skipped, so a run of spaces shrinks to one.
    if (!word.empty()) line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() && lines.size() < max_lines) lines.push_back(std::move(line));
  return lines;
}

// A text from outside the game as one printable line.
std::string Printable(const std::string& text) {
  // Control bytes and DEL become spaces one for one; bytes from 0x80 up pass unchanged, which
  // keeps UTF-8 sequences whole.
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 is negative and would count as below 0x20 without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? ' ' : c;
  }
  return out;
}

// Why the window shows the player's own scores (the host's reason).
std::string OwnScoresNote(const std::string& reason) {
  if (reason == "offline") return "Offline: the leaderboard needs the network";
  if (reason == "unreachable") return "The game service could not be reached";
  if (reason == "bad_answer") return "The game service sent no leaderboard";
  // Also the answer for an empty or unknown reason.
  return "No game service is set up";
}

}  // namespace

HostWindows::HostWindows() {
  OnMessage("ShowLeaderBoard", [this](const rw::Value& v) { ShowLeaderBoard(v.AsTable()); });
  OnMessage("ShowDialog", [this](const rw::Value& v) { ShowDialog(v.AsString()); });
  OnMessage("ShowToast", [this](const rw::Value& v) { ShowToast(v.AsString()); });
  OnMessage("PlayerNameAnswer", [this](const rw::Value&) { NameAnswered(); });
}

void HostWindows::Load(std::shared_ptr<DeferredAsset> layout) {
  layout_ = std::move(layout);
}

void HostWindows::Check(rw::Engine& engine, const rw::AssetNode& layout) {
  for (const char* window : {"leaderboard", "dialog"}) {
    const rw::AssetNode node = layout.RequireObject(window);
    CheckSceneNode(engine, node);
    RequireChild(node, "Black");
  }
  const rw::AssetNode toast = layout.RequireObject("toast");
  CheckSceneNode(engine, toast);
  RequireChild(toast, "Back");
  const rw::AssetNode text = layout.RequireObject("text");
  for (const char* look : {"title", "row", "player", "note", "toast"}) {
    const rw::AssetNode l = text.RequireObject(look);
    if (!(l.RequireFloat("height") > 0)) l["height"].Fail("a text height must be above 0");
    l.ColorOf("color", {});
  }
  const rw::AssetNode rows = layout.RequireObject("rows");
  for (const char* key : {"first_y", "step", "rank_x", "name_x", "score_x", "player_y", "close_y"})
    rows.RequireFloat(key);
  const rw::AssetNode lines = layout.RequireObject("dialog_lines");
  for (const char* key : {"first_y", "step", "close_y"}) lines.RequireFloat(key);
  if (lines.RequireInt("max_chars") < 1) lines["max_chars"].Fail("must be at least 1");
  if (lines.RequireInt("max_lines") < 1) lines["max_lines"].Fail("must be at least 1");
  layout.RequireFloat("toast_seconds");
  const rw::AssetNode field = layout.RequireObject("name_field");
  for (const char* key : {"y", "label_x", "box_x", "box_width", "box_height", "note_y", "pad"})
    field.RequireFloat(key);
  if (field.RequireInt("max_chars") < 1) field["max_chars"].Fail("must be at least 1");
  for (const char* key : {"box_color", "border_color", "caret_color"}) field.ColorOf(key, {});
}

HostWindows::TextLook HostWindows::Look(const std::string& name) const {
  const rw::AssetNode l = layout().RequireObject("text").RequireObject(name);
  return {l.RequireFloat("height"), l.ColorOf("color", {1, 1, 1, 1})};
}

rw::GameObject* HostWindows::AddText(rw::GameObject* parent, const std::string& text,
                                     const TextLook& look, float x, float y, Align align,
                                     bool for_report) {
  if (for_report) lines_.push_back(text);
  if (text.empty()) return nullptr;
  rw::Engine& engine = gameObject()->engine();
  const float density = TextDensity();
  const int pixel_height = static_cast<int>(look.height * density);
  auto channel = [](float v) { return rw::FormatGeneral(static_cast<double>(v), 6) + ","; };
  const std::string name = "hosttext:" + std::to_string(pixel_height) + ":" +
                           channel(look.color.r) + channel(look.color.g) + channel(look.color.b) +
                           ":" + text;
  rw::TextureId texture = engine.textures().Find(name);
  if (!texture) {
    rw::TextStyle style;
    style.pixel_height = static_cast<float>(pixel_height);
    style.color = look.color;
    texture = engine.textures().Add(rw::RenderText(text, style), name);
  }
  const rw::Image* image = engine.textures().Get(texture);
  if (!image || image->height <= 0) return nullptr;
  rw::GameObject* o = engine.CreateObject("text", parent);
  o->SetLocalPosition({x / 100, -y / 100, kTextZ});
  rw::SpriteRenderer& r = o->AddRenderer();
  r.texture = texture;
  r.size = {static_cast<float>(image->width) / density / 100,
            static_cast<float>(image->height) / density / 100};
  r.pivot = {align == Align::kLeft ? 0.0f : align == Align::kRight ? 1.0f : 0.5f, 0.5f};
  const rw::GameObject* back = parent->FindDescendant("Body");
  if (!back) back = parent->FindDescendant("Back");
  r.sorting_layer = back && back->renderer() ? back->renderer()->sorting_layer : "Popup";
  r.sorting_order = (back && back->renderer() ? back->renderer()->sorting_order : 0) + 1;
  return o;
}

void HostWindows::FitWidth(rw::GameObject* text, float max_width) {
  if (!text || !text->renderer() || max_width <= 0) return;
  rw::Vec2& size = text->renderer()->size;
  const float width = size.x * 100;
  if (width <= max_width) return;
  size = {size.x * max_width / width, size.y * max_width / width};
}

rw::GameObject* HostWindows::Open(const char* kind) {
  rw::Engine& engine = gameObject()->engine();
  if (rw::GameObject* old = engine.Resolve(window_)) engine.Destroy(old);
  if (kind != std::string("leaderboard")) HideNameField();
  lines_.clear();
  rw::GameObject* o = BuildSceneNode(engine, layout().RequireObject(kind), gameObject());
  window_ = rw::ObjectRef(o);
  shown_ = kind;
  if (GameButton* black = ButtonNamed(o, "Black")) {
    black->addEventListener(Event::EVENT_MOUSE_UP,
                            EventHandlerFunction(this, &HostWindows::CloseHandle));
    // Over the whole screen, also beside the stage on a wide one.
    black->gameObject()->SetLocalScale({(800 + 2 * ScreenAdaptation::side_width) / 800, 1, 1});
  }
  return o;
}

void HostWindows::AddShareButton(rw::GameObject* parent, int score, float x, float y) {
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* o = engine.CreateObject("Share", parent);
  o->SetLocalPosition({x / 100, -y / 100, kTextZ});
  rw::SpriteRenderer& r = o->AddRenderer();
  r.texture = engine.textures().Find("button_share");
  r.size = {0.84f, 0.312f};  // the game-over page's Share at six tenths
  const rw::GameObject* back = parent->FindDescendant("Body");
  r.sorting_layer = back && back->renderer() ? back->renderer()->sorting_layer : "Popup";
  r.sorting_order = (back && back->renderer() ? back->renderer()->sorting_order : 0) + 2;
  o->AddCollider3D({{0.9f, 0.4f}, {}});
  auto* button = o->AddBehaviour<GameButton>();
  share_score_ = score;
  button->addEventListener(Event::EVENT_MOUSE_UP,
                           EventHandlerFunction(this, &HostWindows::ShareHandle));
}

void HostWindows::ShareHandle() {
  const int score = share_score_;
  OnBridge([score](auto& b) { b.ShowShare(score); }, WrongBridge::kSkipped);
}

int HostWindows::WatchAtPointer() const {
  if (watch_y_ == 0 || shown_ != "leaderboard") return 0;
  rw::Engine& engine = gameObject()->engine();
  const rw::GameObject* o = engine.Resolve(window_);
  if (!o) return 0;
  const rw::PointerState& p = engine.pointer();
  const rw::Vec3 w = engine.ScreenToWorldPoint({p.x, p.y, 0});
  const rw::Vec3 at = o->position();
  const float x = (w.x - at.x) * 100;
  const float y = -(w.y - at.y) * 100;
  const float half = layout().RequireObject("rows").RequireFloat("step") / 2;
  if (y < watch_y_ - half || y > watch_y_ + half) return 0;
  if (x < 0 && watch_top_) return 1;
  if (x >= 0 && watch_own_) return 2;
  return 0;
}

bool HostWindows::Watch(const std::string& record) {
  std::string why;
  auto run = RunRecord::Parse(record, why);
  GameControl* control = SceneController(gameObject()->engine());
  if (!run || !control) {
    ShowToast("This run cannot be played: " + (run ? std::string("no game") : why));
    return false;
  }
  MainPage::Replay = std::move(run);
  MainPage::Watching = true;
  control->GoToPage(GameControl::MAIN_INDEX, rw::ParamTable::Make());
  return true;
}

namespace {
rw::Task WatchReply(HostWindows* self, rw::HttpTransferRef t) {
  co_await rw::TransferDone(t);
  std::string record;
  try {
    if (t->error().empty()) record = rw::JsonValue::Parse(t->text())["run"].AsString(65536);
  } catch (const std::exception&) {
  }
  if (record.empty()) {
    self->ShowToast("No run to watch: " +
                    (t->error().empty() ? std::string("the service sent none") : t->error()));
    co_return;
  }
  self->Watch(record);
}
}  // namespace

void HostWindows::WatchTopRun() {
  rw::HttpClient* http = rw::GetServices().http;
  if (GameData::SyncServerHost.empty() || !http) return ShowToast("No run to watch offline");
  const std::string url =
      PhoneInterface::adaptationHost(GameData::SyncServerHost, GameData::ProxyPort) +
      "/leaderboard?run=1";
  StopTask("WatchTopRun");
  StartTask("WatchTopRun", WatchReply(this, http->Get(url, rw::HttpBody::Text)));
}

void HostWindows::CloseHandle() {
  // On the name field a tap edits it; elsewhere, while it is edited, a tap
  // only ends the edit.
  if (NameFieldAtPointer()) {
    if (!editing_) BeginNameEdit();
    return;
  }
  if (editing_) {
    EndNameEdit(false);
    return;
  }
  HideNameField();
  // A refusal's note has been seen; a name kept for later keeps its own.
  if (shown_ == "leaderboard" && GameData::PendingPlayerName.empty() && !PlayerNameUnderWay())
    GameData::PlayerNameNote.clear();
  const int watch = WatchAtPointer();
  rw::Engine& engine = gameObject()->engine();
  if (rw::GameObject* o = engine.Resolve(window_)) engine.Destroy(o);
  window_ = {};
  shown_.clear();
  lines_.clear();
  closed_request_ = request_;
  watch_y_ = 0;
  if (watch == 1) WatchTopRun();
  if (watch == 2) Watch(GameData::BestRunRecord);
}

void HostWindows::ShowLeaderBoard(const rw::TableRef& table) {
  if (!table) return;
  const int request = table->Get("request").AsInt();
  // An answer fills the window it was asked for, unless a newer request
  // came or the player closed that window while it was loading.
  if (request < request_ || request == closed_request_) return;
  request_ = request;
  // Asked again after a name change: the board stays until the answer.
  if (refreshing_ && shown_ == "leaderboard" && table->Get("state").AsString() == "loading") return;
  refreshing_ = false;
  // The service answers: a name kept for later goes.
  if (table->Get("state").AsString() == "service") SendPendingPlayerName();
  if (editing_ && table->Get("state").AsString() != "loading") {
    table_ = table;  // the player is typing: the new rows wait for the edit's end
    return;
  }
  FillLeaderBoard(table);
}

void HostWindows::FillLeaderBoard(const rw::TableRef& table) {
  table_ = table;
  rw::GameObject* o = Open("leaderboard");
  const rw::AssetNode rows = layout().RequireObject("rows");
  const float first_y = rows.RequireFloat("first_y");
  const float step = rows.RequireFloat("step");
  const float rank_x = rows.RequireFloat("rank_x");
  const float name_x = rows.RequireFloat("name_x");
  const float score_x = rows.RequireFloat("score_x");
  const float player_y = rows.RequireFloat("player_y");
  const float top_y = o->FindDescendant("Top") ? -o->FindDescendant("Top")->localPosition().y * 100
                                               : first_y - step * 2;
  const TextLook title = Look("title");
  const TextLook row = Look("row");
  const TextLook note = Look("note");
  const std::string state = table->Get("state").AsString();

  if (state == "service") {
    AddText(o, "Leaderboard", title, 0, top_y, Align::kCentre);
    const int player_rank = table->Get("player_rank").AsInt();
    const int player_score = table->Get("player_score").AsInt();
    const rw::TableRef list = table->Get("rows").AsTable();
    int i = 0;
    if (list) {
      for (const auto& item : list->items()) {
        const rw::TableRef r = item.second.AsTable();
        if (!r) continue;
        const int rank = r->Get("rank").AsInt();
        const bool you = r->Get("you").AsInt() != 0 || (player_rank > 0 && rank == player_rank);
        const TextLook look = you ? Look("player") : row;
        const float y = first_y + step * static_cast<float>(i++);
        std::string name = r->Get("name").AsString();
        if (name.empty()) name = you ? "You" : "Player";
        AddText(o, std::to_string(rank) + ".", look, rank_x, y, Align::kLeft);
        rw::GameObject* name_text = AddText(o, name, look, name_x, y, Align::kLeft);
        const rw::GameObject* score_text =
            AddText(o, std::to_string(r->Get("score").AsInt()), look, score_x, y, Align::kRight);
        // A wide name (18 capitals) would run into the score: it is drawn
        // narrower, whole.
        const float score_width = score_text ? score_text->renderer()->size.x * 100 : 0;
        FitWidth(name_text, score_x - score_width - kColumnGap - name_x);
      }
    }
    if (i == 0) AddText(o, "No scores yet: be the first!", row, 0, first_y, Align::kCentre);
    if (!GameData::ScorePostRefused.empty()) {
      // The best stays this device's own; the player hears why.
      AddText(o, "Kept on this device: " + Printable(GameData::ScorePostRefused).substr(0, 60),
              note, 0, player_y, Align::kCentre);
    } else if (player_rank > 0) {
      AddText(o, "You: #" + std::to_string(player_rank), Look("player"), rank_x, player_y,
              Align::kLeft);
      AddText(o, std::to_string(player_score), Look("player"), score_x, player_y, Align::kRight);
      AddShareButton(o, player_score, 20, player_y);
    } else {
      AddText(o, "Play a run to get on the board", note, 0, player_y, Align::kCentre);
    }
  } else if (state == "loading") {
    AddText(o, "Leaderboard", title, 0, top_y, Align::kCentre);
    AddText(o, "Loading...", row, 0, first_y + step * 4, Align::kCentre);
  } else {
    AddText(o, "Your best scores", title, 0, top_y, Align::kCentre);
    AddText(o, "Best run", row, rank_x, first_y, Align::kLeft);
    AddText(o, std::to_string(GameData::getHighScore(0)), row, score_x, first_y, Align::kRight);
    if (RunReport::last_score) {
      AddText(o, "Last run", row, rank_x, first_y + step, Align::kLeft);
      AddText(o, std::to_string(*RunReport::last_score), row, score_x, first_y + step,
              Align::kRight);
    }
    AddText(o,
            GameData::ScorePostRefused.empty()
                ? OwnScoresNote(table->Get("reason").AsString())
                : "Kept on this device: " + Printable(GameData::ScorePostRefused).substr(0, 60),
            note, 0, player_y, Align::kCentre);
  }
  // Runs to watch: the board's top (from the service) and this player's best.
  watch_top_ = state == "service" && table->Get("rows").AsTable() &&
               !table->Get("rows").AsTable()->items().empty();
  watch_own_ = !GameData::BestRunRecord.empty();
  watch_y_ = 0;
  if (watch_top_ || watch_own_) {
    watch_y_ = (player_y + rows.RequireFloat("close_y")) / 2;
    if (watch_top_) AddText(o, "Watch the top run", Look("player"), rank_x, watch_y_, Align::kLeft);
    if (watch_own_) AddText(o, "Watch your best", Look("player"), score_x, watch_y_, Align::kRight);
  }
  if (state != "loading")
    AddNameField(o);
  else
    HideNameField();  // nothing to type into until the rows come
  AddText(o, "Tap to close", note, 0, rows.RequireFloat("close_y"), Align::kCentre);
}

void HostWindows::ShowDialog(const std::string& text) {
  closed_request_ = request_;  // the dialog replaces a loading leaderboard
  rw::GameObject* o = Open("dialog");
  const rw::AssetNode l = layout().RequireObject("dialog_lines");
  const float top_y = o->FindDescendant("Top") ? -o->FindDescendant("Top")->localPosition().y * 100
                                               : l.RequireFloat("first_y");
  AddText(o, "Ropewick", Look("title"), 0, top_y, Align::kCentre);
  const auto lines = Wrap(Printable(text), static_cast<std::size_t>(l.RequireInt("max_chars")),
                          static_cast<std::size_t>(l.RequireInt("max_lines")));
  float y = l.RequireFloat("first_y");
  for (const auto& line : lines) {
    AddText(o, line, Look("row"), 0, y, Align::kCentre);
    y += l.RequireFloat("step");
  }
  AddText(o, "Tap to close", Look("note"), 0, l.RequireFloat("close_y"), Align::kCentre);
}

void HostWindows::ShowToast(const std::string& text) {
  rw::Engine& engine = gameObject()->engine();
  if (rw::GameObject* old = engine.Resolve(toast_)) engine.Destroy(old);
  toast_text_ = Printable(text);
  if (toast_text_.empty()) {
    toast_ = {};
    return;
  }
  rw::GameObject* o = BuildSceneNode(engine, layout().RequireObject("toast"), gameObject());
  toast_ = rw::ObjectRef(o);
  const TextLook look = Look("toast");
  AddText(o, toast_text_, look, 0, 0, Align::kCentre, false);
  // The back fits the text.
  if (rw::GameObject* back = o->FindDescendant("Back"); back && back->renderer()) {
    float width = 0;
    for (rw::GameObject* child : o->children())
      if (child->name() == "text" && child->renderer()) width = child->renderer()->size.x;
    back->renderer()->size.x = width + 0.28f;
  }
  toast_until_ = engine.time() + layout().RequireFloat("toast_seconds");
}

void HostWindows::Update() {
  rw::Engine& engine = gameObject()->engine();
  // The caret blinks: on for six tenths of each second of editing.
  if (rw::GameObject* caret = engine.Resolve(caret_))
    caret->SetActive(std::fmod(engine.time(), 1.0f) < 0.6f);
  // A new screen (a phone turned): the browser's text box follows the field.
  if (field_shown_ && (engine.screen().width != field_screen_.width ||
                       engine.screen().height != field_screen_.height)) {
    field_screen_ = engine.screen();
    Refill();
  }
  if (toast_text_.empty()) return;
  if (engine.time() < toast_until_) return;
  if (rw::GameObject* o = engine.Resolve(toast_)) engine.Destroy(o);
  toast_ = {};
  toast_text_.clear();
}

// --- The leaderboard's name field ---------------------------------------
// Drawn by the game, edited with Text and Key input, saved through
// bridge/name_change.h. The field sits at "name_field" of
// assets/windows/host_windows.json; its note line says how to change the
// name, that it is being saved, kept for later, or why the service refused
// it.

namespace {

constexpr float kFieldZ = -0.01f;  // the window's texts' depth

// Printable ASCII only: the service takes no more, and the font draws it.
std::string Typed(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c >= 0x20 && c < 0x7f) out += c;
  return out;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The field's box in the window's design units (the layout's
// "name_field"): where it is drawn and where a tap finds it.
struct NameBox {
  float x, y;  // the left edge and the middle
  float width, height;
};

NameBox BoxOf(const rw::AssetNode& field) {
  return {field.RequireFloat("box_x"), field.RequireFloat("y"), field.RequireFloat("box_width"),
          field.RequireFloat("box_height")};
}

// The name the field shows when it is not being edited.
std::string ShownName() {
  return GameData::PendingPlayerName.empty() ? GameData::PlayerName : GameData::PendingPlayerName;
}

}  // namespace

rw::GameObject* HostWindows::AddBox(rw::GameObject* parent, const char* name, float x, float y,
                                    float width, float height, const rw::Color& color, int order) {
  rw::GameObject* o = gameObject()->engine().CreateObject(name, parent);
  o->SetLocalPosition({x / 100, -y / 100, kFieldZ});
  rw::SpriteRenderer& r = o->AddRenderer();
  r.texture = 0;  // the white texture
  r.color = color;
  r.size = {width / 100, height / 100};
  r.pivot = {0, 1};
  const rw::GameObject* back = parent->FindDescendant("Body");
  r.sorting_layer = back && back->renderer() ? back->renderer()->sorting_layer : "Popup";
  r.sorting_order = (back && back->renderer() ? back->renderer()->sorting_order : 0) + order;
  return o;
}

void HostWindows::AddNameField(rw::GameObject* o) {
  const rw::AssetNode f = layout().RequireObject("name_field");
  const auto [box_x, y, width, height] = BoxOf(f);
  const float pad = f.RequireFloat("pad");
  const float top = y - height / 2;
  AddText(o, "Your name", Look("row"), f.RequireFloat("label_x"), y, Align::kLeft);
  // The border a unit round the box; the text and the caret above both.
  const rw::Color border = f.ColorOf("border_color", {});
  AddBox(o, "NameBorder", box_x - 1, top - 1, width + 2, height + 2, border, 1);
  AddBox(o, "NameBox", box_x, top, width, height, f.ColorOf("box_color", {1, 1, 1, 1}), 2);
  const std::string text = editing_ ? edit_text_ : ShownName();
  float text_width = 0;
  if (rw::GameObject* t = AddText(o, text, Look("row"), box_x + pad, y, Align::kLeft)) {
    t->renderer()->sorting_order += 2;
    // A name of wide letters is drawn narrower to stay in the box, the
    // caret's room kept after it.
    FitWidth(t, width - 2 * pad - 3);
    text_width = t->renderer()->size.x * 100;
  }
  caret_ = {};
  if (editing_) {
    rw::GameObject* caret = AddBox(o, "NameCaret", box_x + pad + text_width + 1, top + 4, 1.5f,
                                   height - 8, f.ColorOf("caret_color", {}), 4);
    caret_ = rw::ObjectRef(caret);
  }
  std::string note = GameData::PlayerNameNote;
  if (editing_)
    note = "Enter to save, tap outside to cancel";
  else if (note.empty())
    note = "Tap your name to change it";
  AddText(o, note.substr(0, 60), Look("note"), 0, f.RequireFloat("note_y"), Align::kCentre);

  // Where the field is on the screen, for the platform's text entry.
  if (rw::TextEntry* entry = rw::GetServices().text_entry) {
    rw::Engine& engine = gameObject()->engine();
    const rw::Vec3 at = o->position();
    const rw::Vec3 a = engine.WorldToScreenPoint({at.x + box_x / 100, at.y - top / 100, 0});
    const rw::Vec3 b =
        engine.WorldToScreenPoint({at.x + (box_x + width) / 100, at.y - (top + height) / 100, 0});
    entry->Show({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)},
                text, f.RequireInt("max_chars"));
    field_shown_ = true;
    field_screen_ = engine.screen();
  }
}

bool HostWindows::NameFieldAtPointer() const {
  if (shown_ != "leaderboard" || !table_ || table_->Get("state").AsString() == "loading")
    return false;
  rw::Engine& engine = gameObject()->engine();
  const rw::GameObject* o = engine.Resolve(window_);
  if (!o) return false;
  const rw::PointerState& p = engine.pointer();
  const rw::Vec3 w = engine.ScreenToWorldPoint({p.x, p.y, 0});
  const rw::Vec3 at = o->position();
  const float x = (w.x - at.x) * 100;
  const float y = -(w.y - at.y) * 100;
  const NameBox box = BoxOf(layout().RequireObject("name_field"));
  const float half = box.height / 2;
  return x >= box.x && x <= box.x + box.width && y >= box.y - half && y <= box.y + half;
}

void HostWindows::BeginNameEdit() {
  editing_ = true;
  edit_text_ = ShownName();
  gameObject()->engine().SetTextHandler([this](const rw::InputEvent& e) { OnNameInput(e); });
  Refill();
  if (rw::TextEntry* entry = rw::GetServices().text_entry) entry->Edit(true);
}

void HostWindows::EndNameEdit(bool save) {
  if (!editing_) return;
  editing_ = false;
  gameObject()->engine().SetTextHandler(nullptr);
  if (rw::TextEntry* entry = rw::GetServices().text_entry) entry->Edit(false);
  if (save) ChangePlayerName(Trimmed(edit_text_));
  edit_text_.clear();
  Refill();
}

void HostWindows::OnNameInput(const rw::InputEvent& e) {
  if (!editing_) return;
  const auto max =
      static_cast<std::size_t>(layout().RequireObject("name_field").RequireInt("max_chars"));
  if (e.kind == rw::InputKind::Text) {
    edit_text_ = (e.replace ? std::string() : edit_text_) + Typed(e.text);
    if (edit_text_.size() > max) edit_text_.resize(max);
  } else if (e.key == rw::EditKey::Backspace) {
    if (!edit_text_.empty()) edit_text_.pop_back();
  } else if (e.key == rw::EditKey::Enter || e.key == rw::EditKey::Escape) {
    return EndNameEdit(e.key == rw::EditKey::Enter);
  }
  Refill();
}

void HostWindows::NameAnswered() {
  // A name taken shows in the player's row at once; the board is asked
  // for again, so the service's own rows follow.
  if (table_ && GameData::PendingPlayerName.empty() && GameData::PlayerNameNote.empty()) {
    if (const rw::TableRef rows = table_->Get("rows").AsTable())
      for (const auto& item : rows->items())
        if (const rw::TableRef r = item.second.AsTable(); r && r->Get("you").AsInt() != 0)
          r->Set("name", GameData::PlayerName);
    if (shown_ == "leaderboard" && table_->Get("state").AsString() == "service") {
      refreshing_ = true;
      GameData::ShowLeaderBoard();
    }
  }
  if (!editing_) Refill();
}

void HostWindows::Refill() {
  if (shown_ == "leaderboard" && table_) FillLeaderBoard(table_);
}

void HostWindows::HideNameField() {
  if (editing_) {
    editing_ = false;
    edit_text_.clear();
    gameObject()->engine().SetTextHandler(nullptr);
  }
  caret_ = {};
  if (!field_shown_) return;
  field_shown_ = false;
  if (rw::TextEntry* entry = rw::GetServices().text_entry) entry->Hide();
}

void HostWindows::OnDestroy() {
  HideNameField();
}
