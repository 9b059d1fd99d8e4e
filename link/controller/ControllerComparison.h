#pragma once

// lib
#include "controller/ProjectTransfer.h"
#include "model/ProjectDiff.h"

// Std
#include <memory>
#include <optional>
#include <vector>

class CommandLink;
class ProjectStore;

// "Сравнить с ДК": reads the project back from the controller into a store of its own, with
// the read-back's progress, logs and cancel, and compares it field by field with the project
// as a load would send it. The project itself, its modified flag included, is not touched.
class ControllerComparison {
public:
    ControllerComparison(CommandLink& link, TransferFeedback& feedback);
    ~ControllerComparison();

    // A press of the button: the differences (empty when the two are equal), or nothing when
    // the press cancelled a running comparison or no ring could be read (the read-back has
    // told the user why).
    std::optional<std::vector<Difference>> Compare(const ProjectStore& project);

    enum class SealVerdict {
        Same, // the seals show the rings a load of the project sends, and no further ring
        Unsure, // a seal differs or could not be read: only the whole read-back can tell
        NoAnswer, // the controller did not answer the probe (the feedback's status line says so)
        Empty, // the first ring carries no length a load stamps: the controller holds no project
    };
    // The quick check before a read-back: reads only the seal words of each ring and compares
    // them with those a load of the project stamps (transfer::SealsOfLoad). Equal seals stand
    // for equal bytes only as far as CRC-32 does: a flash damaged after the load with its seal
    // words intact passes.
    SealVerdict CompareSeals(const std::vector<transfer::RingSeals>& sent);

    [[nodiscard]] bool running() const { return m_transfer && m_transfer->downloadRunning(); }
    [[nodiscard]] bool ending() const { return m_transfer && m_transfer->ending(); }

private:
    // The read-back's own feedback, without its "Выгружено колец" box: the comparison answers.
    class Feedback;

    CommandLink& m_link;
    std::unique_ptr<Feedback> m_feedback;
    std::unique_ptr<ProjectStore> m_readBack;
    std::unique_ptr<ProjectTransfer> m_transfer;
};
