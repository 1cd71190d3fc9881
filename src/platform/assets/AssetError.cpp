/*
 * Joins a fault into one line, omitting an empty pointer.
 */
#include "platform/assets/AssetError.h"

namespace platform {

std::string AssetError::ToString() const {
    return pointer.empty() ? file + ": " + message : file + ": " + pointer + ": " + message;
}

}  // namespace platform
