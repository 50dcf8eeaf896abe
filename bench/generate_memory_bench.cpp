// Peak memory of `generate` on a game whose index is padded to a large size
// (128 MiB by default), as a ratio of the index size. A player's index may
// hold millions of records; the job should need about twice the index plus
// its drawing, never a multiple of ten.
//
// Each typekiln-cli named on the command line (default: the one built beside
// this program) runs `generate` twice in a child process on a fresh sample
// game whose index is padded with empty records: first on the game as it
// came, then again on the same folder with another face size, where the
// backup and the restore record of the first run are already there (the
// record holds the original index, so the second run has one more index to
// keep away from memory). Each child's peak resident size comes from wait4.
// Naming two programs (an older build first) gives the before and after of
// one run.
//
//   generate_memory_bench [--index-mib N] [--font-file F] [typekiln-cli ...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "job/demo_game.h"

namespace {

namespace fs = std::filesystem;

// Empty records (all zero) neither begin a package nor hold bytes, so the
// job treats them as the game does: entries of the last package with nothing in them.
bool PadIndex(const std::string& indexPath, std::uint64_t targetBytes) {
    std::uint64_t length = fs::file_size(indexPath);
    if (length >= targetBytes) return true;
    std::uint64_t records = (targetBytes - length) / INDEX_RECORD_SIZE;
    std::ofstream out(indexPath, std::ios::binary | std::ios::app);
    std::vector<char> zeros(std::size_t(1) << 20, 0);
    std::uint64_t left = records * INDEX_RECORD_SIZE;
    while (left > 0 && out) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(left, zeros.size()));
        out.write(zeros.data(), std::streamsize(n));
        left -= n;
    }
    return bool(out);
}

struct Run {
    int nExit = -1;
    long nPeakKiB = 0;
};

Run RunGenerate(const std::string& cli, const std::string& folder, const std::string& fontFile,
                const std::string& faceSize) {
    std::vector<std::string> args = {cli, "generate", "--game", folder, "--quiet"};
    if (!faceSize.empty()) {
        args.push_back("--face-size");
        args.push_back(faceSize);
    }
    if (!fontFile.empty()) {
        args.push_back("--font-file");
        args.push_back(fontFile);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        execv(cli.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.nPeakKiB = usage.ru_maxrss;  // kilobytes on Linux
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t indexMiB = 128;
    std::string fontFile;
    std::vector<std::string> clis;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--index-mib" && i + 1 < argc) {
            indexMiB = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--font-file" && i + 1 < argc) {
            fontFile = argv[++i];
        } else {
            clis.push_back(fs::absolute(arg).string());
        }
    }
    if (clis.empty())
        clis.push_back(
            (fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "typekiln-cli")
                .string());

    char pattern[] = "/tmp/typekiln-memory-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = pattern;
    const std::uint64_t indexBytes = indexMiB << 20;
    std::printf("index padded to %llu MiB; peak resident size of generate:\n",
                static_cast<unsigned long long>(indexMiB));
    int failures = 0;
    for (std::size_t k = 0; k < clis.size(); ++k) {
        const std::string folder = root + "/game" + std::to_string(k) + "/";
        Status written = WriteDemoGame(folder, ArchiveByteOrder::Little(), 0);
        if (!written.ok() || !PadIndex(IndexPathOf(folder), indexBytes)) {
            std::fprintf(stderr, "could not write the sample game in %s\n", folder.c_str());
            ++failures;
            continue;
        }
        const double index = double(fs::file_size(IndexPathOf(folder)));
        std::printf("  %s\n", clis[k].c_str());
        // The second run needs the first one's backup: it is not tried after a failure.
        const char* const runs[][2] = {{"first ", ""}, {"second", "28"}};
        for (const auto& [name, faceSize] : runs) {
            Run run = RunGenerate(clis[k], folder, fontFile, faceSize);
            const double peak = double(run.nPeakKiB) * 1024.0;
            std::printf(
                "    %s generate  exit %3d  peak %7.1f MiB  = %5.2f x index  "
                "(goal <= 2 x index + 100 MB: %s)\n",
                name, run.nExit, peak / 1048576.0, peak / index,
                peak <= 2 * index + 100e6 ? "met" : "missed");
            std::fflush(stdout);
            if (run.nExit != 0) {
                ++failures;
                break;
            }
        }
        fs::remove_all(folder);
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
