// Names of the working files that hold an entry outside the archive: the
// entry number as at least eight zero-padded digits.
#pragma once

#include <cstdint>
#include <string>

// folder + "%.8d.bin": the entry's stored bytes.
std::string EntryBinPath(const std::string& folder, std::uint32_t entry);
// folder + "%.8d.data": the unpacked buffer of an entry stored as one container.
std::string EntryDataPath(const std::string& folder, std::uint32_t entry);
// Whether `name` is one of EntryBinPath's names ("%.8d.bin").
bool IsEntryBinName(const std::string& name);
// "%.8d": the prefix every working file of the entry starts with.
std::string EntryNumberText(std::uint32_t entry);

// The folder ending in a separator (WithFinalSeparator): "" gives "./".
std::string WithTrailingSlash(std::string folder);
