// The count of live temporary objects: made by ConvertToType for a caller that releases them with
// DeleteMe. Process-wide; the control API reports it as LiveTemporaryCount.
#pragma once

namespace hostrt {

// Call once when a temporary is made, and once when it is freed.
void TemporaryCreated();
void TemporaryReleased();

}  // namespace hostrt
