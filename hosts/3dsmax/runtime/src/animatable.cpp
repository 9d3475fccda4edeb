// Animatable, ReferenceMaker and the session's animatable handles.
#include "Animatable.h"

#include "anim_handles.h"
#include "custattrib_factory.h"
#include "ref.h"

namespace hostrt {

// Gives every Animatable a numeric handle for as long as it lives and manages its custom attribute
// container, which is made on demand. The Animatable constructor adds the object to the
// process-wide AnimHandles table and the destructor removes it, so a handle kept past the object's
// life resolves to null.
AnimHandles& AnimHandles::Instance() {
  static AnimHandles handles;
  return handles;
}

AnimHandle AnimHandles::Add(Animatable* anim) {
  // Handles count up from 1, which leaves 0 free for GetHandleByAnim to return for a null
  // animatable.
  AnimHandle handle = next_++;
  anims_[handle] = anim;
  return handle;
}

void AnimHandles::Remove(AnimHandle handle) { anims_.erase(handle); }

Animatable* AnimHandles::Find(AnimHandle handle) const {
  auto found = anims_.find(handle);
  return found != anims_.end() ? found->second : nullptr;
}

}  // namespace hostrt

Animatable::Animatable() : handle_(hostrt::AnimHandles::Instance().Add(this)) {}

Animatable::~Animatable() {
  // The container goes while the handle is still registered, so code run by its destruction can
  // still look this object up.
  DeleteCustAttribContainer();
  hostrt::AnimHandles::Instance().Remove(handle_);
}

Class_ID Animatable::ClassID() { return Class_ID(0, 0); }

#if MAX_RELEASE >= 24000
MSTR Animatable::ClassName(bool localized) const {
  MSTR name;
  GetClassName(name, localized);
  return name;
}

MSTR Animatable::SubAnimName(int i, bool localized) {
  (void)i;
  (void)localized;
  return MSTR();
}
#else
MSTR Animatable::SubAnimName(int i) {
  (void)i;
  return MSTR();
}
#endif

ICustAttribContainer* Animatable::GetCustAttribContainer() { return custAttribContainer_; }

void Animatable::AllocCustAttribContainer() {
  // A second call keeps the existing container and its contents.
  if (custAttribContainer_ == nullptr) custAttribContainer_ = hostrt::CreateCustAttribContainer();
}

void Animatable::DeleteCustAttribContainer() {
  ICustAttribContainer* container = custAttribContainer_;
  // The member is cleared before the container is destroyed, so a GetCustAttribContainer call made
  // meanwhile gets null and not a half-destroyed container.
  custAttribContainer_ = nullptr;
  hostrt::DestroyCustAttribContainer(container);
}

// The object must have been made with new, and nothing may use it after this call.
void Animatable::DeleteThis() { delete this; }

AnimHandle Animatable::GetHandleByAnim(Animatable* anim) { return anim != nullptr ? anim->handle_ : 0; }

Animatable* Animatable::GetAnimByHandle(AnimHandle handle) { return hostrt::AnimHandles::Instance().Find(handle); }

void ReferenceMaker::DeleteMe() {
  // References are not tracked by the stand-in, so dropping them is nothing more than freeing.
  DeleteThis();
}
