/*
 * Fills each popup part from its description table and takes it down again. The text and button
 * parts pick an image template by title_id and place it below the part's position; buttons also
 * keep a name and pass it to the popup on release. The icon part starts a load instead and sets
 * its picture when the completion callback runs.
 */
#include "pages/popup_parts.h"

#include "data/game_data.h"
#include "data/uhttp.h"
#include "engine/engine.h"
#include "pages/popup.h"
#include "stage/events.h"
#include "stage/game_button.h"

namespace {

int TitleId(const rw::TableRef& para) {
  // A null table counts as title_id 0, so the part shows its first image.
  return para ? para->Get("title_id").AsInt(0) : 0;
}

std::string ButtonNameOf(const rw::TableRef& para) {
  return para ? para->Get("ButtonName").AsString() : std::string();
}

// Offset of a title or message image below the part's top, world units.
float TextOffset(int height) {
  // height / 3 is an integer division: the title bar's 42 gives 14 and then -0.28, the message's
  // 40 gives 13 and then -0.26.
  return static_cast<float>(height / 3) / -200.0f * 4;
}

// Offset of a button caption, world units.
float ButtonOffset(int height) {
  return static_cast<float>(height) / -200.0f;
}

}  // namespace

void PopPart::ShowImage(const std::vector<std::string>& images, int index, float dx, float dy) {
  if (index < 0 || static_cast<std::size_t>(index) >= images.size()) return;
  rw::GameObject* part = gameObject();
  image = part->engine().Instantiate(images[static_cast<std::size_t>(index)], part);
  if (!image) return;
  const rw::Vec3 q = part->position();
  image->SetPosition({q.x + dx, q.y + dy, q.z});
}

void PopPart::Dispose() {
  gameObject()->engine().Destroy(gameObject());
}

void wintop::init(const rw::TableRef& para) {
  ShowImage(title, TitleId(para), 1.1f, TextOffset(height));
}

void wintopMess::init(const rw::TableRef& para) {
  ShowImage(message, TitleId(para), 1.1f, TextOffset(height));
}

void PopButtonPart::init(const rw::TableRef& para) {
  ShowImage(title, TitleId(para), 1.1f, ButtonOffset(height));
  ButtonName = ButtonNameOf(para);
  ListenRelease(ButtonBG, this, &PopButtonPart::ButtonHandle);
}

void PopButtonPart::ButtonHandle() {
  if (Popup_Root) Popup_Root->DoButtonHandle(ButtonName);
}

void PopButtonPart::Dispose() {
  // Cleared first, so a release that still arrives finds null in ButtonHandle and reports nothing.
  Popup_Root = nullptr;
  PopPart::Dispose();
}

void winImageload::init(const rw::TableRef& para) {
  (void)para;
  Http = UHttp::LoadIcon(gameObject(), UHttp_link, GameData::tujian_icon,
                         EventHandlerFunction(this, &winImageload::loadCompletedHandle),
                         EventHandlerFunction(this, &winImageload::loadErrorHandle));
}

void winImageload::loadCompletedHandle() {
  // Dispose sets Http to null, so a completion arriving after it leaves the renderer alone.
  if (!Images || !Http) return;
  if (rw::SpriteRenderer* r = Images->renderer()) {
    r->sorting_layer = "Popup";
    r->sorting_order = 1;
    r->texture = Http->texture;
    r->color = {1, 1, 1, 1};
  }
}

void winImageload::Dispose() {
  if (Http) Http->Dispose();
  Http = nullptr;
  Popup_Root = nullptr;
  PopPart::Dispose();
}
