#pragma once

// lib
#include "editor/DiagramLayout.h"
#include "model/Structures.h"
#include "safety/Finding.h"

// Std
#include <optional>
#include <vector>

// The findings as marks of their program's diagram: a finding that names a stretch of the cycle
// marks it on the row of each direction it names; a stretch over the end of the cycle goes on at
// its start. Marks of one direction that meet or overlap are one. By direction, then second.
[[nodiscard]] std::vector<DiagramMark> MarksOfFindings(const std::vector<Finding>& findings,
                                                       int cycle);

// The marks of the program the diagram shows. The program is verified again only when it or
// its project block has changed since the last call: a diagram is redrawn far more often (zoom,
// clicks, other windows) than the project is edited.
class ProgramMarks {
public:
    [[nodiscard]] const std::vector<DiagramMark>& Of(const ProjectBlock& block,
                                                     layout::ConstBytes program);

private:
    std::optional<ProjectBlock> m_block;
    std::vector<std::uint8_t> m_program;
    std::vector<DiagramMark> m_marks;
};
