#include "machine/FaultInjector.h"

FaultInjector::FaultInjector(const Settings& settings)
    : m_settings(settings),
      m_random(settings.seed),
      m_timing(settings.seed)
{
}

bool FaultInjector::Refuses()
{
    return ++m_commands == m_settings.refuseCommand;
}

int FaultInjector::Copies()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_timing) < m_settings.duplicate ? 2
                                                                                             : 1;
}

int FaultInjector::NextDelayMs()
{
    if (m_settings.jitterMs <= 0)
        return m_settings.delayMs;
    return m_settings.delayMs
           + std::uniform_int_distribution<int>(0, m_settings.jitterMs)(m_timing);
}

std::optional<QByteArray> FaultInjector::Apply(QByteArray answer)
{
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Both draws are made for every answer, so that one switch does not shift the other's pattern.
    const bool drop = chance(m_random) < m_settings.drop;
    const bool corrupt = chance(m_random) < m_settings.corrupt;
    if (drop)
        return std::nullopt;
    if (corrupt && !answer.isEmpty()) {
        std::uniform_int_distribution<qsizetype> position(0, answer.size() - 1);
        auto& c = answer[position(m_random)];
        // A printable character other than the one there, never a line ending.
        c = (c == '#') ? '*' : '#';
    }
    return answer;
}
