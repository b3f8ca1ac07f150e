#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NSError;
class UIImage;

// The device's photo album, as a folder "Pictures" in the app's home: pictures written there
// are kept as PNG files named by the time they were written. The write happens off the main thread; the completion runs
// on the main queue with nullptr or the error.
class UIPhotoAlbum {
public:
    using Completion = std::function<void(const std::shared_ptr<NSError>& error)>;

    static std::string directory();
    static void writeImage(const std::shared_ptr<UIImage>& image, Completion completion);
    // The files of the album, oldest first.
    static std::vector<std::string> savedImagePaths();
};

// UIImageWriteToSavedPhotosAlbum with a block in place of target and selector.
inline void UIImageWriteToSavedPhotosAlbum(const std::shared_ptr<UIImage>& image, UIPhotoAlbum::Completion completion)
{
    UIPhotoAlbum::writeImage(image, std::move(completion));
}
