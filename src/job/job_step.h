// The steps of a font job, in the order they run, with their names in the
// system's words (for progress and failure messages).
#pragma once

#include <functional>

#include "support/status.h"

enum class JobStep : int {
    kCharacterSet = 0,  // the built-in list chosen by the front end's answer
    kOpenIndex,         // the index read and checked against the packages
    kExtract,           // entry 1050 taken out
    kSplit,             // unpacked into its piece, the piece's textures listed
    kRender,            // glyphs drawn straight into the textures, the piece packed meanwhile
    kImportSheets,      // in kRender's place: ready-made sheets put into the textures, packed
    kPackTextures,      // in kRender's place: a font pack's textures put in, packed
    kBackup,            // the original entry kept, the first time only
    kRewrite,           // the archive rewritten
    kCount
};

const char* JobStepName(JobStep step);

// How many steps one job runs (kRender, kImportSheets and kPackTextures take
// one place),
// and where `step` stands among them, from 1.
constexpr int JOB_STEPS_PER_RUN = 7;
int JobStepOrdinal(JobStep step);

// Runs one step of the job: the job's own clock and naming of failures; by
// default the step's work alone.
using RunJobStep = std::function<Status(JobStep, const std::function<Status()>&)>;
