#pragma once
// The page kinds the controller knows. The controller holds pages as
// PageInterface and calls the operations of their concrete kind (OnInit
// with a parameter table, Dispose) through this list; each kind is added
// once with AddPageKind<Kind>() before the scene starts (the game's four
// kinds by RegisterGamePageKinds, game_scene.cpp).

#include <functional>
#include <utility>
#include <vector>

#include "engine/value.h"

class GameControl;
class PageInterface;

struct PageKind {
  // Each returns false when the page is not of this kind.
  std::function<bool(PageInterface&, GameControl*, int, rw::TableRef)> init;
  std::function<bool(PageInterface&)> dispose;
};

std::vector<PageKind>& PageKinds();
// Forgets every kind (tests start fresh).
void ResetPageKinds();

template <class Kind>
void AddPageKind() {
  PageKinds().push_back(
      PageKind{[](PageInterface& page, GameControl* game, int index, rw::TableRef para) {
                 auto* kind = dynamic_cast<Kind*>(&page);
                 if (!kind) return false;
                 kind->OnInit(game, index, std::move(para));
                 return true;
               },
               [](PageInterface& page) {
                 auto* kind = dynamic_cast<Kind*>(&page);
                 if (!kind) return false;
                 kind->Dispose();
                 return true;
               }});
}

// The kind's OnInit(game, PAGE_INDEX, Para); false when the page is of no
// known kind (nothing is initialised).
bool InitPageKind(PageInterface& page, GameControl* game, int PAGE_INDEX, rw::TableRef Para);
// The kind's Dispose; a page of no known kind gets PageInterface::Dispose.
void DisposePageKind(PageInterface& page);
