#pragma once

// lib
#include "controller/Communic.h"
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

// The link settings file as the title page tells of it.
struct ReportLink {
    QString file; // as the user or the program named it
    bool found = false; // the file exists (it may still be too short to hold the settings)
    std::optional<Communic> settings; // what it holds, when it could be read
};

// Reads the link settings file for the title page. The configurator's sheet and the command's
// read the file the same way, so that both say the same of it.
[[nodiscard]] ReportLink ReadReportLink(const QString& file);

struct ReportOptions {
    ReportPrograms programs = ReportPrograms::Used;
    QDate printedOn; // the header's date; its year is the calendar's year
    std::optional<ReportLink> link; // the link settings file, when one was looked for
    // The rings as they are stored (CRC-32 values as held), from InspectProjectFile.
    std::vector<StoredRingReport> storedRings;
};

// The rings of the store, the current ring from the current image, described as the project
// file that saving them now would write: each ring sealed with its CRC-32 values.
[[nodiscard]] std::vector<StoredRingReport> InspectStoreRings(const ProjectStore& store);

// The programs (0..31, ascending) that the plans of a ring run on some day of `year`: the year
// plan's week plans, their day plans and those plans' slots that run a program.
[[nodiscard]] std::vector<int> ProgramsRunInYear(const ProjectBlock& block, int year);

// The whole timing sheet of the project: title page, then per ring its parameters, programs
// and plans.
[[nodiscard]] ReportDocument BuildReport(const ProjectStore& store, const ReportOptions& options);
