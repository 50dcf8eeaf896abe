/*
 * Turns the measured faces into the rows a picker window shows, picks the row, size and weight it
 * opens at, and turns the player's selection back into a font choice. The constructor relies on
 * the order the faces arrive in, offered ones first, to place the one heading between the two
 * groups. Rows are addressed by index from then on, so the heading takes up an index of its own
 * but cannot be chosen. AddFontFile puts rows in front of the others, which shifts the earlier
 * indices: Rows() and StartRow() have to be read again after it succeeds.
 */
#include "app/model/face_picker.h"

#include <algorithm>

#include "font/typeface/face_lookup.h"
#include "font/typeface/face_names.h"
#include "font/typeface/glyph_source.h"
#include "support/texts.h"

namespace {

FacePickerRow FaceRow(const PickableFace& face, std::uint32_t listPositions) {
    FacePickerRow row;
    row.strFamily = face.strFamily;
    row.bSelectable = face.bOffered;
    row.strNote = PickableFaceNote(face, listPositions);
    return row;
}

}  // namespace

std::string FacePickerRowLine(const FacePickerRow& row) {
    std::string line = row.strFamily;
    line += "\xE3\x80\x80";  // an ideographic space
    line += Localize(FACE_PICKER_SAMPLE);
    return line;
}

// The path is appended after Localize has run on the rest, so it is shown exactly as the player
// picked it.
std::string FacePickerRowNote(const FacePickerRow& row) {
    std::string note = Localize(row.strNote);
    if (row.file) {
        note += '\n';
        note += Localize(FACE_PICKER_FILE_ROW);
        note += row.strFilePath;
    }
    return note;
}

CFacePicker::CFacePicker(const PickableFaces& faces, const FontDescription& start)
    : m_nListPositions(faces.nListPositions) {
    bool apartShown = false;
    for (const PickableFace& face : faces.faces) {
        if (!face.bOffered && !apartShown) {
            FacePickerRow heading;
            heading.bHeading = true;
            heading.strNote = FACE_PICKER_APART_HEADING;
            m_rows.push_back(heading);
            apartShown = true;
        }
        m_rows.push_back(FaceRow(face, faces.nListPositions));
    }
    // The face asked for, or the installed face its name stands for ("楷体",
    // "AR PL UKai": the game's list is traditional, so Taiwan's face).
    const std::vector<std::string> wanted = FaceNameCandidates(start.strFamily);
    // The outer loop runs over the names, so an earlier candidate wins even when a later one
    // matches a row higher up. Only selectable rows are compared, which keeps out the heading and
    // the faces set apart.
    for (const std::string& name : wanted) {
        for (std::size_t i = 0; i < m_rows.size() && !m_startRow; ++i) {
            if (m_rows[i].bSelectable &&
                FoldedFamilyName(m_rows[i].strFamily) == FoldedFamilyName(name))
                m_startRow = i;
        }
    }
    // Without a match, the first selectable row is the start; when no face is offered, m_startRow
    // stays empty.
    for (std::size_t i = 0; i < m_rows.size() && !m_startRow; ++i)
        if (m_rows[i].bSelectable) m_startRow = i;
    if (start.nSizeTenths > 0) {
        // Tenths are rounded to the nearest whole size before clamping: 125 gives 130 / 10 = 13,
        // and 40 gives 4, raised to 8. A size of zero or less leaves the default in place.
        m_nStartPoints = std::clamp((start.nSizeTenths + 5) / 10, FACE_PICKER_MIN_POINTS,
                                    FACE_PICKER_MAX_POINTS);
    }
    m_bStartBold = start.nWeight > 400;
}

Status CFacePicker::AddFontFile(const std::string& path) {
    std::vector<FaceLocation> faces;
    TK_RETURN_IF_ERROR(OutlineFacesInFile(path, faces));
    std::vector<FacePickerRow> added;
    for (const FaceLocation& location : faces) {
        PickableFace face;
        if (!MeasurePickableFace(location, m_nListPositions, face)) continue;
        // Set before FaceRow is called, because both the row's bSelectable and the wording of its
        // note depend on it.
        face.bOffered = true;
        FacePickerRow row = FaceRow(face, m_nListPositions);
        row.file = FontFileFace{location.strFile, location.nIndex};
        row.strFilePath = path;
        added.push_back(std::move(row));
    }
    // On either failure m_rows and m_startRow are still untouched, as new rows are gathered in
    // `added` first.
    if (added.empty())
        return Status::Fail(ErrorKind::kRefused, "这个字体文件里没有能用的字体：" + path);
    m_rows.insert(m_rows.begin(), added.begin(), added.end());
    m_startRow = 0;
    return Status::Success();
}

std::optional<FaceChoice> CFacePicker::Choose(std::size_t row, int points, bool bold) const {
    if (row >= m_rows.size() || !m_rows[row].bSelectable) return std::nullopt;
    FaceChoice choice;
    choice.font.strFamily = m_rows[row].strFamily;
    // Clamped here as well, so a window may pass on whatever was typed: 100 becomes 64, stored as
    // 640 tenths, and nFaceSize below is 64 again.
    choice.font.nSizeTenths =
        std::clamp(points, FACE_PICKER_MIN_POINTS, FACE_PICKER_MAX_POINTS) * 10;
    choice.font.nWeight = bold ? FACE_PICKER_BOLD_WEIGHT : 400;
    choice.file = m_rows[row].file;
    choice.nFaceSize = choice.font.nSizeTenths / 10;
    choice.bBold = bold;
    return choice;
}

std::optional<CellFont> CFacePicker::PreviewFont(std::size_t row, int points, bool bold) const {
    std::optional<FaceChoice> choice = Choose(row, points, bold);
    if (!choice) return std::nullopt;
    return PreviewFontOf(choice->font);
}
