// The ids of the controls the scene places itself, beside the buttons'
// (dialog_template.h) and the fitting controls' (fit_layout.h): the game
// folder's line and the three buttons at the window's top right. Apart from
// the scene so that the access keys can name them without the scene.
#pragma once

constexpr int IDC_GAME_FOLDER_LINE = 1010;
constexpr int IDC_APPLYPACK = 1016;
constexpr int IDC_EXPORTRECIPE = 1017;
constexpr int IDC_IMPORTRECIPE = 1018;
