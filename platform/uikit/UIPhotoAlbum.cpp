/*
 * Saves pictures as PNG files in a folder under the home directory and lists them again. A write
 * is encoded and stored on a global queue, and its result is then handed to the main queue. File
 * names are built so that sorting them as text gives the order of writing, which savedImagePaths
 * relies on.
 */
#include "uikit/UIPhotoAlbum.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/NSError.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "graphics/UIImage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

std::shared_ptr<NSError> albumError(const std::string& reason)
{
    return NSError::errorWithDomain("UIPhotoAlbumErrorDomain", -1, Value { { "NSLocalizedDescription", reason } });
}

// Does the whole save on the calling thread and returns null on success, or an error for the first
// step that fails.
std::shared_ptr<NSError> writeNow(const std::shared_ptr<UIImage>& image)
{
    // A null image and a failed encoding both end up as an empty optional, and so as the same
    // error.
    auto png = image ? UIImagePNGRepresentation(image) : std::nullopt;
    if (!png)
        return albumError("no picture to save");
    auto directory = UIPhotoAlbum::directory();
    if (!NSFileManager::defaultManager().createDirectoryAtPath(directory, true))
        return albumError("the album cannot be made");
    // Atomic because several saves can run at once on the global queue; it tells apart files
    // written in the same millisecond.
    static std::atomic<unsigned long> s_counter { 0 };
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    char name[64];
    // Zero padding makes text order match number order: stamp 42 with counter 7 gives
    // IMG_0000000000042_000007.png.
    std::snprintf(name, sizeof name, "/IMG_%013lld_%06lu.png", static_cast<long long>(stamp), ++s_counter);
    auto path = directory + name;
    if (!png->writeToFile(path))
        return albumError("the picture cannot be written");
    return nullptr;
}

} // namespace

std::string UIPhotoAlbum::directory()
{
    return NSHomeDirectory() + "/Pictures";
}

void UIPhotoAlbum::writeImage(const std::shared_ptr<UIImage>& image, Completion completion)
{
    // The lambda holds its own reference to the image, so the caller may let go of it before the
    // write runs.
    dispatch_async(dispatch_get_global_queue(), [image, completion = std::move(completion)] {
        auto error = writeNow(image);
        dispatch_async(dispatch_get_main_queue(), [completion, error] {
            if (completion)
                completion(error);
        });
    });
}

std::vector<std::string> UIPhotoAlbum::savedImagePaths()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory(), error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // The names carry the time of writing and a counter.
    std::sort(files.begin(), files.end());
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.string());
    return paths;
}
