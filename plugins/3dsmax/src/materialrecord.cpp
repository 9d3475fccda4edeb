// Own header
#include "materialrecord.h"

// Kinds and channels are numbered differently (bump is kind 1 but channel 2), so a cast would mix
// them up. An unknown kind counts as diffuse.
MaterialRecord::Channel MaterialRecord::ChannelOfKind(int kind) {
  switch (kind) {
    case kBumpTexture:
      return kBumpChannel;
    case kSpecularTexture:
      return kSpecularChannel;
    case kOpacityTexture:
      return kOpacityChannel;
    default:
      return kDiffuseChannel;
  }
}
