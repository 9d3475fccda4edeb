// A camera that carries its own environment image: its reflection map is a "qel_envmap" shader
// over the given image with the given radius, and the camera block gains "flags" 16.
// Nothing is checked; the image path is written as given.
#pragma once

#include "lightcamera.h"

#include <cstdint>
#include <string>

namespace qel {

class LightViewset : public LightCamera {
 public:
  LightViewset(std::string name, std::string image_path, std::uint32_t radius);
  ~LightViewset() override;
  // The environment shader over the image; writes "flags" 16 into the camera block after it.
  ShaderBuffer* write_environment(qelSceneapi_oo& scene) override;

  const std::string& image_path() const { return image_path_; }
  std::uint32_t radius() const { return radius_; }

 private:
  std::string image_path_;
  std::uint32_t radius_;
};

}  // namespace qel
