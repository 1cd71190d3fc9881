#pragma once
// The asset check behind `medevac --check-assets`: loads every template, bundle and scene below the asset
// root, instantiates each template and scene into a throwaway engine, and lists every fault found on the way.

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetPath.h"

namespace platform {

AssetErrors CheckAssets(const AssetRoot& root);

}  // namespace platform
