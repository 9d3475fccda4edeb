// A sink over an interface that someone else owns; begin_scene and close do nothing.
#pragma once

#include "lightfactory.h"

namespace qel {

class PassThroughFactory : public LightFactory {
 public:
  explicit PassThroughFactory(qelScene_api* api) : api_(api) {}
  ~PassThroughFactory() override;
  qelScene_api* create_api() override { return api_; }
  void begin_scene(qelSceneapi_oo*) override {}
  void close() override {}

 private:
  qelScene_api* api_;
};

}  // namespace qel
