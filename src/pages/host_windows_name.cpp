// The Rank window's name field (see host_windows.h): drawn by the game,
// edited with Text and Key input, saved through bridge/name_change.h. The
// field sits at "name_field" of assets/windows/host_windows.json; its note
// line says how to change the name, that it is being saved, kept for
// later, or why the service refused it.

#include <cmath>

#include "bridge/name_change.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "pages/host_windows.h"
#include "platform/services.h"
#include "platform/text_entry.h"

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
  const rw::AssetNode f = layout_.RequireObject("name_field");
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
  const NameBox box = BoxOf(layout_.RequireObject("name_field"));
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
      static_cast<std::size_t>(layout_.RequireObject("name_field").RequireInt("max_chars"));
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
