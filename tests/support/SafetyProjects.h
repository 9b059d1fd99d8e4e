#pragma once

// Small projects for the safety verification: one sound crossing and the same crossing with
// exactly one fault planted, each with the findings it gives.

// lib
#include "model/DirectionTypes.h"
#include "model/ProjectStore.h"
#include "safety/Finding.h"
#include "support/TestProjects.h"

// Std
#include <functional>
#include <string>
#include <vector>

namespace safetyprojects {

using namespace layout;

inline ProjectBlock& Block(ProjectStore& store)
{
    return store.current().project;
}
inline Bytes Phase(ProjectStore& store, int k)
{
    return PhaseRecord(ProgramBytes(store.current().programs, 0), k);
}
inline void SetPhase(ProjectStore& store, int k, int basic, int minimum, int templateIndex)
{
    WriteU16(Phase(store, k), phase::kBasicTime, static_cast<std::uint16_t>(basic));
    WriteU16(Phase(store, k), phase::kMinTime, static_cast<std::uint16_t>(minimum));
    Phase(store, k)[phase::kTemplate] = static_cast<std::uint8_t>(templateIndex);
}
inline void SetExtra(ProjectStore& store, int k, int d, std::size_t which, int seconds)
{
    ExtraTimes(Phase(store, k), d)[which] = static_cast<std::uint8_t>(seconds);
}

// Two rings. Ring 1: approaches 1 and 2 (vehicles, groups 1 and 2) conflict with 10 s between
// them both ways, pedestrian crossing 3 (group 3) conflicts with nothing. Program 1 runs
// phase 1 (approach 1, 20 s), phase 2 (the crossing, 4 s) and phase 3 (approach 2, 20 s): the
// intergreen from approach 1 to approach 2 runs over phase 2 and is exactly 10 s (3 s yellow,
// 4 s, 3 s of the transition). Ring 2 is a new project's ring without outputs.
// Cycle of ring 1's program 1: 20 + 6 + 4 + 3 + 20 + 13 = 66 s; phase 3 starts at second 33.
inline void MakeSoundCrossing(ProjectStore& store)
{
    store.NewProject();
    auto& block = Block(store);
    block[project::kDirectionCount] = 3;
    auto crossing = DirectionRecord(block, 2);
    crossing[direction::kType] = direction_type::kPedestrian;
    crossing[direction::kRed1 + direction::kGroup] = 3;
    crossing[direction::kRed1 + direction::kColour] = kColourRed;
    crossing[direction::kGreen1 + direction::kGroup] = 3;
    crossing[direction::kGreen1 + direction::kColour] = kColourGreen;
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
        ConflictFlag(block, from, to) = 1;
        ConflictTime(block, from, to) = 10;
    }
    TemplateState(block, 2, 2) = 0;
    TemplateState(block, 1, 1) = 0;
    TemplateState(block, 1, 2) = 1; // template 2: the crossing
    TemplateState(block, 2, 1) = 1; // template 3: approach 2
    ProgramBytes(store.current().programs, 0)[program::kPhaseCount] = 3;
    SetPhase(store, 0, 20, 10, 0);
    SetPhase(store, 1, 4, 4, 1);
    SetPhase(store, 2, 20, 10, 2);
    store.setRingCount(2);
}

struct PlantedFault {
    std::string name;
    std::function<void(ProjectStore&)> plant;
    std::vector<Finding> findings; // in the verifier's order
};

