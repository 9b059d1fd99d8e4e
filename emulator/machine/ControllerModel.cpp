/*
 * Answers the controller's command protocol and keeps its run moving by the emulated clock.
 * Execute logs the line, calls FollowClock, then dispatches by the first word to the flash, query,
 * service and journal handlers. FollowClock walks each second that is due through the conflict
 * monitor, the alarm latch file and the event recorder, in that order. Outputs caches one second's
 * lamp outputs under a Watched key that also drives when the monitor checks again. The journal is
 * a capped deque that "event get" reads through a cursor.
 */
#include "machine/ControllerModel.h"

// lib
#include "controller/AnswerText.h"
#include "machine/AlarmLatch.h"
#include "machine/ClockReplay.h"
#include "qt/ByteView.h"
#include "qt/ClockText.h"
#include "qt/Cp1251.h"

// Std
#include <optional>

namespace {

using Region = EmulatorFlash::Region;

// Built with the marker's explicit size, so it does not depend on a terminating null.
const QByteArray kSuccess(kSuccessMarker.data(), static_cast<qsizetype>(kSuccessMarker.size()));
// The oldest records give way beyond this, so that a long run cannot fill the memory.
constexpr std::size_t kJournalCapacity = 100000;

// Error answers carry no success marker, so the configurator can tell them apart by the prefix.
QByteArray Error(const char* reason)
{
    return QByteArrayLiteral("ERROR: ") + reason;
}

// The "0x" prefix is optional and at most 8 hex digits are taken; "0x" alone leaves nothing and
// fails. For example, "0x1F0" gives 496.
std::optional<qsizetype> ParseHexAddress(QByteArray text)
{
    if (text.startsWith("0x") || text.startsWith("0X"))
        text.remove(0, 2);
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    bool ok = false;
    const auto value = text.toLongLong(&ok, 16);
    return ok ? std::optional<qsizetype>(value) : std::nullopt;
}

// Both bounds are inclusive; empty or non-numeric text fails toInt.
std::optional<int> ParseDecimal(const QByteArray& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// An absolute range of the older command set: the block of ring 1 that holds all of it and the
// offset there. A range that starts in a block and runs past its end would reach ring 2's area.
std::optional<std::pair<Region, qsizetype>> OlderAddress(qsizetype address, qsizetype count)
{
    using namespace layout;
    // The whole range must lie within one block; a count of 0 at the block's very end still
    // passes.
    const auto inside = [&](std::uint32_t base, std::size_t size) {
        return address >= qsizetype(base) && address + count <= qsizetype(base + size);
    };
    if (inside(flash::kOlderProjectAddress, kProjectBlockSize))
        return std::pair{Region::Project, address - qsizetype(flash::kOlderProjectAddress)};
    if (inside(flash::kOlderProgramsAddress, kProgramsBlockSize))
        return std::pair{Region::Programs, address - qsizetype(flash::kOlderProgramsAddress)};
    return std::nullopt;
}

// Where a flash command's range lands: in the given region as it is, or for the older command
// set wherever its absolute address falls.
std::optional<std::pair<Region, qsizetype>> FlashTarget(qsizetype address, qsizetype count,
                                                        bool older, Region region)
{
    // The ring-aware set passes its address through unchanged and leaves bounds to EmulatorFlash's
    // Read and Write.
    return older ? OlderAddress(address, count) : std::optional{std::pair{region, address}};
}

// Record i is stamped 97·i seconds after the start and takes event i mod 5: record 6 is 582 s
// later with the second event.
std::deque<QByteArray> MakeJournal(int records)
{
    static const char* const kEvents[] = {
        "Включение питания",     "Изменение ВХОДОВ: вход 3",
        "Изменение ФАЗ: фаза 2", "Авария: перегорание красной лампы, группа 4",
        "Выключение питания",
    };
    std::deque<QByteArray> journal;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    for (int i = 0; i < records; ++i) {
        const QString text =
            start.addSecs(97LL * i).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss "))
            + QString::fromUtf8(kEvents[i % std::size(kEvents)]);
        journal.push_back(ToCp1251(text));
    }
    return journal;
}

// What a ring does by its plans or its conflict monitor, in the words of "get state".
QByteArray RunState(const RingActivity& activity)
{
    using Work = RingActivity::Work;
    // Program and phase are sent counted from 1; only flashing can carry LEVEL=ALARM, when the
    // monitor caused it.
    switch (activity.work) {
    case Work::Program:
        return " WORK=PROGRAM PROGRAM=" + QByteArray::number(activity.program + 1)
               + " PROG_FAZA=" + QByteArray::number(activity.moment.phase + 1) + " LEVEL=PLAN";
    case Work::YellowFlashing:
        return QByteArray(" WORK=SPEC_PROG SPEC_PROG=FLASH LEVEL=")
               + (activity.alarm ? "ALARM" : "PLAN");
    case Work::SignalsOff:
        return " WORK=SPEC_PROG SPEC_PROG=OFF LEVEL=PLAN";
    case Work::AllRed:
        return " WORK=SPEC_PROG SPEC_PROG=KK LEVEL=PLAN";
    case Work::None:
        break;
    }
    return " WORK=NONE"; // no project, or no plan names what to run
}

} // namespace

ControllerModel::ControllerModel(const Settings& settings)
    : m_settings(settings),
      m_journal(MakeJournal(settings.journalRecords))
{
}

// Catches up on the seconds before the restore first, so they are checked with the alarms that
// held then; this is skipped on the very first power-on.
void ControllerModel::PowerOn()
{
    // What happened up to the power-on happened with the alarms of that run. A monitor's
    // alarm is latched: it outlives the power cycle until a project is loaded.
    if (m_followed)
        FollowClock();
    AlarmLatch(flash().filePath()).Restore(m_run->runner, m_clock.LocalNow());
    // Takes the restored state as the saved baseline, so the next FollowClock does not write the
    // latch back at once.
    m_latchedAlarms = m_run->runner.alarmChanges();
    AddToJournal(m_run->recorder.PowerOn(m_clock.LocalNow()));
    FollowClock();
}

void ControllerModel::FollowClock()
{
    const auto now = m_clock.LocalNow();
    // Test mode and the service modes drive the outputs as they stand now, whatever second is
    // checked: they have no past of their own.
    const bool plansDrive = !m_testMode && m_light == Light::None;
    for (const auto when : SecondsToFollow(m_followed, now)) {
        // The monitor comes first: the journal then sees a ring it stopped as flashing.
        if (m_watched != WatchedAt(when)) {
            AddToJournal(m_run->monitor.Check(when, Outputs(when), plansDrive));
            // Read again after Check, because an alarm it raises changes alarmChanges; storing the
            // earlier key would force a needless second check.
            m_watched = WatchedAt(when);
        }
        // The latch file is rewritten only when the runner's alarm count has moved since the last
        // save or restore.
        if (m_latchedAlarms != m_run->runner.alarmChanges()) {
            AlarmLatch(flash().filePath()).Save(m_run->runner);
            m_latchedAlarms = m_run->runner.alarmChanges();
        }
        AddToJournal(m_run->recorder.Advance(when));
    }
    // Saved even when nothing was visited, so the next call starts from this moment.
    m_followed = now;
}

void ControllerModel::AddToJournal(const std::vector<QString>& records)
{
    for (const QString& record : records) {
        // At capacity with the cursor at 5, the front record is dropped and the cursor becomes 4,
        // still on the same record.
        if (m_journal.size() >= kJournalCapacity) {
            m_journal.pop_front();
            // The reading goes on with the record it would have read next.
            if (m_journalCursor > 0)
                --m_journalCursor;
        }
        m_journal.push_back(ToCp1251(record));
    }
}

void ControllerModel::SetJournal(std::deque<QByteArray> records)
{
    m_journal = std::move(records);
    // The reading starts over at the first of the new records.
    m_journalCursor = 0;
}

// On failure the earlier log, if any, stays attached, and `error` must point somewhere.
bool ControllerModel::AttachLog(const QString& path, QString* error)
{
    auto log = std::make_unique<QFile>(path);
    if (!log->open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("%1: %2").arg(path, log->errorString());
        return false;
    }
    m_log = std::move(log);
    return true;
}

int ControllerModel::groupCount() const
{
    // Only ring 1's project block decides the group count for the whole controller.
    const auto ring1 = m_run->flash.ProjectBlockOfRing(0);
    // An erased or foreign flash has no layout marker: the base block alone.
    if (!HasLayoutMarker(ring1))
        return layout::OutputGroupCount(0);
    return layout::OutputGroupCount(ring1[layout::project::kExtensionBlocks]);
}

QByteArray ControllerModel::Execute(const QByteArray& command)
{
    // Logged before anything is parsed, so bad and unknown lines are kept too.
    if (m_log) {
        m_log->write(command + '\n');
        m_log->flush();
    }
    FollowClock();
    // split always yields at least one word, so words[0] exists; an empty line falls through to
    // "unknown command".
    const auto words = command.simplified().split(' ');
    const QByteArray& name = words[0];
    const bool older = m_settings.protocol == Protocol::Older;
    if (name == "test")
        return words.size() == 2 && words[1] == "1" ? kSuccess : Error("bad arguments");
    if (name == "get")
        return Get(words);
    if (name == "set")
        return Set(words);
    if (name == "channel")
        return Channel(words);
    if (name == "light")
        return LightMode(words);
    if (name == "event")
        return Event(words);
    if (name == "flash_reset") {
        if (words.size() != 2 || words[1] != "255")
            return Error("bad arguments");
        m_run->flash.Erase();
        return kSuccess;
    }
    if (name == "help")
        return kSuccess
               + "test 1 | get ver | get state N | get lines | get lineADC | get linePWM | get "
                 "info | "
                 "get ds1390_time | set ds1390_time DD.MM.YYYY-HH:MM:SS | set test on|off | "
                 "channel G r|y|g "
                 "on|off | "
                 "light YF|OS|undo | event init|used|get [N]|erase | flash_reset 255 | "
               + (older ? "pflashwr A N HEX | flashrd A N"
                        : "proj_flashwr|progs_flashwr A N HEX | proj_flashrd|progs_flashrd A N");
    // Each protocol accepts only its own flash commands; the other set's names answer "unknown
    // command".
    if (!older && name == "proj_flashwr")
        return FlashWrite(words, false, Region::Project);
    if (!older && name == "progs_flashwr")
        return FlashWrite(words, false, Region::Programs);
    if (!older && name == "proj_flashrd")
        return FlashRead(words, false, Region::Project);
    if (!older && name == "progs_flashrd")
        return FlashRead(words, false, Region::Programs);
    if (older && name == "pflashwr")
        return FlashWrite(words, true, Region::Project);
    if (older && name == "flashrd")
        return FlashRead(words, true, Region::Project);
    return Error("unknown command");
}

// --- Flash ---------------------------------------------------------------------------------

QByteArray ControllerModel::FlashWrite(const QList<QByteArray>& words, bool older, Region region)
{
    // Address and count are parsed before the data, so a bad count reports "bad arguments" rather
    // than a length error.
    if (words.size() < 3 || words.size() > 4)
        return Error("bad arguments");
    const auto address = ParseHexAddress(words[1]);
    const auto count = ParseDecimal(words[2], 0, kMaxPacketBytes);
    if (!address || !count)
        return Error("bad arguments");
    const QByteArray hex = words.size() == 4 ? words[3] : QByteArray{};
    // A count of 0 succeeds before any data or address check.
    if (*count == 0)
        return kSuccess; // a probe: nothing to write
    // Two hex digits per byte: a count of 4 needs exactly 8 characters.
    if (hex.size() != 2 * *count)
        return Error("bad data length");
    QByteArray bytes(*count, '\0');
    if (FromHexText(AsStringView(hex), {reinterpret_cast<std::uint8_t*>(bytes.data()),
                                        static_cast<std::size_t>(*count)})
        != static_cast<std::size_t>(*count))
        return Error("bad hex data");
    // The address is mapped only after the data is known to be good; a range the flash refuses
    // also answers "bad address".
    const auto target = FlashTarget(*address, *count, older, region);
    if (!target)
        return Error("bad address");
    return m_run->flash.Write(target->first, target->second, bytes) ? kSuccess
                                                                    : Error("bad address");
}

QByteArray ControllerModel::FlashRead(const QList<QByteArray>& words, bool older, Region region)
{
    if (words.size() != 3)
        return Error("bad arguments");
    const auto address = ParseHexAddress(words[1]);
    const auto count = ParseDecimal(words[2], 0, kMaxPacketBytes);
    if (!address || !count)
        return Error("bad arguments");
    const auto target = FlashTarget(*address, *count, older, region);
    if (!target)
        return Error("bad address");
    // Read gives nothing for a range outside the region, answered like an unmapped address.
    const auto bytes = m_run->flash.Read(target->first, target->second, *count);
    if (!bytes)
        return Error("bad address");
    return kSuccess + QByteArray::fromStdString(ToHexText(BytesOf(*bytes)));
}

// --- Queries -------------------------------------------------------------------------------

QByteArray ControllerModel::Get(const QList<QByteArray>& words)
{
    // value() gives an empty word when the argument is missing, so short lines reach the final
    // error.
    const QByteArray what = words.value(1);
    if (words.size() == 2 && what == "ver")
        return m_settings.rings == 4 ? kSuccess + "1.1.0" : Error("unknown command");
    if (words.size() == 3 && what == "state") {
        const auto ring = ParseDecimal(words[2], 1, layout::kMaxRings);
        return ring ? State(*ring) : Error("bad ring");
    }
    if (words.size() == 2 && what == "lines")
        return Lines();
    // Which colour each measurement reads is set by Measurement's rule: red for current, green for
    // voltage.
    if (words.size() == 2 && what == "lineADC")
        return Measurement(kRed);
    if (words.size() == 2 && what == "linePWM")
        return Measurement(kGreen);
    if (words.size() == 2 && what == "ds1390_time")
        return kSuccess + ClockText(m_clock.Now());
    if (words.size() == 2 && what == "info")
        return kSuccess + "dk-emulator 1.1.0 rings=" + QByteArray::number(m_settings.rings)
               + " protocol=" + (m_settings.protocol == Protocol::Older ? "older" : "ring-aware")
               + " groups=" + QByteArray::number(groupCount());
    return Error("unknown command");
}

QByteArray ControllerModel::Set(const QList<QByteArray>& words)
{
    if (words.size() == 3 && words[1] == "test" && (words[2] == "on" || words[2] == "off")) {
        // Each switch bumps m_serviceChanges, which forces new outputs and a new monitor check.
        // Entering or leaving test mode starts with every test output dark.
        m_testMode = words[2] == "on";
        ++m_serviceChanges;
        m_testOutputs = {};
        return kSuccess;
    }
    if (words.size() == 3 && words[1] == "ds1390_time") {
        const auto time = ParseClockText(QString::fromLatin1(words[2]));
        // Text that does not parse and a time the clock refuses give the same answer.
        if (!time || !m_clock.Set(*time))
            return Error("bad time");
        return kSuccess;
    }
    return Error("unknown command");
}

QByteArray ControllerModel::Channel(const QList<QByteArray>& words)
{
    if (words.size() != 4)
        return Error("bad arguments");
    // The group range follows the flash's extension blocks, so a project load can change which
    // groups are valid.
    const auto group = ParseDecimal(words[1], 1, groupCount());
    const int colour = words[2] == "r"   ? kRed
                       : words[2] == "y" ? kYellow
                       : words[2] == "g" ? kGreen
                                         : -1;
    if (!group || colour < 0 || (words[3] != "on" && words[3] != "off"))
        return Error("bad arguments");
    // Arguments are checked first, so a bad line outside test mode still reports "bad arguments".
    if (!m_testMode)
        return Error("not in test mode");
    m_testOutputs[*group - 1][colour] = words[3] == "on";
    ++m_serviceChanges;
    return kSuccess;
}

QByteArray ControllerModel::LightMode(const QList<QByteArray>& words)
{
    const QByteArray mode = words.value(1);
    if (words.size() != 2 || (mode != "YF" && mode != "OS" && mode != "undo"))
        return Error("bad arguments");
    // "undo" returns to Light::None, where the running project drives the outputs again.
    m_light = mode == "YF" ? Light::Flashing : mode == "OS" ? Light::Off : Light::None;
    ++m_serviceChanges;
    return kSuccess;
}

QByteArray ControllerModel::Event(const QList<QByteArray>& words)
{
    static const QByteArray kNoEvents = QByteArrayLiteral("+++NO events");
    const QByteArray what = words.value(1);
    if (words.size() == 2 && what == "init") {
        m_journalCursor = 0;
        return kSuccess;
    }
    if (words.size() == 2 && what == "used")
        return kSuccess + QByteArray::number(qsizetype(m_journal.size()));
    if (words.size() == 2 && what == "get")
        return kSuccess
               + (m_journalCursor < m_journal.size() ? m_journal[m_journalCursor++] : kNoEvents);
    if (words.size() == 3 && what == "get") {
        bool ok = false;
        const auto position = words[2].toLongLong(&ok);
        if (!ok)
            return Error("bad position");
        // Positions count from 1; 0 or beyond the size gives the no-events text, not an error.
        const bool present = position >= 1 && position <= qint64(m_journal.size());
        return kSuccess + (present ? m_journal[std::size_t(position - 1)] : kNoEvents);
    }
    if (words.size() == 2 && what == "erase") {
        m_journal.clear();
        m_journalCursor = 0;
        return kSuccess;
    }
    return Error("unknown command");
}

// --- Outputs -------------------------------------------------------------------------------

void ControllerModel::BreakLamp(int group, int colour)
{
    // at() throws for a group outside 1..kMaxOutputGroups or a colour outside 0..2.
    m_brokenLamps.at(std::size_t(group - 1)).at(std::size_t(colour)) = true;
}

ControllerModel::Watched ControllerModel::WatchedAt(std::chrono::local_seconds when) const
{
    return {when, m_run->runner.flashGeneration(), m_serviceChanges, m_run->runner.alarmChanges()};
}

LampOutputs ControllerModel::Outputs(std::chrono::local_seconds when)
{
    const Watched watched = WatchedAt(when);
    // The cached outputs are reused only if the second and every change counter match.
    if (m_outputs && m_outputs->first == watched)
        return m_outputs->second;
    LampOutputs outputs{};
    // Light::Off leaves every output dark.
    if (m_testMode)
        outputs = m_testOutputs;
    else if (m_light == Light::Flashing)
        for (auto& group : outputs)
            group[kYellow] = true;
    else if (m_light == Light::None)
        outputs = m_run->runner.OutputsAt(when);
    // The monitor's alarms are laid over whatever source decided the outputs.
    m_run->runner.ShowAlarms(when, outputs);
    m_outputs.emplace(watched, outputs);
    return outputs;
}

QByteArray ControllerModel::State(int ring)
{
    QByteArray state = " RING=" + QByteArray::number(ring);
    const RingActivity& activity = m_run->runner.ActivityAt(ring - 1, m_clock.LocalNow());
    // A ring in alarm reports its own state even in test or service mode.
    if (activity.alarm)
        state += RunState(activity);
    else if (m_testMode)
        state += " WORK=SPEC_PROG SPEC_PROG=KK LEVEL=SERVICE";
    else if (m_light != Light::None)
        state += QByteArray(" WORK=SPEC_PROG SPEC_PROG=")
                 + (m_light == Light::Flashing ? "FLASH" : "OFF") + " LEVEL=SERVICE";
    else
        state += RunState(activity);
    // A trailing space keeps the serial link's carriage return out of the last value.
    return kSuccess + state + ' ';
}

QByteArray ControllerModel::Lines()
{
    // Indexed by Colour, so the key order must stay red, yellow, green.
    const char* const keys[] = {" RED_CHANNEL=", " YEL_CHANNEL=", " GREEN_CHANNEL="};
    const int groups = groupCount();
    const LampOutputs outputs = Outputs(m_clock.LocalNow());
    QByteArray lines = kSuccess;
    // Each key is at most 16 characters, so this reserves enough for all three fields and the
    // trailing space.
    lines.reserve(lines.size() + 3 * (16 + groups) + 1);
    for (int colour = kRed; colour <= kGreen; ++colour) {
        lines += keys[colour];
        const qsizetype at = lines.size();
        // Writes one digit per group in place: 8 groups with only group 1 lit give "10000000".
        lines.resize(at + groups);
        char* const channel = lines.data() + at;
        for (int g = 0; g < groups; ++g)
            channel[g] = outputs[std::size_t(g)][colour] ? '1' : '0';
    }
    return lines + ' ';
}

QByteArray ControllerModel::Measurement(Colour colour)
{
    // One field per group: current in the red lamp, voltage on the green one; 0 when absent.
    QByteArray fields;
    const int groups = groupCount();
    const LampOutputs outputs = Outputs(m_clock.LocalNow());
    // A field is 1 only when the output is lit and its lamp has not been broken by BreakLamp.
    for (int g = 0; g < groups; ++g)
        fields +=
            outputs[std::size_t(g)][colour] && !m_brokenLamps[std::size_t(g)][colour] ? " 1" : " 0";
    return kSuccess + fields + ' ';
}
