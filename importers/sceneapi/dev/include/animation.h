// The abstract base of animation nodes.
#pragma once

#include "lightnode.h"

namespace qel {

class Animation : public LightNode {
 public:
  ~Animation() override;
};

}  // namespace qel
