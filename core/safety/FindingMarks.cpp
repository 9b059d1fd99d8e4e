/*
 * Turns findings into highlighted stretches of a program diagram, one row per direction, and
 * caches them per program. MarksOfFindings splits stretches that run over the cycle end, then
 * sorts and merges them. ProgramMarks::Of reruns CheckProgram only when the block or program bytes
 * differ from the last call.
 */
#include "safety/FindingMarks.h"

// lib
#include "editor/Takts.h"
#include "safety/ProgramChecks.h"

// Std
#include <algorithm>

std::vector<DiagramMark> MarksOfFindings(const std::vector<Finding>& findings, int cycle)
{
    std::vector<DiagramMark> pieces;
    for (const Finding& finding : findings) {
        // Findings without a stretch, and cycles that are not positive, give no mark.
        if (cycle <= 0 || finding.second < 0 || finding.seconds <= 0)
            continue;
        // With cycle 60, second 55 and seconds 10: start 55 and beforeWrap 5, then a second piece
        // of 5 s from 0. Stretches longer than the cycle are capped at one cycle.
        const int start = finding.second % cycle;
        const int seconds = std::min(finding.seconds, cycle);
        const int beforeWrap = std::min(seconds, cycle - start);
        for (const int d : {finding.firstDirection, finding.secondDirection}) {
            if (d < 0)
                continue;
            // Each named direction gets its own copy. A -1 direction is skipped.
            pieces.push_back({d, start, beforeWrap});
            if (beforeWrap < seconds)
                pieces.push_back({d, 0, seconds - beforeWrap});
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const DiagramMark& a, const DiagramMark& b) {
        return a.direction != b.direction ? a.direction < b.direction : a.second < b.second;
    });
    std::vector<DiagramMark> marks;
    for (const DiagramMark& piece : pieces) {
        auto* last = marks.empty() ? nullptr : &marks.back();
        // Pieces that touch also merge: {3,10,5} followed by {3,15,4} becomes {3,10,9}.
        if (last && last->direction == piece.direction
            && piece.second <= last->second + last->seconds)
            last->seconds = std::max(last->seconds, piece.second + piece.seconds - last->second);
        else
            marks.push_back(piece);
    }
    return marks;
}

const std::vector<DiagramMark>& ProgramMarks::Of(const ProjectBlock& block,
                                                 layout::ConstBytes program)
{
    // The cache is empty on the first call, so the program is always checked then.
    const bool unchanged =
        m_block && *m_block == block
        && std::equal(program.begin(), program.end(), m_program.begin(), m_program.end());
    if (unchanged)
        return m_marks;
    m_block = block;
    m_program.assign(program.begin(), program.end());
    std::vector<Finding> findings;
    // The marks name no ring or program: the diagram shows one program of one ring.
    CheckProgram(block, program, 0, 0, findings);
    m_marks = MarksOfFindings(findings, CycleLength(block, program));
    return m_marks;
}
