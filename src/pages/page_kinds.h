#pragma once
// The page kinds the controller knows. The controller holds pages as
// PageInterface and calls the operations of their concrete kind through
// these functions; each page kind (MenuPage, MainPage, OverPage, HighPage)
// is listed once in page_kinds.cpp.

#include "platform/value.h"

class GameControl;
class PageInterface;

// The kind's OnInit(game, PAGE_INDEX, Para); false when the page is of no
// known kind (nothing is initialised).
bool InitPageKind(PageInterface& page, GameControl* game, int PAGE_INDEX, rw::TableRef Para);
// The kind's Dispose; a page of no known kind gets PageInterface::Dispose.
void DisposePageKind(PageInterface& page);
