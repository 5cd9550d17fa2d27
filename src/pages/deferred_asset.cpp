/*
 * Parses an asset's text at most once successfully and runs its check either inside Read or at the
 * first Checked() call, with parsed_ and checked_ recording which steps are done.
 */
#include "pages/deferred_asset.h"

#include <utility>

#include "platform/fatal.h"

std::shared_ptr<DeferredAsset> DeferredAsset::Read(const std::string& relative_path, Check check) {
  // std::make_shared cannot reach the private constructor, hence the plain new.
  std::shared_ptr<DeferredAsset> asset(new DeferredAsset());
  asset->text_ = rw::ReadAssetText(relative_path);
  asset->check_ = std::move(check);
  if (!asset->vouched()) {
    asset->check_(asset->Parsed());
    asset->checked_ = true;
  }
  return asset;
}

const rw::AssetNode& DeferredAsset::Parsed() {
  if (!parsed_) {
    node_ = rw::ParseAsset(text_);
    parsed_ = true;
    text_.text = std::string();  // the parsed document keeps what it needs
  }
  return node_;
}

const rw::AssetNode& DeferredAsset::Checked() {
  if (!checked_) {
    try {
      check_(Parsed());
    } catch (const rw::AssetError& e) {
      rw::Fatal(rw::kExitUsage, e.what());
    }
    checked_ = true;
  }
  return node_;
}
