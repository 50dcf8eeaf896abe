/*
 * Forwards file operations to an inner FileOps and repeats the ones whose failure may pass by
 * itself. Each operation defined here wraps its inner call in a lambda and hands it to WithRetries
 * together with the path or paths it touches. WithRetries looks at the kind of failure and at the
 * names, then either returns the result or sleeps and calls the lambda again. The waiting happens
 * on the calling thread, so an operation can block for about as long as the bound.
 */
#include "archive/retrying_file_ops.h"

#include <thread>

#include "support/path_case.h"

namespace {

class SteadyRetryClock final : public RetryClock {
  public:
    std::chrono::milliseconds Now() override {
        // The steady clock never runs backwards, so setting the system time can neither stretch
        // nor cut short the retry bound.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void Sleep(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }
};

// What a scanner or an indexer holding the file for a moment looks like.
bool PassesWithTime(const Status& status) {
    // Any other kind, kNotFound for one, is final the first time it occurs.
    return status.kind() == ErrorKind::kInUse || status.kind() == ErrorKind::kDenied;
}

// Either separator on every system: a name is taken for the game's rather
// than missed, so that its archive files are never retried.
std::string LastComponent(const std::string& path) {
    // Trailing separators are dropped first, so "game/DATA1.TRW/" still yields "DATA1.TRW". An
    // empty path, or one of separators alone, yields an empty name.
    std::size_t end = path.find_last_not_of("/\\");
    if (end == std::string::npos) return std::string();
    std::size_t start = path.find_last_of("/\\", end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

RetryClock& SystemRetryClock() {
    static SteadyRetryClock clock;
    return clock;
}

bool IsGameArchiveFile(const std::string& path) {
    const std::string name = LastComponent(path);
    // Nine characters are the least that fit: DATA, one digit and the suffix, so "DATA.TRW" is
    // refused. The length test must stay first, because size() - 4 would wrap for a name shorter
    // than four.
    if (name.size() < 9 || !SameIgnoringAsciiCase(name.substr(0, 4), "DATA") ||
        !SameIgnoringAsciiCase(name.substr(name.size() - 4), ".TRW"))
        return false;
    for (std::size_t i = 4; i < name.size() - 4; ++i)
        if (!IsAsciiDigit(name[i])) return false;
    return true;
}

template <typename Attempt>
Status RetryingFileOps::WithRetries(const std::string& path, const std::string& other,
                                    Attempt attempt) {
    Status status = attempt();
    if (status.ok() || !PassesWithTime(status) || IsGameArchiveFile(path) ||
        (!other.empty() && IsGameArchiveFile(other)))
        return status;
    const std::chrono::milliseconds start = m_clock.Now();
    for (std::chrono::milliseconds pause = RETRY_FIRST_PAUSE;; pause *= 2) {
        // With instant attempts the pauses of 50, 100, 200, 400 and 800 ms end at 1550 ms; the
        // next, 1600 ms, would end at 3150, so the sixth failure is returned. Slow attempts draw
        // on the same budget and leave room for fewer retries.
        if (m_clock.Now() - start + pause > RETRY_BOUND) return status;
        m_clock.Sleep(pause);
        ++m_nRetries;
        status = attempt();
        if (status.ok() || !PassesWithTime(status)) return status;
    }
}

Status RetryingFileOps::ReadFile(const std::string& path, Bytes& out) {
    return WithRetries(path, {}, [&] { return m_inner.ReadFile(path, out); });
}

Status RetryingFileOps::ReadAt(const std::string& path, std::uint64_t offset,
                               std::span<std::uint8_t> out) {
    return WithRetries(path, {}, [&] { return m_inner.ReadAt(path, offset, out); });
}

Status RetryingFileOps::FileSize(const std::string& path, std::uint64_t& size) {
    return WithRetries(path, {}, [&] { return m_inner.FileSize(path, size); });
}

Status RetryingFileOps::ListFolder(const std::string& folder, std::vector<FolderItem>& items) {
    return WithRetries(folder, {}, [&] { return m_inner.ListFolder(folder, items); });
}

Status RetryingFileOps::FreeSpace(const std::string& folder, std::uint64_t& bytes) {
    return WithRetries(folder, {}, [&] { return m_inner.FreeSpace(folder, bytes); });
}

Status RetryingFileOps::WriteFile(const std::string& path, ByteSpan data) {
    // A retry repeats the whole write with the same span, not the part that was left over.
    return WithRetries(path, {}, [&] { return m_inner.WriteFile(path, data); });
}

Status RetryingFileOps::WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) {
    return WithRetries(path, {}, [&] { return m_inner.WriteAt(path, offset, data); });
}

Status RetryingFileOps::Truncate(const std::string& path, std::uint64_t length) {
    return WithRetries(path, {}, [&] { return m_inner.Truncate(path, length); });
}

Status RetryingFileOps::SyncFile(const std::string& path) {
    return WithRetries(path, {}, [&] { return m_inner.SyncFile(path); });
}

Status RetryingFileOps::Rename(const std::string& from, const std::string& to) {
    // The index is replaced by a rename onto it: that one is the archive's.
    return WithRetries(from, to, [&] { return m_inner.Rename(from, to); });
}

Status RetryingFileOps::CopyOwnerAndMode(const std::string& from, const std::string& to) {
    // One archive name among the two is enough to rule out retries: copying from DATA0.TRW to a
    // temporary name gets a single attempt.
    return WithRetries(from, to, [&] { return m_inner.CopyOwnerAndMode(from, to); });
}

Status RetryingFileOps::Remove(const std::string& path) {
    return WithRetries(path, {}, [&] { return m_inner.Remove(path); });
}

Status RetryingFileOps::MakeFolder(const std::string& path) {
    return WithRetries(path, {}, [&] { return m_inner.MakeFolder(path); });
}

Status RetryingFileOps::RemoveEmptyFolder(const std::string& path) {
    return WithRetries(path, {}, [&] { return m_inner.RemoveEmptyFolder(path); });
}

Status RetryingFileOps::SyncFolder(const std::string& folder) {
    return WithRetries(folder, {}, [&] { return m_inner.SyncFolder(folder); });
}
