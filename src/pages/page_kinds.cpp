#include "pages/page_kinds.h"

#include "pages/page_interface.h"

bool InitPageKind(PageInterface& page, GameControl* game, int PAGE_INDEX, rw::TableRef Para) {
  (void)page, (void)game, (void)PAGE_INDEX, (void)Para;
  return false;
}

void DisposePageKind(PageInterface& page) {
  page.PageInterface::Dispose();
}
