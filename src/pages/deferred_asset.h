#pragma once
// An asset file read at start-up whose parsing and checks may wait for its
// first use: when the assets folder's manifest vouches for its bytes
// (platform/asset_manifest.h), the build has checked this very file
// already. A file it does not vouch for is parsed and checked at once, so a
// broken one stops start-up (exit code 2) as it always has.

#include <functional>
#include <memory>
#include <string>

#include "platform/assets.h"

class DeferredAsset {
 public:
  // Throws rw::AssetError naming the file and the problem.
  using Check = std::function<void(const rw::AssetNode&)>;

  // Reads assets/<relative_path> now (a missing, unreadable or oversized
  // file throws now), and parses and checks it now unless it is vouched for.
  static std::shared_ptr<DeferredAsset> Read(const std::string& relative_path, Check check);

  // The file parsed, its check perhaps still to come: for the values that
  // registration needs (a template's name). Throws rw::AssetError.
  const rw::AssetNode& Parsed();
  // The file parsed and checked (once). A file that fails after start-up,
  // vouched for by a manifest that lied, stops the game as a broken file
  // does at start: the message and exit code 2.
  const rw::AssetNode& Checked();
  bool vouched() const { return text_.vouched; }

 private:
  DeferredAsset() = default;
  rw::AssetText text_;
  Check check_;
  bool parsed_ = false;
  bool checked_ = false;
  rw::AssetNode node_;
};
