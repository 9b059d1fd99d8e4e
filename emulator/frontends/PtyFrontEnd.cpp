/*
 * Serves the controller model over a pseudo-terminal. The notifier wakes ReadCommands, which
 * splits the input into lines and holds each command until the simulated wire would have delivered
 * it. TakeLine and Reply pass the command through the fault injector and the model. Send queues
 * the answer, and Flush writes it in chunks sized by the baud rate every 5 ms. m_wireFreeAtMs,
 * m_line, m_droppingLine and m_out carry state between calls.
 */
#include "frontends/PtyFrontEnd.h"

// lib
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"

// Qt
#include <QFileInfo>
#include <QSocketNotifier>

// Std
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Each byte takes 10 bits on the wire: a start bit, 8 data bits and a stop bit.
constexpr int kBitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr int kPaceStepMs = 5;

} // namespace

PtyFrontEnd::PtyFrontEnd(ControllerModel& model, FaultInjector& faults, int baud, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_faults(faults),
      m_baud(baud)
{
    // Elapsed time on this clock is what the wire timing is measured against.
    m_clock.start();
    m_outTimer.setInterval(kPaceStepMs);
    m_outTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_outTimer, &QTimer::timeout, this, &PtyFrontEnd::Flush);
}

// Removes the link and closes both sides of the pseudo-terminal. These also cover an Open that
// failed after openpty.
PtyFrontEnd::~PtyFrontEnd()
{
    if (!m_linkPath.isEmpty())
        ::unlink(QFile::encodeName(m_linkPath).constData());
    if (m_controller >= 0)
        ::close(m_controller);
    if (m_terminal >= 0)
        ::close(m_terminal);
}

bool PtyFrontEnd::Open(const QString& linkPath, QString* error)
{
    char name[256] = {};
    // Raw mode: no echo and no line editing, so bytes pass through unchanged.
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_controller, &m_terminal, name, &raw, nullptr) != 0) {
        *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::fcntl(m_controller, F_SETFL, ::fcntl(m_controller, F_GETFL) | O_NONBLOCK);
    m_terminalPath = QString::fromLocal8Bit(name);

    const QByteArray link = QFile::encodeName(linkPath);
    const QFileInfo existing(linkPath);
    // Only a symbolic link is replaced; any other file at that path makes Open fail.
    if (existing.isSymLink())
        ::unlink(link.constData());
    else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath);
        return false;
    }
    if (::symlink(name, link.constData()) != 0) {
        *error =
            QStringLiteral("%1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_linkPath = linkPath;
    // The notifier is created only after the link exists, so no commands are read before Open
    // succeeds.
    m_notifier = new QSocketNotifier(m_controller, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyFrontEnd::ReadCommands);
    return true;
}

qint64 PtyFrontEnd::WireTimeMs(qsizetype bytes) const
{
    // For example, 12 bytes at 9600 baud take 12 × 10 × 1000 / 9600 = 12 ms in integer arithmetic.
    // A baud of 0 means no pacing.
    return m_baud > 0 ? bytes * kBitsPerByte * 1000 / m_baud : 0;
}

void PtyFrontEnd::ReadCommands()
{
    char buffer[4096];
    for (;;) {
        const auto n = ::read(m_controller, buffer, sizeof buffer);
        // Zero or a negative result, including the case where nothing is left to read, ends the
        // loop.
        if (n <= 0)
            return;
        // A pseudo-terminal delivers at once; the wire would still be carrying these bytes.
        const qint64 now = m_clock.elapsed();
        // The bytes queue behind any earlier bytes still on the wire. If the wire is free at 100
        // and now is 90, 12 bytes at 9600 baud make it free at 112.
        m_wireFreeAtMs = std::max(m_wireFreeAtMs, now) + WireTimeMs(n);
        m_line.append(buffer, n);
        for (auto end = m_line.indexOf('\n'); end >= 0; end = m_line.indexOf('\n')) {
            QByteArray line = m_line.left(end);
            m_line.remove(0, end + 1);
            // The newline that ends a line already answered as too long closes that line, and its
            // tail is skipped.
            if (std::exchange(m_droppingLine, false))
                continue; // the end of a line already answered as too long
            if (line.endsWith('\r'))
                line.chop(1);
            // A complete line over the limit is answered at once and never reaches the model.
            if (line.size() > ControllerModel::kMaxCommandLength) {
                Reply(ControllerModel::kLineTooLongAnswer);
                continue;
            }
            // Every line in this chunk waits until the whole chunk has crossed the wire, because
            // m_wireFreeAtMs includes all n bytes.
            const qint64 wait = m_wireFreeAtMs - now;
            if (wait <= 0)
                TakeLine(line);
            else
                QTimer::singleShot(int(wait), Qt::PreciseTimer, this,
                                   [this, line] { TakeLine(line); });
        }
        // A sender that never ends its line must not make the emulator's memory grow: the line
        // is answered as too long at once and dropped up to its end.
        if (m_line.size() > ControllerModel::kMaxCommandLength) {
            // Keeps only the first too-long answer for a line; later overflows of the same line
            // are cleared silently.
            m_line.clear();
            if (!std::exchange(m_droppingLine, true))
                Reply(ControllerModel::kLineTooLongAnswer);
        }
    }
}

void PtyFrontEnd::TakeLine(const QByteArray& line)
{
    // A refusal takes the place of the model's answer, and the command is then not executed.
    Reply(m_faults.Refuses() ? QByteArray(FaultInjector::kRefusal) : m_model.Execute(line));
}

void PtyFrontEnd::Reply(const QByteArray& text)
{
    // The injector may drop the answer, and then nothing is sent.
    const auto answer = m_faults.Apply(text);
    if (!answer)
        return;
    const QByteArray line = *answer + "\r\n";
    // A copy count of 2 sends the line twice; any other count sends it once.
    const QByteArray copies = m_faults.Copies() == 2 ? line + line : line;
    if (const int delay = m_faults.NextDelayMs(); delay == 0)
        Send(copies);
    else
        QTimer::singleShot(delay, this, [this, copies] { Send(copies); });
}

void PtyFrontEnd::Send(const QByteArray& bytes)
{
    // Appends to the output queue and tries to write right away.
    m_out += bytes;
    Flush();
}

void PtyFrontEnd::Flush()
{
    qsizetype allowed = m_out.size();
    // With a baud rate, each 5 ms step writes at least one byte. At 9600 baud that is 9600 / 10 ×
    // 5 / 1000 = 4 bytes.
    if (m_baud > 0)
        allowed = std::max<qsizetype>(1, qsizetype(m_baud) / kBitsPerByte * kPaceStepMs / 1000);
    const auto n =
        ::write(m_controller, m_out.constData(), size_t(std::min(allowed, m_out.size())));
    // A short or failed write leaves the rest in m_out for the next timer tick.
    if (n > 0)
        m_out.remove(0, n);
    // The timer runs only while bytes are waiting.
    if (m_out.isEmpty())
        m_outTimer.stop();
    else if (!m_outTimer.isActive())
        m_outTimer.start();
}
