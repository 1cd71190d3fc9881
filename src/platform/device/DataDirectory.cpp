/*
 * Settles which folder the game writes to, creating it when needed: the caller's choice, or SDL's
 * per-user folder if that is empty.
 */
#include "platform/device/DataDirectory.h"

#include <SDL.h>

#include <system_error>

namespace platform {

namespace {

std::optional<std::filesystem::path> UserDataFolder(std::string& error) {
    // Creates the folder too.
    char* folder = SDL_GetPrefPath(DataDirectory::kOrganisation, DataDirectory::kApplication);
    if (!folder) {
        error = std::string("cannot open the data folder: ") + SDL_GetError();
        return std::nullopt;
    }
    // The path copies the text, so SDL's string can be freed straight away; SDL allocated it, so
    // SDL_free must release it.
    std::filesystem::path path(folder);
    SDL_free(folder);
    return path;
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory::Resolve(const std::filesystem::path& folder,
                                                            std::string& error) {
    if (folder.empty()) return UserDataFolder(error);
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // Whatever else occupies the path, such as a regular file, counts as a failure too, with "not
    // a directory" as the reason.
    if (!failure && !std::filesystem::is_directory(folder, failure))
        failure = std::make_error_code(std::errc::not_a_directory);
    if (failure) {
        error = "cannot create the data folder '" + folder.string() + "': " + failure.message();
        return std::nullopt;
    }
    return folder;
}

}  // namespace platform
