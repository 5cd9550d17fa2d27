/*
 * Creates the ten digit sprites once and changes digits by moving them, so a running score creates
 * no objects. init has to come first; after that setNum moves just the outgoing and incoming
 * sprites, while Reset places all ten again. visible and currentNum together describe what is on
 * the position, and the row reads both to skip needless changes.
 */
#include "score/num.h"

#include "engine/engine.h"
#include "engine/log.h"

rw::GameObject* Num::Digit(int d) const {
  // setNumShow and setNumGone accept the null, so a position whose sprites were not all built can
  // still be called.
  if (d < 0 || d >= static_cast<int>(NumberArray.size())) return nullptr;
  return NumberArray[static_cast<std::size_t>(d)].get();
}

std::string Num::getQuoteObj(int index) const {
  if (NumName != "ScoreNum" || index < 0 || index > 9) return {};
  return ScoreNum[static_cast<std::size_t>(index)];
}

void Num::init(const std::string& type, bool show_zero, float size, const std::string& sortName,
               int sortid) {
  NumName = type;
  show = show_zero;
  rw::GameObject* position = gameObject();
  rw::Engine& engine = position->engine();
  for (int d = 0; d < 10; ++d) {
    const std::string name = getQuoteObj(d);
    rw::GameObject* sprite = name.empty() ? nullptr : engine.Instantiate(name);
    if (!sprite) {
      // Without templates the row cannot be built; what exists stays.
      rw::LogError("score", "no digit template " + std::to_string(d) + " for the digit set '" +
                                NumName + "'");
      return;
    }
    const rw::Vec3 at = position->position();
    sprite->SetPosition({at.x, at.y, 0});
    sprite->SetLocalRotation(0);
    sprite->SetParent(position, true);
    // Set after parenting, so the size is relative to the position.
    sprite->SetLocalScale({size, size, 0});
    if (!sortName.empty()) {
      if (rw::SpriteRenderer* r = sprite->renderer()) {
        r->sorting_layer = sortName;
        r->sorting_order = sortid;
      }
    }
    NumberArray.push_back(sprite->ref());
    // currentNum starts at 0, so with show the zero stays in place and the other nine are sent
    // away.
    if (d == currentNum && show) {
      visible = true;
    } else {
      setNumGone(sprite);
    }
  }
}

void Num::setNum(int tmp) {
  if (tmp == -1) {
    visible = false;
    setNumGone(Digit(currentNum));
    // 0 here does not mean that a zero is on screen; visible has to be checked as well.
    currentNum = 0;
    return;
  }
  visible = true;
  // For the same digit the sprite is only placed again, not sent away first.
  if (tmp != currentNum) setNumGone(Digit(currentNum));
  currentNum = tmp;
  setNumShow(Digit(tmp));
}

void Num::Reset() {
  currentNum = 0;
  visible = false;
  // Going through all ten makes the result independent of what currentNum was.
  for (int d = 0; d < 10; ++d) {
    if (d == 0 && show) {
      visible = true;
      setNumShow(Digit(d));
    } else {
      setNumGone(Digit(d));
    }
  }
}

void Num::setNumShow(rw::GameObject* obj) {
  if (obj) obj->SetPosition(gameObject()->position());
}

void Num::setNumGone(rw::GameObject* obj) {
  if (!obj) return;
  const rw::Vec3 p = gameObject()->position();
  obj->SetPosition({p.x, 1000, p.z});
}
