#pragma once

// Qt
#include <QByteArray>

// Std
#include <optional>
#include <random>

// Faults of a real line, on purpose and reproducibly: a fraction of the answers dropped, a
// fraction with one character changed, a fraction sent twice, every answer delayed (by a random
// extra up to the jitter, which reorders them), and one command refused.
class FaultInjector {
public:
    struct Settings {
        double drop = 0; // probability 0..1
        double corrupt = 0; // probability 0..1
        int delayMs = 0;
        unsigned seed = 1;
        double duplicate = 0; // probability 0..1
        int jitterMs = 0;
        int refuseCommand = 0; // this command (counted from 1) is refused; 0: none
    };

    FaultInjector()
        : FaultInjector(Settings{})
    {
    }
    explicit FaultInjector(const Settings& settings);

    // The answer as it leaves the controller, or nullopt when it is lost.
    [[nodiscard]] std::optional<QByteArray> Apply(QByteArray answer);
    // Counts a command; true when it is the one to refuse: it is not carried out, and
    // kRefusal answers it.
    [[nodiscard]] bool Refuses();
    // How often the answer goes out: 2 when it is duplicated.
    [[nodiscard]] int Copies();
    // The delay of the next answer.
    [[nodiscard]] int NextDelayMs();

    static constexpr char kRefusal[] = "ERROR: refused";

private:
    Settings m_settings;
    std::mt19937 m_random;
    std::mt19937 m_timing; // its own stream, so that timing faults leave the others' pattern
    int m_commands = 0;
};
