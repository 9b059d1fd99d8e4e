#pragma once

// Qt
#include <QByteArray>

// Std
#include <optional>
#include <random>

// Faults of a real line, on purpose and reproducibly: a fraction of the answers dropped, a
// fraction with one character changed, every answer delayed.
class FaultInjector {
public:
    struct Settings {
        double drop = 0; // probability 0..1
        double corrupt = 0; // probability 0..1
        int delayMs = 0;
        unsigned seed = 1;
    };

    FaultInjector()
        : FaultInjector(Settings{})
    {
    }
    explicit FaultInjector(const Settings& settings);

    // The answer as it leaves the controller, or nullopt when it is lost.
    [[nodiscard]] std::optional<QByteArray> Apply(QByteArray answer);
    [[nodiscard]] int delayMs() const { return m_settings.delayMs; }

private:
    Settings m_settings;
    std::mt19937 m_random;
};
