#pragma once

// lib
#include "fleet/Inventory.h"
#include "model/ProjectText.h"

// Qt
#include <QString>

// Std
#include <functional>
#include <vector>

class CommandLink;

// How one controller's action ended.
enum class FleetStatus {
    Ok,
    Differs, // the controller answered, but does not hold the project of record
    Refused, // the project may not be loaded; the controller was not touched
    Failed, // the link, the controller or a file failed
};

struct FleetOutcome {
    FleetStatus status = FleetStatus::Failed;
    QString detail; // one line for the table
    Json data = Json::object(); // the action's own fields for the JSON row
};

// One controller's final result.
struct FleetResult {
    fleet::InventoryEntry entry;
    FleetOutcome outcome;
    qint64 elapsedMs = 0;
};

// What an action has to work with: the controller's row, its project of record as a path and
// the link to it, opened by the action itself.
struct FleetController {
    const fleet::InventoryEntry& entry;
    QString projectPath; // empty when the row names no project
    CommandLink& link;
};

// Runs one action on many controllers at once, each with a transport of its own on a thread of
// its own: the engines wait for each answer in a local event loop, so controllers can overlap
// only on separate threads. What shares a resource runs one after the other: rows on the same
// serial device, rows naming the same controller, and every UDP row when all of them must
// receive on one fixed local port.
class FleetRunner {
public:
    struct Options {
        int jobs = 16; // controllers at a time
        quint16 localPort = 0; // 0: a free local port for each UDP controller
        QString inventoryFolder; // relative project paths start here
    };
    using Action = std::function<FleetOutcome(FleetController&)>;
    // Told of every result as it becomes final, one at a time, on a worker thread.
    using Progress = std::function<void(const FleetResult&)>;

    explicit FleetRunner(Options options)
        : m_options(std::move(options))
    {
    }

    // The results in the order of entries.
    [[nodiscard]] std::vector<FleetResult> Run(const std::vector<fleet::InventoryEntry>& entries,
                                               const Action& action,
                                               const Progress& progress = {}) const;

private:
    [[nodiscard]] FleetResult RunOne(const fleet::InventoryEntry& entry,
                                     const Action& action) const;
    // Groups of entries (by index) that must run one after the other, in the inventory's order.
    [[nodiscard]] std::vector<std::vector<std::size_t>>
    Lanes(const std::vector<fleet::InventoryEntry>& entries) const;

    Options m_options;
};

// "ok", "differs", "refused", "failed": the result column and the JSON "result".
[[nodiscard]] QString StatusWord(FleetStatus status);
