/*
 * Runs the decoder program as a separate process on logs the logger has just written, and checks
 * its output, messages and exit status. The first test also rebuilds the expected text with the
 * openssl command and zlib, so the decoder is compared with something other than the project's own
 * codec. The log, the extracted chunks and the captured output all live below the folder named by
 * QV_HOME.
 */
#include "Logan/Logan.h"

#include "LoganTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>

// Where the build put the decoder.
const char* loganDecodeProgram();

namespace {

std::filesystem::path home()
{
    return std::getenv("QV_HOME");
}

std::string hex(std::string_view bytes)
{
    // The loop variable is an unsigned char because a negative char would index outside this
    // table. The character '0', byte 0x30, comes out as "30".
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string inflated(const std::string& deflated)
{
    // The size goes in as the room available, 4 MiB, and comes back as the length really produced,
    // which the resize then uses. Larger output counts as a failure and yields the marker text,
    // which then fails the comparison.
    uLongf size = 1 << 22;
    std::string plain(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, reinterpret_cast<const Bytef*>(deflated.data()), deflated.size()) != Z_OK)
        return "<inflate failed>";
    plain.resize(size);
    return plain;
}

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

CommandResult run(const std::string& command)
{
    std::filesystem::path out = home() / "run.out";
    std::filesystem::path err = home() / "run.err";
    // The shell's status alone says nothing about the text, so both streams go to files and are
    // read back. Each run overwrites them, so two commands must not overlap.
    int status = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err) };
}

std::string decodeCommand(const std::filesystem::path& file, const std::string& key = kLoganTestKey)
{
    std::ostringstream command;
    command << loganDecodeProgram() << " '" << file.string() << "' --key '" << key << "' --iv " << kLoganTestIV;
    return command.str();
}

std::filesystem::path writeSomeLog()
{
    EXPECT_TRUE(loganInit(Data::dataWithString(kLoganTestKey), Data::dataWithString(kLoganTestIV), 10485760));
    // The flush after each burst closes a chunk, which gives the file at least three chunks and 3
    // * 40 = 120 records.
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 40; ++i)
            logan(burst, "burst " + std::to_string(burst) + " line " + std::to_string(i) + " ünïcode");
        loganFlush();
    }
    auto files = loganAllFilesInfo();
    EXPECT_EQ(files.size(), 1u);
    return home() / "Library" / "Caches" / "LoganLogs" / files.begin()->first;
}

TEST(LoganDecode, AgreesWithOpenSSLAndInflate)
{
    std::filesystem::path file = writeSomeLog();
    auto contents = LoganFile::read(file);
    ASSERT_TRUE(contents);
    ASSERT_GE(contents->chunks.size(), 3u);

    std::string expected;
    for (std::size_t i = 0; i < contents->chunks.size(); ++i) {
        std::filesystem::path sealed = home() / ("chunk" + std::to_string(i));
        writeFile(sealed, contents->chunks[i]);
        CommandResult openssl = run("openssl enc -d -aes-128-cbc -K " + hex(kLoganTestKey) + " -iv " + hex(kLoganTestIV) + " -in " + sealed.string());
        ASSERT_EQ(openssl.status, 0) << openssl.err;
        expected += inflated(openssl.out);
    }

    CommandResult decoded = run(decodeCommand(file));
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, expected);
    EXPECT_EQ(decodeLog(file).records.size(), 120u);
    EXPECT_NE(decoded.out.find("\"content\":\"burst 2 line 39 ünïcode\""), std::string::npos);
}

TEST(LoganDecode, ReportsAWrongKeyAndAnUnfinishedChunk)
{
    std::filesystem::path file = writeSomeLog();

    // This key is wrong but sixteen characters long, so it gets past the argument check and fails
    // at decryption, with status 1 instead of 2.
    CommandResult wrongKey = run(decodeCommand(file, "abcdefghijklmnop"));
    EXPECT_EQ(wrongKey.status, 1);
    EXPECT_NE(wrongKey.err.find("does not decrypt"), std::string::npos) << wrongKey.err;

    // The explicit length keeps the zero bytes: four of header and seven of "partial" make 11. The
    // header promises far more than seven bytes in either byte order, so the decoder reports a
    // torn tail yet still exits with 0.
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string("\x00\x00\x10\x00partial", 11);
    CommandResult torn = run(decodeCommand(file));
    EXPECT_EQ(torn.status, 0);
    EXPECT_NE(torn.err.find("11 bytes of an unfinished chunk"), std::string::npos) << torn.err;
    EXPECT_NE(torn.out.find("burst 2 line 39"), std::string::npos);

    // In turn: no key and IV, no file, and a key and IV of the wrong length. Each counts as wrong
    // usage, status 2.
    for (const std::string& arguments : { std::string(" '") + file.string() + "'", std::string(" --key x --iv y"), std::string(" '") + file.string() + "' --key short --iv short" })
        EXPECT_EQ(run(std::string(loganDecodeProgram()) + arguments).status, 2) << arguments;
}

}
