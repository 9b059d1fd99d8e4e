#include "link/LoadChecks.h"

// lib
#include "model/ProjectStore.h"
#include "params/DirectionRules.h"
#include "params/TemplateCheck.h"

const char* LoadRefusalText(const ProjectStore& store)
{
    if (TramDirectionsInvalid(store))
        return kTramDirectionsErrorText;
    if (TemplatesConflict(store.current().project))
        return kTemplatesConflictText;
    return nullptr;
}
