// What the tool keeps in a game folder, by name: the marker file that keeps
// the working folders, the working folders themselves, and the backup folder
// with its files. Every unit of the job that looks at one of them takes its
// name from here.
#pragma once

constexpr const char* MARKER_FILE_NAME = "vorlan.txt";
constexpr const char* TEMP_FONT_FOLDER = "TEMPFONT/";
constexpr const char* PLUGIN_FOLDER = "FontPlugins/";
constexpr const char* BACKUP_FOLDER = "TypekilnBackup/";
// The recipe of the last successful save, in the game folder (recipe_file.h):
// kept by a restore, so that the font can be made again after it.
constexpr const char* RECIPE_FILE = "TypekilnBackup/recipe.json";

// In BACKUP_FOLDER: the font entry's original stored bytes and index record.
constexpr const char* BACKUP_ENTRY_FILE = "00001050.bin";
constexpr const char* BACKUP_RECORD_FILE = "00001050.record";
// Beside them, the record for a byte-exact restore (restore_record.h).
constexpr const char* RESTORE_RECORD_FILE = "archive.restore";
// The record of the state a rewrite is about to commit: written before the
// commit, renamed over RESTORE_RECORD_FILE once the commit is whole, and
// settled by the next start after a stop in between.
constexpr const char* PENDING_RECORD_SUFFIX = ".new";
