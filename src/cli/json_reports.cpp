/*
 * Turns the results of inspecting and rewriting a game folder into JSON, and the characters behind
 * the counts into JSON or text. InspectJson builds a whole document, while the Write...Json
 * functions add to a writer that the caller has opened and must close. Positions and equivalents
 * are both converted to FaceGap lists, so a single function writes character entries.
 * CharacterReportText collects those lists into one text, and WriteCharacterReport saves that text
 * to a file.
 */
#include "cli/json_reports.h"

#include <cstdio>

#include "support/file_io.h"
#include "support/texts.h"

namespace {

// These keys are for scripts to compare and are not localized, so renaming one changes the output
// format. A state without a case of its own is reported as "original_font".
const char* StateKey(GameFontState state) {
    switch (state) {
        case GameFontState::kMadeByTypekiln:
            return "typekiln_font";
        case GameFontState::kChangedElsewhere:
            return "changed_elsewhere";
        case GameFontState::kGameUpdatedFont:
            return "game_updated_font";
        default:
            return "original_font";
    }
}

// Writes one object as a value, so a Key must come before it. "kind" is a fixed key for scripts,
// whereas "message" is localized for people.
void WriteErrorJson(JsonWriter& json, const Status& status) {
    json.BeginObject()
        .Field("kind", JsonErrorKindName(status.kind()))
        .Key("message")
        .Message(status.message())
        .EndObject();
}

}  // namespace

// "error" appears only when opening failed. The members after it are written either way from
// whatever the facts hold, except "backup", which needs a readable state.
JsonWriter InspectJson(const InspectFacts& facts) {
    JsonWriter json;
    json.BeginObject();
    json.PathField("index", facts.strIndexPath);
    json.Field("byte_order", facts.bBigEndian ? "big" : "little");
    json.Field("record_count", facts.nEntryCount);
    if (!facts.opened.ok()) WriteErrorJson(json.Key("error"), facts.opened);
    json.Key("packages").BeginArray();
    for (const InspectPackage& p : facts.packages) {
        json.BeginObject().Field("package", p.nPackage).PathField("file", p.strPath);
        json.Field("entries", p.nEntries).Field("present", p.bPresent);
        // Null tells a missing package from one that is present with 0 bytes.
        json.Key("size");
        if (p.bPresent)
            json.Unsigned(p.nSize);
        else
            json.Null();
        json.Field("data_end", p.nDataEnd).EndObject();
    }
    json.EndArray();
    json.Key("font_entry");
    if (!facts.bFontEntry) {
        json.Null();
    } else {
        json.BeginObject().Field("entry", FONT_ENTRY_INDEX).Field("package", facts.nFontPackage);
        json.Field("offset", facts.nFontOffset).Field("stored_size", facts.nFontStoredSize);
        json.Field("size", facts.nFontSize);
        json.Field("form", EntryFormKey(facts.eFontKind));
        json.Field("unpacked_size", facts.nFontUnpacked);
        // "pieces" is left out, not written as null or empty, when the entry has another form or
        // its pieces could not be read. A reader must therefore allow for the missing key.
        if (facts.eFontKind == ENTRY_KIND_PIECES && facts.piecesRead.ok()) {
            json.Key("pieces").BeginArray();
            for (const InspectPiece& piece : facts.pieces)
                json.BeginObject()
                    .Field("slot", piece.nSlot)
                    .Field("offset", piece.nOffset)
                    .Field("stored_size", piece.nStoredSize)
                    .Field("unpacked_size", piece.nUnpackedSize)
                    .EndObject();
            json.EndArray();
        }
        json.EndObject();
    }
    json.Key("state");
    // When the state could not be read, "state" holds an error object with "kind" and "message" in
    // place of "font", and "backup" is not written at all.
    if (!facts.stateStatus.ok()) {
        WriteErrorJson(json, facts.stateStatus);
    } else {
        const GameFolderState& s = facts.state;
        json.BeginObject().Field("font", StateKey(s.state));
        json.Key("face");
        // A face is named only for a font in the state kMadeByTypekiln. In the other states the
        // key stays, with null, even if a name is stored.
        if (s.state == GameFontState::kMadeByTypekiln && !s.strFace.empty())
            json.String(s.strFace);
        else
            json.Null();
        json.Key("written_at");
        // Zero or a negative time counts as unknown and becomes null, so a reader does not take it
        // for a date.
        if (s.nWrittenAt > 0)
            json.Number(s.nWrittenAt);
        else
            json.Null();
        json.Key("description").Message(GameFolderStateText(s));
        json.EndObject();
        json.Key("backup").BeginObject().Field("present", s.bFontBackup);
        json.Key("folder");
        if (s.bFontBackup)
            json.Path(s.strBackupFolder);
        else
            json.Null();
        json.Field("exact_restore", s.bExactRestore).Field("record_bytes", s.nRecordBytes);
        json.EndObject();
    }
    json.Field("journal", facts.bJournal);
    json.Key("journal_set_aside");
    if (facts.strSetAsideJournal.empty())
        json.Null();
    else
        json.Path(facts.strSetAsideJournal);
    json.EndObject();
    return json;
}

