#pragma once

// lib
#include "link/Communic.h"
#include "model/ProjectStore.h"
#include "report/ReportDocument.h"

// Qt
#include <QDate>

// Std
#include <optional>
#include <vector>

enum class ReportPrograms {
    Used, // the programs the ring's plans run during the calendar's year
    All, // all 32 programs
};

struct ReportOptions {
    ReportPrograms programs = ReportPrograms::Used;
    QDate printedOn; // the header's date; its year is the calendar's year
    std::optional<Communic> link; // the link settings in use, when there are any
    // The rings as they are stored (CRC-32 values as held), from InspectProjectFile.
    std::vector<StoredRingReport> storedRings;
};

// The rings of the store as they stand in memory, the current ring from the current image,
// described as a project file holding them unchanged would be.
[[nodiscard]] std::vector<StoredRingReport> InspectStoreRings(const ProjectStore& store);

// The programs (0..31, ascending) that the plans of a ring run on some day of `year`: the year
// plan's week plans, their day plans and those plans' slots that run a program.
[[nodiscard]] std::vector<int> ProgramsRunInYear(const ProjectBlock& block, int year);

// The whole timing sheet of the project: title page, then per ring its parameters, programs
// and plans.
[[nodiscard]] ReportDocument BuildReport(const ProjectStore& store, const ReportOptions& options);
