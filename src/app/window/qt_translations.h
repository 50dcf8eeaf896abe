// Qt's own texts (the buttons of its standard boxes, its command-line help)
// in the same script as ours.
#pragma once

#include <QTranslator>

#include "support/texts.h"

// Loads Qt's translation for `language` (traditional or simplified Chinese)
// and installs it in the running application, which owns it. Looks beside
// the program first (a Windows build carries its own), then in Qt's
// translations folder. Returns the translator (deleting it uninstalls it), or
// nullptr when no translation was found: Qt's texts then stay in English.
QTranslator* InstallQtTranslations(TextLanguage language);
