/*
 * Keeps one list for the whole program and tries its kinds in the order added; the first whose
 * cast fits takes the page, so a derived kind must be added before its base.
 */
#include "pages/page_kinds.h"

#include "pages/page_interface.h"

std::vector<PageKind>& PageKinds() {
  static std::vector<PageKind> kinds;
  return kinds;
}

void ResetPageKinds() {
  PageKinds().clear();
}

bool InitPageKind(PageInterface& page, GameControl* game, int PAGE_INDEX, rw::TableRef Para) {
  for (const PageKind& kind : PageKinds())
    if (kind.init(page, game, PAGE_INDEX, Para)) return true;
  return false;
}

void DisposePageKind(PageInterface& page) {
  for (const PageKind& kind : PageKinds())
    if (kind.dispose(page)) return;
  page.PageInterface::Dispose();
}