void WriteFaceJson(JsonWriter& json, const FaceLocation& face) {
    json.BeginObject().Field("family", face.strFamily);
    // An installed face on Windows is known by its family alone.
    json.Key("file");
    if (face.strFile.empty())
        json.Null();
    else
        json.Path(face.strFile);
    json.Field("index", face.nIndex).EndObject();
}

// Expects an open object and leaves it open. `options` supplies what was asked for and `report`
// what came of it. With no faces in the report, "face" is null and the fallback's "faces" is an
// empty array.
void WriteCoverageJson(JsonWriter& json, const GlyphCoverageReport& report,
                       const GlyphRenderOptions& options) {
    json.Key("face");
    if (report.aFaces.empty())
        json.Null();
    else
        WriteFaceJson(json, report.aFaces[0].face);
    // "enabled" and "family" repeat the request, while "faces" lists the fallbacks in the report.
    // A fallback can thus be enabled and still have an empty list.
    json.Key("fallback").BeginObject().Field("enabled", options.bFallback);
    json.Key("family");
    if (options.strFallbackFamily.empty())
        json.Null();
    else
        json.String(options.strFallbackFamily);
    json.Key("faces").BeginArray();
    // Entry 0 is the chosen face, already written as "face". An empty list is covered too, since 1
    // < 0 ends the loop at once.
    for (std::size_t i = 1; i < report.aFaces.size(); ++i) {
        const FaceCoverage& used = report.aFaces[i];
        // Written out here because WriteFaceJson closes its object, and "positions" has to go
        // inside the same one.
        json.BeginObject().Field("family", used.face.strFamily).Key("file");
        if (used.face.strFile.empty())
            json.Null();
        else
            json.Path(used.face.strFile);
        json.Field("index", used.face.nIndex).Field("positions", used.nPositions).EndObject();
    }
    json.EndArray().EndObject();
    const GlyphFit& fit = options.fit;
    // "fit" holds the settings used for placing the glyphs; "fit_report" after it holds the
    // figures measured on the result.
    json.Key("fit").BeginObject();
    json.Field("face_size", fit.nFaceSize).Field("baseline_offset", fit.nBaselineOffset);
    json.Field("placement", GlyphPlacementName(fit.ePlacement));
    json.Field("grey_levels", fit.nGreyLevels);
    json.Field("punctuation", PunctuationPlacementName(fit.ePunctuation));
    json.Field("hinting", HintingModeName(options.eHinting));
    json.EndObject();
    const FitReport& r = report.fit;
    json.Key("fit_report").BeginObject();
    json.Field("cell", r.nCell).Field("glyphs", r.nGlyphs);
    json.Field("median_ink_width", r.nMedianInkWidth);
    json.Field("median_ink_height", r.nMedianInkHeight);
    json.Field("ideographs", r.nIdeographs);
    json.Field("median_ideograph_width", r.nMedianIdeographWidth);
    json.Field("median_ideograph_height", r.nMedianIdeographHeight);
    json.Key("touching_edges")
        .BeginObject()
        .Field("left", r.nTouchLeft)
        .Field("top", r.nTouchTop)
        .Field("right", r.nTouchRight)
        .Field("bottom", r.nTouchBottom)
        .EndObject();
    json.Field("clipped", r.nClipped).Field("max_clip", r.nMaxClip);
    json.Field("max_ideograph_clip", r.nMaxIdeographClip);
    json.EndObject();
    json.Field("list_positions", report.nListPositions).Field("sheets", report.nSheets);
    json.Field("missing", report.nChosenLacks);
    json.Field("equivalent_drawn", report.aEquivalents.size());
    // Key returns the writer itself, so the array written by this call becomes the value of
    // "equivalents".
    WriteCharacterListJson(json.Key("equivalents"), EquivalentCharacters(report.aEquivalents),
                           true);
    json.Field("fallback_drawn", std::uint32_t(report.aFallbackPositions.size()));
    json.Field("empty", report.nEmpty);
    // The same figure as in "fit_report", repeated so that it stands beside the other character
    // counts.
    json.Field("clipped", r.nClipped);
    json.Field("render_failures", report.nRenderFailures);
}

