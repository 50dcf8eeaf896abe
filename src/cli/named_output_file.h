// A file the player names on a job's command line (generate --report): made
// before the job starts, so that a path that cannot be written is refused
// while the game folder has not changed, and written once the job is done.
#pragma once

#include <string>

#include "support/status.h"

class CNamedOutputFile {
  public:
    // Makes `path` ready: created new and empty (exclusive, so nothing that
    // appears at the name meanwhile is taken for ours), or, when a file of
    // the player's is there already, opened for writing and emptied, as the
    // write would. Fails with the reason when it cannot be written.
    Status Prepare(const std::string& path);
    // The job failed: a file Prepare created goes again, and the folder
    // holding it is as it was.
    void Discard();
    // Writes `text` once the job has ended well. When it changed the game
    // (its font is in the game folder now), a failure says so, not that
    // nothing changed.
    Status Write(const std::string& text, bool gameChanged);

  private:
    std::string m_strPath;
    bool m_bCreated = false;
};

// Said when a named output cannot be written after the job's commit.
constexpr const char* OUTPUT_AFTER_COMMIT_FAILED = "新字体已经写入游戏，但无法写入文件";
