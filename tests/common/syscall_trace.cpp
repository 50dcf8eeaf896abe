#include "common/syscall_trace.h"

#include <signal.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

const char* const kChangingSyscalls =
    "?open,?creat,openat,?openat2,write,writev,pwrite64,pwritev,pwritev2,?truncate,ftruncate,"
    "fallocate,fsync,fdatasync,?sync_file_range,?rename,renameat,?renameat2,?unlink,unlinkat,"
    "?mkdir,mkdirat,?rmdir,?chmod,fchmod,fchmodat,?chown,?lchown,fchown,fchownat,?link,linkat,"
    "?symlink,symlinkat,?mknod,mknodat,copy_file_range,sendfile,?utime,?utimes,utimensat,"
    "setxattr,lsetxattr,fsetxattr,removexattr,lremovexattr,fremovexattr";

namespace {

bool IsOpen(const std::string& name) {
    return name == "open" || name == "openat" || name == "openat2" || name == "creat";
}

// One piece of a call's arguments as strace prints them.
struct Piece {
    enum Kind { kText, kQuoted, kFdPath } kind = kText;
    std::string text;  // the text, the string between the quotes, or the path
    std::string fd;    // for kFdPath: the descriptor ("AT_FDCWD" for the working folder)
};

// Splits the arguments into plain text, quoted strings and -y's "<path>"
// after a descriptor; a '<' inside a quoted string is data.
std::vector<Piece> Pieces(const std::string& args) {
    std::vector<Piece> out;
    auto text = [&](char c) {
        if (out.empty() || out.back().kind != Piece::kText) out.push_back(Piece());
        out.back().text.push_back(c);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        char c = args[i];
        if (c == '"') {
            Piece quoted{Piece::kQuoted, "", ""};
            for (++i; i < args.size() && args[i] != '"'; ++i) {
                if (args[i] == '\\' && i + 1 < args.size()) quoted.text.push_back(args[i++]);
                quoted.text.push_back(args[i]);
            }
            out.push_back(quoted);
            if (args.compare(i + 1, 3, "...") == 0) i += 3;
            continue;
        }
        if (c == '<' && !out.empty() && out.back().kind == Piece::kText) {
            // The descriptor is the word just before: digits, or AT_FDCWD.
            std::string& before = out.back().text;
            std::size_t start = before.size();
            while (start > 0 && (std::isalnum(static_cast<unsigned char>(before[start - 1])) ||
                                 before[start - 1] == '_'))
                --start;
            std::string fd = before.substr(start);
            std::size_t end = args.find('>', i);
            if (!fd.empty() && end != std::string::npos) {
                before.erase(start);
                out.push_back(Piece{Piece::kFdPath, args.substr(i + 1, end - i - 1), fd});
                i = end;
                continue;
            }
        }
        text(c);
    }
    return out;
}

}  // namespace

SyscallTrace ReadSyscallTrace(const std::filesystem::path& file) {
    SyscallTrace trace;
    std::ifstream in(file);
    trace.bRead = bool(in);
    std::map<std::string, int> numbers;
    std::map<std::string, bool> tracees;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t space = line.find(' ');
        std::string rest = line;
        if (space != std::string::npos && space > 0 &&
            line.find_first_not_of("0123456789") == space) {
            tracees[line.substr(0, space)] = true;
            // strace pads a short number to its column.
            std::size_t from = line.find_first_not_of(' ', space);
            rest = from == std::string::npos ? std::string() : line.substr(from);
        }
        if (rest.rfind("+++", 0) == 0) {
            if (rest.find("killed by SIGKILL") != std::string::npos) trace.bKilled = true;
            continue;
        }
        std::size_t open = rest.find('(');
        if (rest.rfind("---", 0) == 0 || open == std::string::npos || open == 0) continue;
        TracedCall call;
        call.strName = rest.substr(0, open);
        std::size_t equals = rest.rfind(") = ");
        if (equals == std::string::npos || equals < open) {
            call.strArgs = rest.substr(open + 1);
            call.strResult.assign(1, '?');  // GCC 12 -Wrestrict misreads = "?" here
        } else {
            call.strArgs = rest.substr(open + 1, equals - open - 1);
            call.strResult = rest.substr(equals + 4);
        }
        call.bInjected = call.strResult.find("(INJECTED)") != std::string::npos;
        call.nNumber = ++numbers[call.strName];
        trace.calls.push_back(call);
    }
    trace.nTracees = int(tracees.size());
    return trace;
}

