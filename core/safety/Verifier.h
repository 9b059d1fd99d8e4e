#pragma once

// lib
#include "model/Structures.h"
#include "safety/Finding.h"

// Std
#include <optional>
#include <set>
#include <vector>

class ProjectStore;

// One ring as the verification reads it.
struct RingToVerify {
    int ring = 0; // 0-based
    const ProjectBlock* project = nullptr;
    const ProgramsBlock* programs = nullptr;
};

struct VerifyOptions {
    bool allPrograms = false; // else the programs the day plans run
    std::optional<int> ring = {}; // 0-based; else every ring
};

// The programs (0-based) that some slot of some day plan of the ring runs.
[[nodiscard]] std::set<int> ProgramsRunByDayPlans(const ProjectBlock& block);

// Every finding of the rings: per ring the conflict matrix, the templates the checked programs
// use, then each checked program in order; after the rings, the outputs that two rings share.
[[nodiscard]] std::vector<Finding> VerifyRings(const std::vector<RingToVerify>& rings,
                                               const VerifyOptions& options = {});

// The same over the rings of a project as a load would send them (the current ring as edited).
[[nodiscard]] std::vector<Finding> VerifyProject(const ProjectStore& store,
                                                 const VerifyOptions& options = {});

[[nodiscard]] bool HasErrors(const std::vector<Finding>& findings);
