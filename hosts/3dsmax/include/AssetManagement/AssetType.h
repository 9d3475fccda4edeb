// Kinds of external file that the host keeps search folders for.
#pragma once

namespace MaxSDK {
namespace AssetManagement {

enum AssetType {
  kOtherAsset,
  kBitmapAsset,
  kXRefAsset,
  kPhotometricAsset,
  kAnimationAsset,
  kVideoPost,
  kBatchRender,
  kExternalLink,
  kRenderOutput,
  kPreRenderScript,
  kPostRenderScript,
  kSoundAsset,
  kContainerAsset,
  kMaxCreationGraph,
  kScript,
  kPredefinedAssetTypeCount
};

}  // namespace AssetManagement
}  // namespace MaxSDK
