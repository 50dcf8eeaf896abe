// Reads what strace wrote about a program's changing system calls (run with
// -f -y -o FILE), so that a sweep can number those calls, stop the program
// at each of them, and see which files each one touched.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cli_runner.h"

// Every call that changes a file or a folder's names, as strace names them
// for -e trace= (a leading '?' lets strace pass over the names this machine
// does not have). Opens are among them; ChangesDisk tells which ones count.
extern const char* const kChangingSyscalls;

struct TracedCall {
    std::string strName;
    int nNumber = 0;  // 1 for the first call of this name in the trace, and so on
    std::string strArgs;
    std::string strResult;   // "?" for a call the program did not return from
    bool bInjected = false;  // strace made this call fail
};

struct SyscallTrace {
    std::vector<TracedCall> calls;
    int nTracees = 0;      // processes and threads that made a call
    bool bKilled = false;  // the program ended on SIGKILL
    bool bRead = false;    // the file was there to read
};

SyscallTrace ReadSyscallTrace(const std::filesystem::path& file);

// Whether the call may change what is on the disk: an open only when it
// creates or truncates (an open of an existing file for writing changes
// nothing until the writes that follow).
bool ChangesDisk(const TracedCall& call);
// An open that creates or truncates.
bool CreatesFile(const TracedCall& call);
// A call that puts bytes into a file (its quoted arguments are data, not paths).
bool WritesData(const std::string& name);

struct TouchedPath {
    std::string strPath;
    std::string strFd;  // the descriptor it was reached through; "" for a path argument
};

// The files and folders the call names: its path arguments and, from -y,
// the paths of its descriptors (the working folder an AT_FDCWD stands for
// is left out: only relative paths go through it).
std::vector<TouchedPath> TouchedPaths(const TracedCall& call);

// The call with what may differ between two runs of the same command left
// out: the data it wrote, the descriptor numbers, and `folder` (where the
// game was) written as "G".
std::string CallShape(const TracedCall& call, const std::string& folder);

// How long strace holds the call the program is to be killed at
// (inject=NAME:delay_enter=...:when=K): far longer than any run takes.
constexpr std::chrono::seconds kHoldAtCall{20};

// Runs /usr/bin/strace with `straceArgs`, which write the trace to
// `traceFile` and hold the `k`-th call named `name`, and kills the traced
// program with SIGKILL while that call is held, before it is carried out
// (strace too: the trace then ends with that call's line unfinished).
// With --seccomp-bpf strace cannot deliver an injected signal itself: a
// signal passed on at the stop it then gets is dropped.
CliResult RunKilledAt(const std::vector<std::string>& straceArgs,
                      const std::filesystem::path& traceFile, const std::string& name, int k);
