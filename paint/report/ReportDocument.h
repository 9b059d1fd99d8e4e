#pragma once

// lib
#include "editor/DiagramLayout.h"
#include "model/Structures.h"

// Qt
#include <QColor>
#include <QString>
#include <QStringList>

// Std
#include <variant>
#include <vector>

// The printed timing sheet as a sequence of blocks: what it says, not where it lands on paper.
// The pages are cut by the painter, which knows the paper and the fonts.

struct ReportHeading {
    QString text = {};
    int level = 1; // 1: a ring, 2: a section within it
    bool newPage = false; // starts on a fresh page
};

struct ReportParagraph {
    QString text = {};
};

// A table whose columns share the page width by weight. Rows too long for one page continue
// on the next one under a repeated header row.
struct ReportTable {
    QStringList header = {};
    std::vector<QStringList> rows = {};
    std::vector<int> columnWeights = {}; // one per column; empty: equal widths
    // Cell fills by row and column; an invalid colour (or a missing entry) leaves white paper.
    std::vector<std::vector<QColor>> fills = {};
    bool compact = false; // the small font of the wide grids (templates, conflict matrix)
};

// A phase program drawn as the main window draws it, with the red bands of the safety
// verification's findings.
struct ReportDiagram {
    ProjectBlock block{};
    std::vector<std::uint8_t> program; // 3329 bytes
    std::vector<DiagramMark> marks = {};
};

// One page of a year: every day coloured by the week plan that runs it.
struct ReportCalendar {
    int year = 2000;
    // By day of the year (0-based): the week plan index 0..15, or -1 when none is named.
    std::vector<int> weekPlanOfDay;
    std::vector<int> weekOfDay; // week number 1..54 by day of the year
};

using ReportBlock =
    std::variant<ReportHeading, ReportParagraph, ReportTable, ReportDiagram, ReportCalendar>;

struct ReportDocument {
    QString description; // every page's header: description, file name, date of printing
    QString fileName;
    QString printedOn;
    // The name of the print job: the project's file name, else its description.
    QString jobName;
    std::vector<ReportBlock> blocks;
};
