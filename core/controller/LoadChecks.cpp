#include "controller/LoadChecks.h"

// lib
#include "model/ProjectStore.h"
#include "params/DirectionRules.h"
#include "params/TemplateCheck.h"
#include "safety/RingChecks.h"

// Std
#include <utility>

namespace {

// A known colour by its name alone; an unknown code says that it is a colour.
std::string ColourText(std::uint8_t colour)
{
    return colour <= layout::kColourGreen ? OutputColourName(colour)
                                          : "цвет " + OutputColourName(colour);
}

// Two rings driving one output would light it by two programs at once (red and green of one
// group together): the first output that ring `second` shares with ring `first`, if any.
std::optional<std::string> SharedOutput(const ProjectStore& store, int first, int second)
{
    const auto shared =
        OutputsDrivenByBoth(store.projectBlockOfRing(first), store.projectBlockOfRing(second));
    if (shared.empty())
        return std::nullopt;
    const auto& output = shared.front();
    return "Ошибка проекта: кольца " + std::to_string(first + 1) + " и "
           + std::to_string(second + 1) + " управляют одним выходом: группа "
           + std::to_string(output.group) + ", " + ColourText(output.colour) + " (кольцо "
           + std::to_string(first + 1) + ", " + output.firstOwner + "; кольцо "
           + std::to_string(second + 1) + ", " + output.secondOwner + ")";
}

} // namespace

std::vector<std::string> FailedLoadChecks(const ProjectStore& store)
{
    std::vector<std::string> failed;
    if (TramDirectionsInvalid(store))
        failed.emplace_back(kTramDirectionsErrorText);
    // Every ring is read as the load sends it: the current one from the working copy.
    const int rings = store.ringCount();
    for (int ring = 0; ring < rings; ++ring)
        if (TemplatesConflict(store.projectBlockOfRing(ring)))
            failed.push_back(std::string(kTemplatesConflictText) + " (кольцо "
                             + std::to_string(ring + 1) + ")");
    for (int first = 0; first < rings; ++first)
        for (int second = first + 1; second < rings; ++second)
            if (auto shared = SharedOutput(store, first, second))
                failed.push_back(std::move(*shared));
    return failed;
}

std::optional<std::string> LoadRefusalText(const ProjectStore& store)
{
    auto failed = FailedLoadChecks(store);
    if (failed.empty())
        return std::nullopt;
    return std::move(failed.front());
}
