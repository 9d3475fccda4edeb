#include "animation.h"

namespace qel {

Animation::~Animation() = default;

}  // namespace qel
