#include "lightfactory.h"

namespace qel {

LightFactory::~LightFactory() = default;

}  // namespace qel
