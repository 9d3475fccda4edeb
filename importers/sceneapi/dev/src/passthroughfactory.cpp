/*
 * Defines the PassThroughFactory destructor, which does nothing beyond the default destruction.
 */
#include "passthroughfactory.h"

namespace qel {

PassThroughFactory::~PassThroughFactory() = default;

}  // namespace qel
