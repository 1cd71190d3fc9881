/*
 * Registers the asset fixture's two component types in a single source file.
 */
#include "AssetFixture.h"

PLATFORM_REGISTER_COMPONENT(assets_test::Crate)
PLATFORM_REGISTER_COMPONENT(assets_test::Lamp)
