/*
 * Forwards the log library's free functions to the one shared logger, except the upload, which
 * goes to the uploader and from there asks the logger for the file's bytes. Nothing is stored
 * here; loganInit has to succeed before lines reach a file.
 */
#include "Logan.h"

#include "LoganLogger.h"

bool loganInit(const Data& key, const Data& iv, std::uint64_t maxFileSize)
{
    return LoganLogger::shared().setUp(key, iv, maxFileSize);
}

void logan(int level, const std::string& text)
{
    LoganLogger::shared().log(level, text);
}

void loganUseASL(bool enabled)
{
    LoganLogger::shared().setEchoesToConsole(enabled);
}

void loganFlush()
{
    LoganLogger::shared().flush();
}

std::map<std::string, std::uint64_t> loganAllFilesInfo()
{
    return LoganLogger::shared().filesInfo();
}

void loganUpload(const std::string& url, const std::string& date, const std::string& appId, const std::string& unionId,
    const std::string& deviceId, std::function<void(std::shared_ptr<NSError> error)> completion)
{
    LoganUploader::upload({ url, date, appId, unionId, deviceId }, std::move(completion));
}
