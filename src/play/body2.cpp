/*
 * Puts the head template chosen by index under this object, or logs an index outside the list and
 * stops.
 */
#include "play/body2.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"

void Body2::init(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= Body_link.size()) {
    rw::LogError("figure", "no head template " + std::to_string(index));
    return;
  }
  PartObj =
      gameObject()->engine().Instantiate(Body_link[static_cast<std::size_t>(index)], gameObject());
}