// Every fault of the table, planted into the sound crossing.
inline std::vector<PlantedFault> PlantedFaults()
{
    using K = FindingKind;
    return {
        // Every program of a new project starts with template 1, so the conflict is latent in
        // the 31 programs no plan runs too.
        {"pair open together",
         [](ProjectStore& s) { TemplateState(Block(s), 0, 1) = 1; },
         {{.kind = K::ConflictingGreens,
           .ring = 0,
           .program = 0,
           .phase = 0,
           .second = 0,
           .seconds = 23,
           .firstDirection = 0,
           .secondDirection = 1,
           .actual = 23},
          {.kind = K::LatentError,
           .ring = 0,
           .program = 1,
           .actual = 31,
           .owners =
               [] {
                   std::string list = "2";
                   for (int p = 3; p <= kMaxPrograms; ++p)
                       list += ", " + std::to_string(p);
                   return list;
               }()}}},
        {"short intergreen through an extra time",
         [](ProjectStore& s) { SetExtra(s, 2, 1, phase::kGreenExtra1, 1); },
         {{.kind = K::ShortIntergreen,
           .ring = 0,
           .program = 0,
           .phase = 1,
           .second = 23,
           .seconds = 9,
           .firstDirection = 0,
           .secondDirection = 1,
           .required = 10,
           .actual = 9}}},
        {"one-sided flag",
         [](ProjectStore& s) {
             ConflictFlag(Block(s), 1, 0) = 0;
             ConflictTime(Block(s), 1, 0) = 0;
         },
         {{.kind = K::OneSidedFlag, .ring = 0, .firstDirection = 0, .secondDirection = 1}}},
        // The byte opens approach 2 in phase 3, but the wrap to phase 1 gives it no clearance:
        // approach 1 turns green as phase 1 starts (second 59, the cycle's 0).
        {"template byte 2 hiding a conflict",
         [](ProjectStore& s) { TemplateState(Block(s), 2, 1) = 2; },
         {{.kind = K::TemplateByte,
           .ring = 0,
           .firstDirection = 1,
           .templateIndex = 2,
           .actual = 2},
          {.kind = K::ShortIntergreen,
           .ring = 0,
           .program = 0,
           .phase = 0,
           .second = 56,
           .seconds = 3,
           .firstDirection = 1,
           .secondDirection = 0,
           .required = 10,
           .actual = 3}}},
        {"basic time under its minimum",
         [](ProjectStore& s) { WriteU16(Phase(s, 0), phase::kBasicTime, 5); },
         {{.kind = K::BasicUnderMinimum,
           .ring = 0,
           .program = 0,
           .phase = 0,
           .second = 0,
           .seconds = 5,
           .required = 10,
           .actual = 5}}},
        {"shared output",
         [](ProjectStore& s) {
             auto record = DirectionRecord(s.slot(1).project, 0);
             record[direction::kRed1 + direction::kGroup] = 1;
             record[direction::kRed1 + direction::kColour] = kColourRed;
         },
         {{.kind = K::SharedOutput,
           .ring = 0,
           .otherRing = 1,
           .group = 1,
           .colour = 0,
           .owners = "кольцо 1, направление 1; кольцо 2, направление 1"},
          {.kind = K::OutputTwice,
           .ring = 0,
           .firstDirection = 0,
           .secondDirection = 0,
           .otherRing = 1,
           .group = 1,
           .colour = 0,
           .owners = "кольцо 1, направление 1, красный; кольцо 2, направление 1, красный"}}},
        // The transition from phase 3 lasts 264 s: approach 1's red of 261 s before its green
        // and the crossing's red of 264 s are steps the controller cannot store.
        {"transition over 255 s",
         [](ProjectStore& s) {
             SetExtra(s, 2, 1, phase::kGreenExtra2, 250);
             SetExtra(s, 0, 0, phase::kGreenExtra1, 1);
         },
         {{.kind = K::LongTransitionStep,
           .ring = 0,
           .program = 0,
           .phase = 2,
           .second = 53,
           .seconds = 261,
           .firstDirection = 0,
           .required = 255,
           .actual = 261},
          {.kind = K::LongTransitionStep,
           .ring = 0,
           .program = 0,
           .phase = 2,
           .second = 53,
           .seconds = 264,
           .firstDirection = 2,
           .required = 255,
           .actual = 264}}},
        // A spare record of ring 2 keeps ring 1's green: adding a direction there brings it back.
        {"output assigned twice in a spare record",
         [](ProjectStore& s) {
             auto record = DirectionRecord(s.slot(1).project, 5);
             record[direction::kGreen1 + direction::kGroup] = 1;
             record[direction::kGreen1 + direction::kColour] = kColourGreen;
         },
         {{.kind = K::OutputTwice,
           .ring = 0,
           .firstDirection = 0,
           .secondDirection = 5,
           .otherRing = 1,
           .group = 1,
           .colour = kColourGreen,
           .owners = "кольцо 1, направление 1, зеленый; кольцо 2, направление 6, зеленый"}}},
        {"group beyond the controller's blocks",
         [](ProjectStore& s) {
             DirectionRecord(Block(s), 2)[direction::kYellow1 + direction::kGroup] = 9;
         },
         {{.kind = K::GroupBeyondHardware,
           .ring = 0,
           .firstDirection = 2,
           .required = 8,
           .group = 9,
           .colour = kColourYellow,
           .owners = "направление 3, желтый"}}},
        {"time without its flag",
         [](ProjectStore& s) { ConflictTime(Block(s), 0, 2) = 4; },
         {{.kind = K::TimeWithoutFlag,
           .ring = 0,
           .firstDirection = 0,
           .secondDirection = 2,
           .actual = 4}}},
        {"direction open in no phase",
         [](ProjectStore& s) { Block(s)[project::kDirectionCount] = 4; },
         {{.kind = K::DirectionNeverOpen, .ring = 0, .program = 0, .firstDirection = 3}}},
        {"green under the minimal green",
         [](ProjectStore& s) { Block(s)[project::kMinGreen] = 8; },
         {{.kind = K::ShortGreen,
           .ring = 0,
           .program = 0,
           .phase = 1,
           .second = 26,
           .seconds = 7,
           .firstDirection = 2,
           .required = 8,
           .actual = 7}}},
        {"red under the minimal red",
         [](ProjectStore& s) {
             Block(s)[project::kMinRed] = 41;
             WriteU16(Phase(s, 0), phase::kBasicTime, 21);
         },
         {{.kind = K::ShortRed,
           .ring = 0,
           .program = 0,
           .phase = 1,
           .second = 27,
           .seconds = 40,
           .firstDirection = 0,
           .required = 41,
           .actual = 40}}},
        {"phase over the maximal phase duration",
         [](ProjectStore& s) {
             WriteU16(Block(s), project::kMaxPhase, 19);
             WriteU16(Phase(s, 0), phase::kBasicTime, 19);
         },
         {{.kind = K::PhaseOverMaximum,
           .ring = 0,
           .program = 0,
           .phase = 2,
           .second = 32,
           .seconds = 20,
           .required = 19,
           .actual = 20}}},
    };
}

} // namespace safetyprojects
