#include "lightnode.h"

namespace qel {

LightNode::~LightNode() = default;

}  // namespace qel
