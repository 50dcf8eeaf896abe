// The face picker as every window shows it, without a toolkit: the faces
// ranked by the characters each lacks from the game's list, those lacking
// half or more set apart with the reason, a line of Chinese each draws of
// itself, and the faces of a font file the player picks. A toolkit shows
// the rows in a dialog of its own and hands back the row, size and bold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/model/face_picker_list.h"
#include "app/model/font_choice.h"
#include "support/status.h"

// The line each face draws of itself, and the preview's text.
constexpr const char* FACE_PICKER_SAMPLE = "永和九年，岁在癸丑，暮春之初";
constexpr const char* FACE_PICKER_TITLE = "选择字体";
constexpr const char* FACE_PICKER_HEADING = "可以画出游戏文字的字体（缺字少的在前）：";
constexpr const char* FACE_PICKER_APART_HEADING = "下列字体缺字太多，不能选用：";
// The size is the fitting's face size in pixels, the bold its bold setting:
// what the picker shows is what the game's cells get.
constexpr const char* FACE_PICKER_SIZE_LABEL = "大小（像素）：";
constexpr const char* FACE_PICKER_BOLD_LABEL = "粗体";
constexpr const char* FACE_PICKER_FILE_BUTTON = "使用字体文件…";
constexpr const char* FACE_PICKER_OK_BUTTON = "确定";
constexpr const char* FACE_PICKER_CANCEL_BUTTON = "取消";
constexpr const char* FACE_PICKER_FILE_TITLE = "选择字体文件";
constexpr const char* FACE_PICKER_FILE_FILTER = "字体文件";
constexpr const char* FACE_PICKER_FILE_ROW = "字体文件：";
constexpr int FACE_PICKER_MIN_POINTS = 8;   // MIN_FACE_SIZE
constexpr int FACE_PICKER_MAX_POINTS = 64;  // MaxFaceSize of the game's 32-pixel cell
constexpr int FACE_PICKER_BOLD_WEIGHT = 700;

// What a picker returns.
struct FaceChoice {
    FontDescription font;
    std::optional<FontFileFace> file;  // a face of a font file, not an installed one
    // The fitting's face size and bold as the picker set them; nothing keeps the fitting's.
    std::optional<int> nFaceSize;
    std::optional<bool> bBold;
};

struct FacePickerRow {
    bool bHeading = false;     // the line that sets the faces after it apart
    bool bSelectable = false;  // a face that can be chosen
    std::string strFamily;     // "" for the heading
    std::string strNote;       // what it lacks, and why a face is set apart
    std::optional<FontFileFace> file;
    std::string strFilePath;  // as the player picked it, for a file's faces
};

// A face's row as both pickers write it, in the player's script: its
// family and the line it draws of itself, then under it what it lacks (and
// the font file it comes from).
std::string FacePickerRowLine(const FacePickerRow& row);
std::string FacePickerRowNote(const FacePickerRow& row);

class CFacePicker {
  public:
    // Opens at `start`'s family (or a face it is an alias of) when offered,
    // else at the best face; at its size and weight.
    CFacePicker(const PickableFaces& faces, const FontDescription& start);

    const std::vector<FacePickerRow>& Rows() const { return m_rows; }
    std::optional<std::size_t> StartRow() const { return m_startRow; }
    int StartPoints() const { return m_nStartPoints; }
    bool StartBold() const { return m_bStartBold; }

    // The faces of a font file that need not be installed (.ttf, .otf,
    // .ttc), put at the top and offered whatever they lack: the player asked
    // for this file. Fails, in our words, when it holds no outline face.
    // StartRow() is then its first face.
    Status AddFontFile(const std::string& path);

    // The choice for `row` at `points` and bold; nothing for a row that
    // cannot be chosen.
    std::optional<FaceChoice> Choose(std::size_t row, int points, bool bold) const;
    // The font the window's sample will use for that choice.
    std::optional<CellFont> PreviewFont(std::size_t row, int points, bool bold) const;

  private:
    std::vector<FacePickerRow> m_rows;
    std::uint32_t m_nListPositions = 0;
    std::optional<std::size_t> m_startRow;
    int m_nStartPoints = DIALOG_START_POINTS;
    bool m_bStartBold = false;
};
