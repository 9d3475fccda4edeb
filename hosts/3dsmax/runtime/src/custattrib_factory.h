// Where Animatable gets and returns its custom-attribute container; the part of the runtime that
// implements ICustAttribContainer defines these.
#pragma once

class ICustAttribContainer;

namespace hostrt {

// A new empty container, or null when the runtime has none to offer.
ICustAttribContainer* CreateCustAttribContainer();
// Frees a container made by CreateCustAttribContainer (null is ignored).
void DestroyCustAttribContainer(ICustAttribContainer* container);

}  // namespace hostrt
