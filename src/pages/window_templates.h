#pragma once
// Templates of the windows and the popup, built from the asset files
// (design units):
//   "Pausewin"   the pause window: surface "Black" and caption "PauseTxt"
//   assets/windows/pausewin.json "newRecord"  the new-record window assets/windows/new_record.json
//   "Popup" and its parts "wintop", "wintopMess", "wincenterbutton",
//   "winButtomButton", "winImageload", with the images the parts show by
//   title_id assets/windows/popup.json "Timer"      an interval timer on an object of its own
// A malformed file throws rw::AssetError naming the file and the place.

namespace rw {
class Engine;
}

void RegisterWindowTemplates(rw::Engine& engine);
