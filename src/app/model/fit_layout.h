// Where the window puts the fitting controls, the sample as the game will
// show it and the notes about the chosen face, in window pixels at the
// designed size; shared by every toolkit that draws the window. The controls
// sit in the dark foreground left of the sample text, the game's cells above
// the sample text, the notes under the folder line, each in a rectangle of
// its own, so that no face size can push one out of the window.
#pragma once

#include <array>

constexpr int IDC_FACESIZE = 1004;
constexpr int IDC_BASELINEOFFSET = 1005;
constexpr int IDC_PLACEMENT = 1006;
constexpr int IDC_AUTOFIT = 1007;
constexpr int IDC_BOLD = 1008;
constexpr int IDC_GREYLEVELS = 1011;
constexpr int IDC_HINTING = 1012;
constexpr int IDC_STANDIN = 1013;
constexpr int IDC_PUNCTUATION = 1014;
// The line where the player types or pastes a text of their own for the sample.
constexpr int IDC_SAMPLETEXT = 1015;
// Under the coverage note while the chosen face lacks characters: opens the list of them.
constexpr int IDC_SHOWLACKING = 1009;
constexpr const char* SHOW_LACKING_CAPTION = "查看缺少的字";
constexpr int SHOW_LACKING_WIDTH = 130;
constexpr int SHOW_LACKING_HEIGHT = 20;

// One control per row: a label at FIT_LABEL_LEFT, the control at
// FIT_CONTROL_LEFT (a check box carries its label itself and starts at
// FIT_LABEL_LEFT).
struct FitControlTemplate {
    int nId;
    const char* pszName;
    const char* pszLabel;
};
constexpr std::array<FitControlTemplate, 9> FIT_CONTROLS = {{
    {IDC_FACESIZE, "IDC_FACESIZE", "字体大小"},
    {IDC_BASELINEOFFSET, "IDC_BASELINEOFFSET", "基线下移"},
    {IDC_PLACEMENT, "IDC_PLACEMENT", "水平位置"},
    {IDC_GREYLEVELS, "IDC_GREYLEVELS", "灰度级数"},
    {IDC_HINTING, "IDC_HINTING", "微调方式"},
    {IDC_STANDIN, "IDC_STANDIN", "后备字体"},
    {IDC_BOLD, "IDC_BOLD", "粗体"},
    {IDC_PUNCTUATION, "IDC_PUNCTUATION", "标点居中（台湾的写法）"},
    {IDC_AUTOFIT, "IDC_AUTOFIT", "自动适配"},
}};
constexpr bool IsFitCheckBox(int id) {
    return id == IDC_AUTOFIT || id == IDC_BOLD || id == IDC_PUNCTUATION;
}
// A drop-down list of fixed entries.
constexpr bool IsFitDropDown(int id) {
    return id == IDC_PLACEMENT || id == IDC_GREYLEVELS || id == IDC_HINTING || id == IDC_STANDIN;
}
constexpr int FIT_LABEL_LEFT = 30;
// Room for a label of four characters with its access key ("字型大小(Z)").
constexpr int FIT_CONTROL_LEFT = 118;
constexpr int FIT_CONTROL_WIDTH = 110;
// The stand-in face's box shows a family's whole name, up to the sample's left edge.
constexpr int FIT_WIDE_CONTROL_WIDTH = 200;
constexpr int FitControlWidth(int id) {
    return id == IDC_STANDIN ? FIT_WIDE_CONTROL_WIDTH : FIT_CONTROL_WIDTH;
}
// Nine rows end at the window's bottom edge and start under the quips.
constexpr int FIT_ROW_TOP = 324;
constexpr int FIT_ROW_PITCH = 28;
constexpr int FIT_ROW_HEIGHT = 24;
// The size's and the offset's unit, after the number.
constexpr const char* FIT_PIXELS_SUFFIX = " 像素";
// The placement box's entries: the pen at the cell's left edge, centred.
constexpr const char* PLACEMENT_LEFT_CAPTION = "笔位靠左";
constexpr const char* PLACEMENT_CENTRED_CAPTION = "居中";

// The sample picture's top-left corner; it is 456 x 120 pixels for the
// sample sentence (three lines, fourteen cells at most, the room a text of
// the player's own gets too), so it ends above the folder line (STATE_LINE_TOP).
constexpr int SAMPLE_PICTURE_LEFT = 321;
constexpr int SAMPLE_PICTURE_TOP = 270;
// The player's own sample text, one line right under the sample picture,
// left of the notes' column.
constexpr int OWN_TEXT_LEFT = SAMPLE_PICTURE_LEFT;
constexpr int OWN_TEXT_TOP = 394;
constexpr int OWN_TEXT_WIDTH = 369;
constexpr int OWN_TEXT_HEIGHT = 24;
// The chosen face's name (and the face that fills its gaps) under it.
constexpr int FACE_LINE_LEFT = SAMPLE_PICTURE_LEFT;
constexpr int FACE_LINE_TOP = OWN_TEXT_TOP + OWN_TEXT_HEIGHT + 4;
constexpr int FACE_LINE_RIGHT = OWN_TEXT_LEFT + OWN_TEXT_WIDTH;
constexpr int FACE_LINE_HEIGHT = 56;
// Under the face line: what the grey levels do in the game's font (DXT1)
// and what the player's own text holds that the game's list lacks.
constexpr int SAMPLE_NOTE_TOP = FACE_LINE_TOP + FACE_LINE_HEIGHT + 2;
constexpr int SAMPLE_NOTE_BOTTOM = 572;

// The notes under the folder line, between NOTES_LEFT and NOTES_RIGHT: the
// fit report's line and the coverage note, each wrapped and shortened at its
// last line when it would pass its rectangle's bottom.
constexpr int NOTES_LEFT = 700;
constexpr int NOTES_RIGHT = 1010;
constexpr int FIT_NOTE_TOP = 446;
constexpr int FIT_NOTE_HEIGHT = 42;
constexpr int COVERAGE_NOTE_TOP = 490;
constexpr int COVERAGE_NOTE_BOTTOM = 572;
