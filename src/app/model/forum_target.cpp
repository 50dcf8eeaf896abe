/*
 * Decides what the forum button opens. An address other than the default is returned without a
 * look at the disk; otherwise the guide candidates are tried in order and the first one that
 * exists wins.
 */
#include "app/model/forum_target.h"

#include "app/model/window_settings.h"

std::vector<std::string> PlayerGuideCandidates(const std::string& programFolder,
                                               TextLanguage language) {
    const char* mine =
        language == TextLanguage::kSimplified ? PLAYER_GUIDE_SIMPLIFIED : PLAYER_GUIDE_TRADITIONAL;
    const char* other =
        language == TextLanguage::kSimplified ? PLAYER_GUIDE_TRADITIONAL : PLAYER_GUIDE_SIMPLIFIED;
    std::vector<std::string> candidates;
    // No candidates here means the caller falls through to the address.
    if (programFolder.empty()) return candidates;
    std::string folder = WithFinalSlash(programFolder);
    // Script outranks folder: both folders are tried for the player's script before the other
    // script gets a turn.
    for (const char* file : {mine, other})
        for (const char* under : PLAYER_GUIDE_FOLDERS) candidates.push_back(folder + under + file);
    return candidates;
}

ForumTarget ForumButtonTarget(const std::string& forumUrl, const std::string& programFolder,
                              TextLanguage language,
                              const std::function<bool(const std::string& path)>& exists) {
    if (forumUrl != DEFAULT_FORUM_URL) return ForumTarget{false, forumUrl};
    for (const std::string& guide : PlayerGuideCandidates(programFolder, language))
        if (exists && exists(guide)) return ForumTarget{true, guide};
    return ForumTarget{false, forumUrl};
}
