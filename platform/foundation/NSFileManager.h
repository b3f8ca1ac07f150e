#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSURL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// File operations. Failures return false / nullopt and, when asked, an error in
// NSCocoaErrorDomain (4 no such file, 513 no permission, 516 file exists, 512 other) whose
// userInfo holds the path.
class NSFileManager {
public:
    using ErrorOut = std::shared_ptr<NSError>*;

    static NSFileManager& defaultManager();

    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // Without intermediates the parent must exist and the folder must not.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, ErrorOut error = nullptr) const;
    bool createFileAtPath(const std::string& path, const Data& contents) const;
    std::optional<Data> contentsAtPath(const std::string& path) const;
    // Removes a file or a whole folder.
    bool removeItemAtPath(const std::string& path, ErrorOut error = nullptr) const;
    // Fails when the destination exists.
    bool moveItemAtPath(const std::string& from, const std::string& to, ErrorOut error = nullptr) const;
    bool moveItemAtURL(const NSURL& from, const NSURL& to, ErrorOut error = nullptr) const;
    bool copyItemAtPath(const std::string& from, const std::string& to, ErrorOut error = nullptr) const;
    // Names in the folder, sorted.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path, ErrorOut error = nullptr) const;
    std::optional<unsigned long long> fileSizeAtPath(const std::string& path) const;

    std::vector<NSURL> URLsForDirectory(NSSearchPathDirectory directory, unsigned domains = NSUserDomainMask) const;

private:
    NSFileManager() = default;
};
