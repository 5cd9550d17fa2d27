/*
 * Keeps one shared Services, built with null pointers on first use.
 */
#include "platform/services.h"

namespace rw {

Services& GetServices() {
  static Services services;
  return services;
}

}  // namespace rw
