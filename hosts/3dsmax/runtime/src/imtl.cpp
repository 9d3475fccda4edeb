// Own header
#include <imtl.h>

#if MAX_RELEASE >= 24000
MSTR ISubMap::GetSubTexmapSlotName(int i, bool localized) {
  (void)localized;
#else
MSTR ISubMap::GetSubTexmapSlotName(int i) {
#endif
  (void)i;
  return MSTR();
}

MtlBase::MtlBase() = default;

MtlBase::~MtlBase() = default;

void MtlBase::SetName(MSTR s) { name = s; }

#if MAX_RELEASE >= 24000
MSTR Mtl::GetSubMtlSlotName(int i, bool localized) {
  (void)localized;
#else
MSTR Mtl::GetSubMtlSlotName(int i) {
#endif
  (void)i;
  return MSTR();
}

void Texmap::RenderBitmap(TimeValue t, Bitmap* bm, float scale3D, BOOL filter) {
  (void)t;
  (void)bm;
  (void)scale3D;
  (void)filter;
}
