// Finding installed typefaces: by family name (localised names included), the
// faces that stand in for characters a face lacks, and the list of installed
// scalable families. Backed by fontconfig; every call may run on any thread,
// but none is needed while glyphs are drawn.
#pragma once

#include <string>
#include <vector>

#include "font/typeface/face_location.h"
#include "font/typeface/face_names.h"
#include "support/status.h"

// The installed scalable face whose family is `name` (compared as fontconfig
// does: case and blanks ignored, any of the face's localised family names),
// by the rule of face_names.h: a family's regional face for `script` and our
// alias table count, nothing else is put in its place. Among the styles of
// that family the upright regular one is taken, or with `bold` the family's
// bold style where it has one (the glyph source emboldens the regular style
// of a family without one). Fails with kNotFound ("找不到字体：<name>")
// otherwise.
Status FindFaceByName(const std::string& name, FaceLocation& out, bool bold = false,
                      ListScript script = ListScript::kTraditional);

// How the player gets a face that is not installed, in the platform's own
// terms: the packages to install, or "" where the platform has none to
// offer (Windows), and the front end says how to use a font file instead
// (MissingFaceAdvice).
const char* InstallFaceAdvice();

// Every family name (localised ones too) of the installed scalable faces.
std::vector<std::string> InstalledFamilyNames();

// Faces that can stand in for `family` where it lacks characters, in
// fontconfig's order of preference for that family, scalable faces only,
// `exclude` left out. Only faces that, by fontconfig's character sets, add
// at least one of `needed` not covered by a face before them are returned.
std::vector<FaceLocation> FallbackFaces(const std::string& family, const FaceLocation& exclude,
                                        const std::vector<char32_t>& needed);

// One face (the upright regular style) per installed scalable family, sorted
// by family name.
std::vector<FaceLocation> InstalledScalableFamilies();
