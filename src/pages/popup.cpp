/*
 * Builds a popup by stacking part templates under the window's own object and routes button
 * presses back out to the owning page. init makes one part for each usable row, hands it a
 * parameter table, centres the stack and only then opens the window. A pressed button part calls
 * DoButtonHandle, which hides the window, and the base class's windows_out_ callback leads on to
 * WindowsOut. ObjAry holds the parts from init until Dispose ends them.
 */
#include "pages/popup.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "pages/page_interface.h"
#include "pages/popup_parts.h"

Popup::Popup() {
  windows_out_ = [this](const std::string& Type) { WindowsOut(Type); };
}

bool Popup::init(const std::vector<poppara>& popAry) {
  if (Id < kRegistryIds && Ids.empty()) {
    rw::LogError("pages", "no free window identifier: popup not opened");
    return false;
  }
  rw::GameObject* root = gameObject();
  rw::Engine& engine = root->engine();
  const rw::Vec3 P = root->parent() ? root->parent()->position() : rw::Vec3{};
  ObjAry.clear();
  for (const poppara& row : popAry) {
    const std::string* link = nullptr;
    switch (row.type) {
      case 0:
        link = &wintop_link;
        break;
      case 1:
        link = &wintopMess_link;
        break;
      case 2:
        link = &wincenterbutton_link;
        break;
      case 3:
        link = &winButtomButton_link;
        break;
      case 4:
        link = &winImageload_link;
        break;
      default:
        // An unknown type leaves the loop before any height is added, so it leaves no gap in the
        // stack.
        continue;
    }
    rw::GameObject* part = engine.Instantiate(*link, root);
    if (!part) continue;
    // init_y is read before this part's own height is added, so the part hangs below the sum of
    // those above it. With heights 42, 40 and 35 the offsets are 0, 0.42 and 0.82 world units.
    part->SetPosition({P.x, P.y - init_y / 100, P.z});
    if (auto* piece = part->GetBehaviour<PopPart>()) init_y += static_cast<float>(piece->height);
    rw::TableRef para = rw::ParamTable::Make();
    if (row.type <= 3) para->Set("title_id", row.title_id);
    if (row.type >= 1 && row.type <= 3) para->Set("ButtonName", row.ButtonName);
    if (auto* top = part->GetBehaviour<wintop>()) {
      top->init(para);
    } else if (auto* mess = part->GetBehaviour<wintopMess>()) {
      mess->init(para);
    } else if (auto* center = part->GetBehaviour<wincenterbutton>()) {
      // Set before init, which connects the button to the handler that uses this pointer.
      center->Popup_Root = this;
      center->init(para);
    } else if (auto* bottom = part->GetBehaviour<winButtomButton>()) {
      bottom->Popup_Root = this;
      bottom->init(para);
    } else {
      InitOtherPart(*part, para);
    }
    ObjAry.push_back(part);
  }
  // Half the stacked height, rounded up to whole world units: 192 design units give ceil(0.96) =
  // 1.
  const float lift = std::ceil(init_y * 0.5f / 100);
  for (rw::GameObject* part : ObjAry) {
    const rw::Vec3 q = part->position();
    // The 1.1 taken off x equals the 1.1 that title, message and button images are placed to the
    // right of their part.
    part->SetPosition({q.x - 1.1f, q.y + lift, q.z});
  }
  return WindowsBase::init();
}

void Popup::DoButtonHandle(const std::string& Name) {
  Hide(Name);
}

void Popup::WindowsOut(const std::string& Type) {
  if (Game) Game->PopUpCloseHandle(Type);
}

void Popup::Dispose() {
  for (rw::GameObject* part : ObjAry) {
    if (auto* top = part->GetBehaviour<wintop>()) {
      top->Dispose();
    } else if (auto* mess = part->GetBehaviour<wintopMess>()) {
      mess->Dispose();
    } else if (auto* center = part->GetBehaviour<wincenterbutton>()) {
      center->Dispose();
    } else if (auto* bottom = part->GetBehaviour<winButtomButton>()) {
      bottom->Dispose();
    } else {
      DisposeOtherPart(*part);
    }
  }
  // Emptied before the base class runs, so parts() no longer hands out pointers to disposed parts.
  ObjAry.clear();
  WindowsBase::Dispose();
}

std::vector<poppara> RatePopupRows() {
  return {{0, 0, ""}, {1, 0, ""}, {2, 0, "like"}, {2, 1, "nolike"}, {3, 2, "close"}};
}

std::vector<poppara> ThanksPopupRows() {
  return {{0, 0, ""}, {1, 1, ""}, {3, 2, "close"}};
}

std::vector<poppara> TuijianPopupRows() {
  return {{0, 2, ""}, {4, 0, ""}, {2, 3, "view"}, {3, 2, "close"}};
}

void Popup::InitOtherPart(rw::GameObject& part, const rw::TableRef& para) {
  if (auto* image = part.GetBehaviour<winImageload>()) {
    image->Popup_Root = this;
    image->init(para);
  }
}

void Popup::DisposeOtherPart(rw::GameObject& part) {
  if (auto* image = part.GetBehaviour<winImageload>()) {
    image->Dispose();
  } else {
    // A part without a known behaviour is still destroyed here, so it does not outlive the popup.
    part.engine().Destroy(&part);
  }
}
