// logan-decode FILE --key K --iv V: prints the lines of a log file, chunk after chunk.
#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Returns 2, the status for a command line that cannot be used. A file that cannot be read, a
// chunk that does not open and a failed flush give 1 instead, so a script can tell the cases
// apart.
int usage()
{
    std::fprintf(stderr, "usage: logan-decode FILE --key KEY --iv IV   (KEY and IV: 16 characters each)\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    std::optional<std::string> file;
    std::optional<std::string> key;
    std::optional<std::string> iv;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A "--key" at the very end has no value, fails this test and, as it starts with "--", the
        // next one too, so it ends in the usage text. A repeated option overwrites the earlier
        // value, while a second file name is refused.
        if ((argument == "--key" || argument == "--iv") && i + 1 < argc)
            (argument == "--key" ? key : iv) = argv[++i];
        else if (!argument.starts_with("--") && !file)
            file = argv[i];
        else
            return usage();
    }
    if (!file || !key || !iv)
        return usage();
    std::optional<LoganChunkCodec> codec = LoganChunkCodec::make(*key, *iv);
    if (!codec) {
        std::fprintf(stderr, "logan-decode: the key and the IV must be 16 bytes each\n");
        return 2;
    }
    std::optional<LoganFile::Contents> contents = LoganFile::read(*file);
    if (!contents) {
        std::fprintf(stderr, "logan-decode: cannot read %s\n", file->c_str());
        return 1;
    }
    // Remembers a failed chunk while the loop goes on, so one bad chunk does not hide the lines of
    // those after it.
    int status = 0;
    for (std::size_t index = 0; index < contents->chunks.size(); ++index) {
        std::optional<std::string> lines = codec->open(contents->chunks[index]);
        if (!lines) {
            std::fprintf(stderr, "logan-decode: chunk %zu does not decrypt and inflate with this key and IV\n", index);
            status = 1;
            continue;
        }
        // Writes by length, so zero bytes in the lines do not cut the output short.
        std::fwrite(lines->data(), 1, lines->size(), stdout);
    }
    // An unfinished tail is reported but leaves the exit status as it is.
    if (contents->unfinishedBytes > 0)
        std::fprintf(stderr, "logan-decode: %llu bytes of an unfinished chunk at the end were skipped\n",
            static_cast<unsigned long long>(contents->unfinishedBytes));
    // Output may still sit in the buffer; the flush brings out a write error, such as a full disk,
    // while it can still change the exit status.
    return std::fflush(stdout) == 0 ? status : 1;
}
