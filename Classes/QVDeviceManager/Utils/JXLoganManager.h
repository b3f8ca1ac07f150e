#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

// The framework's log manager over the Logan library: encrypted log files, console printing,
// the list of log files and the upload of a user's log of the day.
class JXLoganManager {
public:
    static constexpr std::uint64_t kMaxFileSize = 10485760;
    static constexpr const char* kUploadPath = "/logan/upload.json";
    // Key and IV of the log files (the same text); a log decoder needs it.
    static constexpr const char* kLogKey = "1234567890123456";

    static JXLoganManager& shareInstance();

    // Lines are written only while on; on from start-up.
    bool enableWriteToFile() const { return m_enableWriteToFile; }
    void setEnableWriteToFile(bool enable) { m_enableWriteToFile = enable; }
    bool enablePrint() const { return m_enablePrint; }
    // Also prints every logged line on the console.
    void setEnablePrint(bool enable);

    void jxInitLogan();
    // Thread-safe; the line is written in the background.
    void jxAddLog(int level, const std::string& msg);
    // Day ("yyyy-MM-dd") to the size of its file.
    std::map<std::string, std::uint64_t> jxLogFileInformation() const;
    // Sends today's file to the log host with the user id as device id; the outcome is only
    // printed.
    void jxUploadLog(const std::string& userId);
    // Today as "yyyy-MM-dd" in the device's time zone.
    static std::string getCurrentDate();
    // The log host's upload address.
    static std::string uploadUrl();

private:
    JXLoganManager();

    std::atomic<bool> m_enableWriteToFile { false };
    std::atomic<bool> m_enablePrint { false };
};