bool CreatesFile(const TracedCall& call) {
    if (call.strName == "creat") return true;
    return IsOpen(call.strName) && (call.strArgs.find("O_CREAT") != std::string::npos ||
                                    call.strArgs.find("O_TRUNC") != std::string::npos);
}

bool ChangesDisk(const TracedCall& call) {
    return !IsOpen(call.strName) || CreatesFile(call);
}

bool WritesData(const std::string& name) {
    return name == "write" || name == "writev" || name == "pwrite64" || name == "pwritev" ||
           name == "pwritev2";
}

std::vector<TouchedPath> TouchedPaths(const TracedCall& call) {
    std::vector<TouchedPath> out;
    for (const Piece& piece : Pieces(call.strArgs)) {
        if (piece.kind == Piece::kFdPath && piece.fd != "AT_FDCWD")
            out.push_back({piece.text, piece.fd});
        if (piece.kind == Piece::kQuoted && !WritesData(call.strName) &&
            call.strName.find("xattr") == std::string::npos)
            out.push_back({piece.text, ""});
    }
    return out;
}

std::string CallShape(const TracedCall& call, const std::string& folder) {
    // Built by appending only: GCC 12's -Wrestrict misreads "literal" + temporary at -O3.
    auto inGame = [&](const std::string& path) {
        std::string out;
        if (path == folder || path.rfind(folder + "/", 0) == 0)
            out.append("G").append(path, folder.size());
        else
            out.append("(outside)");
        return out;
    };
    std::string shape = call.strName;
    shape.push_back('(');
    for (const Piece& piece : Pieces(call.strArgs)) {
        if (piece.kind == Piece::kText) {
            shape.append(piece.text);
        } else if (piece.kind == Piece::kFdPath) {
            // AT_FDCWD stays; a descriptor's number may differ from run to run.
            if (piece.fd == "AT_FDCWD") shape.append(piece.fd);
            shape.append("<").append(inGame(piece.text)).append(">");
        } else if (!WritesData(call.strName)) {
            shape.append("\"").append(inGame(piece.text)).append("\"");
        }
    }
    shape.push_back(')');
    return shape;
}

namespace {

// The pid a trace line begins with (0 for none) and the name of its call ("" for none).
int PidOf(const std::string& line) {
    return std::atoi(line.c_str());
}

std::string NameOf(const std::string& line) {
    std::size_t start = line.find_first_not_of("0123456789");
    start = start == std::string::npos ? line.size() : line.find_first_not_of(' ', start);
    std::size_t open = start == std::string::npos ? std::string::npos : line.find('(', start);
    if (open == std::string::npos) return std::string();
    return line.substr(start, open - start);
}

}  // namespace

CliResult RunKilledAt(const std::vector<std::string>& straceArgs,
                      const std::filesystem::path& traceFile, const std::string& name, int k) {
    RunningCli run("/usr/bin/strace", straceArgs);
    // strace writes a call's line up to its arguments when the call is
    // entered, and ends it when it returns; the held call is the k-th of its
    // name with its line still open.
    std::string pending;
    std::streamoff read = 0;
    int seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + kHoldAtCall;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(traceFile, std::ios::binary);
        if (in) {
            in.seekg(read);
            std::ostringstream more;
            more << in.rdbuf();
            read += std::streamoff(more.str().size());
            pending += more.str();
        }
        bool ended = false;
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::size_t text = line.find_first_not_of("0123456789 ");
            if (text != std::string::npos && line.compare(text, 3, "+++") == 0) ended = true;
            if (NameOf(line) == name) ++seen;
        }
        if (seen == k - 1 && NameOf(pending) == name && PidOf(pending) > 0) {
            // Killed while held, the program never carries the call out (the
            // kernel skips a call a fatal signal waits at). strace would keep
            // the dying program stopped until the hold ends: ending strace
            // too lets it go at once.
            const int program = PidOf(pending);
            ::kill(program, SIGKILL);
            run.Signal(SIGKILL);
            CliResult result = run.Wait();
            // Gone, or a zombie: its files, and the folder's lock, are let go.
            const std::string stat = "/proc/" + std::to_string(program) + "/stat";
            for (int i = 0; i < 10000; ++i) {
                std::ifstream state(stat);
                std::string pid, command, letter;
                if (!(state >> pid >> command >> letter) || letter == "Z" || letter == "X") break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return result;
        }
        if (ended) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return run.Wait();
}
