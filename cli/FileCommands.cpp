// The commands that create, re-save and describe project files.

// lib
#include "cli/Command.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Std
#include <memory>

namespace {

int RunNew(const QStringList& args, QTextStream&, QTextStream& err);
int RunResave(const QStringList& args, QTextStream&, QTextStream& err);
int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kNew{"new", "OUT",
                      "write the file of a new project, as \"Новый\" then \"Сохранить проект\"",
                      &RunNew};
const CliCommand kResave{"resave", "IN OUT",
                         "open IN as \"Открыть проект\" does and save it to OUT", &RunResave};
const CliCommand kInfo{"info", "IN [--json]", "describe the rings of IN as they are stored",
                       &RunInfo};
const CommandRegistration kRegisterNew(kNew);
const CommandRegistration kRegisterResave(kResave);
const CommandRegistration kRegisterInfo(kInfo);

int RunNew(const QStringList& args, QTextStream&, QTextStream& err)
{
    if (args.size() != 1)
        return UsageError(kNew, err);
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    return SaveProjectForCli(*store, args[0], err);
}

int RunResave(const QStringList& args, QTextStream&, QTextStream& err)
{
    if (args.size() != 2)
        return UsageError(kResave, err);
    auto store = OpenProjectForCli(args[0], err);
    if (!store)
        return kExitFileError;
    return SaveProjectForCli(*store, args[1], err);
}

QJsonObject RingToJson(const StoredRingReport& ring)
{
    QJsonArray phaseCounts;
    for (const int count : ring.phaseCounts)
        phaseCounts.append(count);
    return QJsonObject{
        {QStringLiteral("directions"), ring.directions},
        {QStringLiteral("extension_blocks"), ring.extensionBlocks},
        {QStringLiteral("marker_ok"), ring.markerOk},
        {QStringLiteral("project_crc_ok"), ring.projectCrcOk},
        {QStringLiteral("programs_crc_ok"), ring.programsCrcOk},
        {QStringLiteral("phase_counts"), phaseCounts},
    };
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const bool json = args.contains(QStringLiteral("--json"));
    QStringList paths = args;
    paths.removeAll(QStringLiteral("--json"));
    if (paths.size() != 1 || paths[0].startsWith(QLatin1String("--")))
        return UsageError(kInfo, err);

    QString error;
    const auto content = ReadProjectFileContent(paths[0], &error);
    if (!content) {
        err << "configvirm-cli: " << error.replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        return kExitFileError;
    }
    const auto rings = InspectProjectFile(
        layout::ConstBytes(reinterpret_cast<const std::uint8_t*>(content->constData()),
                           static_cast<std::size_t>(content->size())));
    if (rings.empty()) {
        err << "configvirm-cli: " << paths[0] << ": the file holds no complete ring image"
            << Qt::endl;
        return kExitFileError;
    }

    if (json) {
        QJsonArray list;
        for (const auto& ring : rings)
            list.append(RingToJson(ring));
        out << QJsonDocument(QJsonObject{{QStringLiteral("rings"), list}})
                   .toJson(QJsonDocument::Compact)
            << Qt::endl;
        return kExitOk;
    }
    out << "rings: " << rings.size() << Qt::endl;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const auto& ring = rings[i];
        out << "ring " << i + 1 << ": directions " << ring.directions << ", extension blocks "
            << ring.extensionBlocks << ", marker " << YesNo(ring.markerOk) << ", project CRC "
            << (ring.projectCrcOk ? "ok" : "wrong") << ", programs CRC "
            << (ring.programsCrcOk ? "ok" : "wrong") << Qt::endl;
        out << "  phase counts:";
        for (const int count : ring.phaseCounts)
            out << ' ' << count;
        out << Qt::endl;
    }
    return kExitOk;
}

} // namespace
