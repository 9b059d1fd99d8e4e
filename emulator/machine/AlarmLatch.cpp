/*
 * Stores the rings in alarm as text lines of a 1-based ring number and an image seal, in a file
 * beside the flash. Restore switches a listed ring back to alarm flashing only when the seal
 * matches the image that ring runs now.
 */
#include "machine/AlarmLatch.h"

// lib
#include "model/Structures.h"

// Qt
#include <QFile>
#include <QTextStream>

AlarmLatch::AlarmLatch(const QString& flashPath)
    : m_path(flashPath.isEmpty() ? QString() : flashPath + QStringLiteral(".alarms"))
{
}

void AlarmLatch::Save(ProjectRunner& runner) const
{
    if (m_path.isEmpty())
        return;
    QString lines;
    for (int ring = 0; ring < layout::kMaxRings; ++ring)
        if (const auto seal = runner.ImageSeal(ring); seal && runner.alarmed(ring))
            lines += QStringLiteral("%1 %2\n").arg(ring + 1).arg(*seal);
    if (lines.isEmpty()) {
        // With no ring in alarm the file is removed, so an old latch cannot switch a ring back
        // later.
        QFile::remove(m_path);
        return;
    }
    QFile file(m_path);
    // A latch that cannot be written is lost at the next power cycle only; the alarm itself
    // stands.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.toUtf8());
}

void AlarmLatch::Restore(ProjectRunner& runner, std::chrono::local_seconds now) const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '));
        bool ringOk = false;
        bool sealOk = false;
        // A missing field reads as empty and fails to convert, so a malformed line is skipped.
        const int ring = fields.value(0).toInt(&ringOk) - 1;
        const std::uint64_t seal = fields.value(1).toULongLong(&sealOk);
        // The optional seal is compared with the stored one, so a ring without an image never
        // matches.
        if (ringOk && sealOk && ring >= 0 && ring < layout::kMaxRings
            && runner.ImageSeal(ring) == seal)
            runner.SwitchToAlarmFlashing(ring, now);
    }
}
