// What the program keeps between runs, behind one small interface so that
// the rules need no toolkit: each window supplies its platform's store
// (QSettings on Linux, the registry on Windows) and the tests a map.
//
// Kept: the last game folder the window worked on (under the key the
// earlier versions wrote, so that an upgrade remembers it), the folder the
// chooser showed last, and per game folder the face and fitting of the last
// successful save (with its grey levels, punctuation, hinting and stand-in
// face; a record of an earlier version without them reads back with their
// defaults).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_render_options.h"

class CSettingsStore {
  public:
    virtual ~CSettingsStore() = default;
    // The value under `key`, "" when there is none.
    virtual std::string Read(const std::string& key) const = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
};

// A store in memory, for tests and for a program with nowhere to keep things.
class CMemorySettingsStore : public CSettingsStore {
  public:
    std::string Read(const std::string& key) const override;
    void Write(const std::string& key, const std::string& value) override;
    std::map<std::string, std::string> values;
};

// Keys. The first is the one earlier versions kept the game folder under.
constexpr const char* LAST_GAME_FOLDER_KEY = "lastGameFolder";
constexpr const char* LAST_PICKED_FOLDER_KEY = "lastPickedFolder";
// Followed by a hash of the game folder (keys hold no separators, which
// both stores would read as a hierarchy).
constexpr const char* LAST_SAVE_KEY_PREFIX = "lastSave-";

// The game folder last worked on, and the folder the chooser showed last.
std::string RecallGameFolder(const CSettingsStore& store);
void RememberGameFolder(CSettingsStore& store, const std::string& folder);
std::string RecallPickedFolder(const CSettingsStore& store);
void RememberPickedFolder(CSettingsStore& store, const std::string& folder);

// The face and fitting of a save, as offered again at the next start.
struct RememberedFace {
    std::string strFaceName;  // an installed family, or
    std::string strFontFile;  // a font file and the face in it
    int nFaceIndex = 0;
    // The fitting, with its grey levels and punctuation.
    GlyphFit fit;
    bool bAutoFit = false;
    HintingMode eHinting = DEFAULT_HINTING;
    // The stand-in face: fontconfig's (or GDI's) choice when strFallbackFamily
    // is "", that family when given, none at all when bFallback is off.
    bool bFallback = true;
    std::string strFallbackFamily;
    bool operator==(const RememberedFace& other) const;
};

// The face and fitting of a job's glyph options, as kept after its save.
RememberedFace RememberedFaceOf(const GlyphRenderOptions& glyphs, bool autoFit);

// Keeps `face` for `gameFolder` after a successful save there.
void RememberLastSave(CSettingsStore& store, const std::string& gameFolder,
                      const RememberedFace& face);
// What was kept for `gameFolder`; nothing when nothing was, or when what was
// kept cannot be read back whole or lies outside the fitting's ranges (a
// value from another version, or edited by hand).
std::optional<RememberedFace> RecallLastSave(const CSettingsStore& store,
                                             const std::string& gameFolder);
