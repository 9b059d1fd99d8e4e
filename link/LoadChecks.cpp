/*
 * Runs the load checks in a fixed order, tram directions first and then template conflicts, and
 * collects the refusal text of each check that fails.
 */
#include "link/LoadChecks.h"

// lib
#include "model/ProjectStore.h"
#include "params/DirectionRules.h"
#include "params/TemplateCheck.h"

std::vector<const char*> FailedLoadChecks(const ProjectStore& store)
{
    std::vector<const char*> failed;
    // The order here decides which text a refused load shows.
    if (TramDirectionsInvalid(store))
        failed.push_back(kTramDirectionsErrorText);
    if (TemplatesConflict(store.current().project))
        failed.push_back(kTemplatesConflictText);
    return failed;
}

const char* LoadRefusalText(const ProjectStore& store)
{
    const auto failed = FailedLoadChecks(store);
    return failed.empty() ? nullptr : failed.front();
}
