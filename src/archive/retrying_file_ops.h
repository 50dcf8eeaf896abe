// File operations that wait out a file held for a moment by someone else.
//
// On Windows a virus scanner or the search indexer opens a file the tool has
// just written, and for that moment a replace, a delete or even a read of it
// fails with a sharing violation or "access denied" that would pass a little
// later. Such a failure of an operation on the tool's own files (working
// folders, backup, journal, staging folder, temporary names) is tried again
// a few times, with growing pauses, within RETRY_BOUND in all; then the last
// failure is reported as it was.
//
// The game's archive files (the index and the packages) are never retried:
// a program holding them is the running game, which lets go only when the
// player closes it, and every write to them follows what the rollback
// journal recorded, step by step, with nothing repeated behind its back.
#pragma once

#include <chrono>
#include <string>

#include "archive/file_ops.h"

// Pauses double from RETRY_FIRST_PAUSE; no pause is begun that would end
// later than RETRY_BOUND after the first failure.
constexpr std::chrono::milliseconds RETRY_FIRST_PAUSE{50};
constexpr std::chrono::milliseconds RETRY_BOUND{2000};

// The clock the pauses are measured and taken by; tests give their own, so
// that waiting out five seconds takes none.
class RetryClock {
  public:
    virtual ~RetryClock() = default;
    virtual std::chrono::milliseconds Now() = 0;  // from any fixed point
    virtual void Sleep(std::chrono::milliseconds pause) = 0;
};

RetryClock& SystemRetryClock();

// Whether `path` names one of the game's archive files (DATA<n>.TRW, in any case).
bool IsGameArchiveFile(const std::string& path);

class RetryingFileOps final : public FileOps {
  public:
    explicit RetryingFileOps(FileOps& inner, RetryClock& clock = SystemRetryClock())
        : m_inner(inner), m_clock(clock) {}

    // Attempts made again after a failure, since this object was made.
    int Retries() const { return m_nRetries; }

    Status ReadFile(const std::string& path, Bytes& out) override;
    Status ReadAt(const std::string& path, std::uint64_t offset,
                  std::span<std::uint8_t> out) override;
    Status FileSize(const std::string& path, std::uint64_t& size) override;
    bool Exists(const std::string& path) override { return m_inner.Exists(path); }
    Status ListFolder(const std::string& folder, std::vector<FolderItem>& items) override;
    Status FreeSpace(const std::string& folder, std::uint64_t& bytes) override;
    bool IsLink(const std::string& path) override { return m_inner.IsLink(path); }
    Status WriteFile(const std::string& path, ByteSpan data) override;
    Status WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) override;
    Status Truncate(const std::string& path, std::uint64_t length) override;
    Status SyncFile(const std::string& path) override;
    Status Rename(const std::string& from, const std::string& to) override;
    Status CopyOwnerAndMode(const std::string& from, const std::string& to) override;
    Status Remove(const std::string& path) override;
    Status MakeFolder(const std::string& path) override;
    Status RemoveEmptyFolder(const std::string& path) override;
    Status SyncFolder(const std::string& folder) override;
    // Asks about the archive files: what it finds is told at once.
    Status CheckNotInUse(const std::string& path) override { return m_inner.CheckNotInUse(path); }

  private:
    template <typename Attempt>
    Status WithRetries(const std::string& path, const std::string& other, Attempt attempt);

    FileOps& m_inner;
    RetryClock& m_clock;
    int m_nRetries = 0;
};
