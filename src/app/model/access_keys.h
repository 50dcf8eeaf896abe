// The key each of the window's controls answers to with Alt, shown in its
// caption as Chinese dialogs show it: 「選擇字型(&F)」, the letter
// underlined, before a closing colon or ellipsis. One table for every
// toolkit, so that both windows answer the same keys.
#pragma once

#include <string>

// `caption` (already in the player's script) with "(&K)": for a toolkit
// that underlines the letter after "&" and answers Alt with it.
std::string WithAccessKey(const std::string& caption, char key);
// As a text the scene draws itself: "(K)", the key shown without the "&".
std::string WithShownKey(const std::string& caption, char key);

// The main window's key for a control (a button, a fitting control, the
// sample's line, the lacking list's button, the folder line); 0 for none.
char AccessKeyOf(int controlId);
// The control that answers Alt + `key` (either case); 0 for none.
int ControlForAccessKey(char key);