void WritePlanJson(JsonWriter& json, const RewritePlan& plan) {
    json.Key("changes").BeginObject();
    json.Key("entries").BeginArray();
    for (const RewritePlan::Entry& e : plan.entries) {
        json.BeginObject().Field("entry", e.nEntry).Field("package", e.nPackage);
        // False for an entry whose data stays the same and is only moved to make room for the new
        // data.
        json.Field("replaced", e.bReplaced);
        json.Field("old_offset", e.nOldOffset).Field("old_stored_size", e.nOldStoredSize);
        json.Field("new_offset", e.nNewOffset).Field("new_stored_size", e.nNewStoredSize);
        json.EndObject();
    }
    json.EndArray();
    json.Key("packages").BeginArray();
    for (const RewritePlan::Package& p : plan.packages) {
        json.BeginObject().Field("package", p.nPackage).PathField("file", p.strPath);
        json.Field("old_size", p.nOldLength).Field("new_size", p.nNewLength).EndObject();
    }
    json.EndArray();
    json.Field("index_bytes", plan.nIndexBytes);
    json.Field("bytes_to_write", plan.nBytesToWrite);
    json.Field("space_needed", plan.nSpaceNeeded);
    json.Field("free_space", plan.nFreeSpace);
    json.EndObject();
}

// Writes the array as one value, either after a Key or as an array of its own, in the order of
// `characters`.
void WriteCharacterListJson(JsonWriter& json, const std::vector<FaceGap>& characters,
                            bool drawnAs) {
    json.BeginArray();
    for (const FaceGap& c : characters) {
        json.BeginObject()
            .Field("position", c.nPosition)
            .Field("code_point", unsigned(c.nUnit))
            .Field("character", CodeUnitText(c.nUnit));
        // Without `drawnAs` the key is absent. With it every entry has the key, null where no
        // equivalent was used, so the entries of one list share a shape.
        if (drawnAs) {
            json.Key("drawn_as");
            if (c.pEquivalent == nullptr) {
                json.Null();
            } else {
                // The Big5 code is text because JSON has no hexadecimal numbers: 0xA440 becomes
                // "A440", padded to at least four digits. With its terminator that takes five of
                // the eight bytes.
                char big5[8];
                std::snprintf(big5, sizeof big5, "%04X", unsigned(c.pEquivalent->nBig5));
                json.BeginObject()
                    .Field("code_point", unsigned(c.pEquivalent->cStandIn))
                    .Field("character", CodeUnitText(c.pEquivalent->cStandIn))
                    .Field("big5", std::string(big5))
                    .Field("reason", EquivalentReasonName(c.pEquivalent->eReason))
                    .EndObject();
            }
        }
        json.EndObject();
    }
    json.EndArray();
}

// Looks up the characters at the positions and passes them to the overload above, whose default
// leaves out "drawn_as".
void WriteCharacterListJson(JsonWriter& json, const std::vector<std::uint32_t>& positions,
                            const std::vector<char16_t>& units) {
    WriteCharacterListJson(json, CharactersAt(positions, units));
}

std::string CharacterReportText(const GlyphCoverageReport& report,
                                const std::vector<char16_t>& units, bool json) {
    struct List {
        const char* szKey;
        const char* szHeading;
        std::vector<FaceGap> characters;
        bool bDrawnAs = false;
    };
    // One table drives both forms, so a list added here appears in the JSON and in the text, in
    // this order. The key serves the JSON alone and the heading the text alone; a row that omits
    // the last value gets false for bDrawnAs.
    const List lists[] = {
        {"missing", "所选字体缺少的字", CharactersAt(report.aLackingPositions, units)},
        {"equivalent_drawn", "用同一字体里的等同字形画的字",
         EquivalentCharacters(report.aEquivalents), true},
        {"fallback_drawn", "由后备字体画的字", CharactersAt(report.aFallbackPositions, units)},
        {"empty", "没有字体能画、留空的字", CharactersAt(report.aEmptyPositions, units)},
        {"render_failed", "字形绘制时出错的字", CharactersAt(report.aRenderFailedPositions, units)},
        {"clipped", "被字格裁掉墨迹的字", CharactersAt(report.fit.aClippedPositions, units)},
    };
    std::string text;
    if (json) {
        JsonWriter writer;
        writer.BeginObject();
        for (const List& list : lists) {
            writer.Key(list.szKey);
            WriteCharacterListJson(writer, list.characters, list.bDrawnAs);
        }
        writer.EndObject();
        text = writer.Text() + "\n";
    } else {
        // An empty list still gets its heading, with a count of 0, so a reader can tell that
        // nothing was found from a list that was left out.
        for (const List& list : lists) {
            text += "# " + Localize(list.szHeading) + "：" +
                    std::to_string(list.characters.size()) + "\n";
            for (const std::string& line :
                 LackingCharacterLines(list.characters, CurrentTextLanguage()))
                text += line + "\n";
        }
    }
    return text;
}

Status WriteCharacterReport(const std::string& path, const GlyphCoverageReport& report,
                            const std::vector<char16_t>& units, bool json) {
    // Kept in a local variable so that the bytes stay alive while the span refers to them. The
    // size excludes the terminating zero, so none reaches the file.
    const std::string text = CharacterReportText(report, units, json);
    return WriteWholeFile(
        path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
