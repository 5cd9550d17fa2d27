#include "engine/texture.h"

namespace rw {

TextureStore::TextureStore() {
  images_.push_back(Image{1, 1, {255, 255, 255, 255}});
  names_.emplace_back("white");
}

TextureId TextureStore::Add(Image image, std::string name) {
  images_.push_back(std::move(image));
  names_.push_back(std::move(name));
  return static_cast<TextureId>(images_.size() - 1);
}

const Image* TextureStore::Get(TextureId id) const {
  return id < images_.size() ? &images_[id] : nullptr;
}

TextureId TextureStore::Find(const std::string& name) const {
  if (name.empty()) return 0;
  for (std::size_t i = 1; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<TextureId>(i);
  return 0;
}

}  // namespace rw
