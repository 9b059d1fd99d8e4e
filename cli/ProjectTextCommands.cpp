// The commands of the readable project text: export, import and the comparison of two files.

// lib
#include "cli/Command.h"
#include "link/ProjectTextFile.h"
#include "model/ProjectDiff.h"

// Std
#include <optional>

namespace {

int RunExport(const QStringList& args, QTextStream& out, QTextStream& err);
int RunImport(const QStringList& args, QTextStream& out, QTextStream& err);
int RunDiff(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kExport{"export", "IN [--out FILE]",
                         "write the project IN as JSON text (to standard output without --out)",
                         &RunExport};
const CliCommand kImport{"import", "JSON --out OUT [--base FILE]",
                         "build the project file OUT from JSON text over a base project (default: "
                         "a new project); exit 1 on a bad field, writing nothing",
                         &RunImport};
const CliCommand kDiff{"diff", "A B [--json]",
                       "list the fields in which two project files differ; exit 0 when none, 3 "
                       "when some",
                       &RunDiff};
const CommandRegistration kRegisterExport(kExport);
const CommandRegistration kRegisterImport(kImport);
const CommandRegistration kRegisterDiff(kDiff);

// Removes "NAME VALUE" from args. Nothing when the option is absent; false in `ok` when the
// option lacks its value or is given twice.
std::optional<QString> TakeOption(QStringList& args, const QString& name, bool& ok)
{
    const auto at = args.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= args.size() || args.count(name) > 1) {
        ok = false;
        return std::nullopt;
    }
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

bool OnlyPaths(const QStringList& args, qsizetype count)
{
    if (args.size() != count)
        return false;
    for (const auto& arg : args)
        if (arg.startsWith(QLatin1String("--")))
            return false;
    return true;
}

int FileError(const QString& message, QTextStream& err)
{
    err << "configvirm-cli: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))
        << Qt::endl;
    return kExitFileError;
}

int RunExport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    const auto outPath = TakeOption(args, QStringLiteral("--out"), ok);
    if (!ok || !OnlyPaths(args, 1))
        return UsageError(kExport, err);
    QString error;
    const auto rings = ReadWholeRings(args[0], &error);
    if (!rings)
        return FileError(error, err);
    const QByteArray text = ProjectTextOf(BytesOf(*rings));
    if (!outPath) {
        out << QString::fromUtf8(text);
        out.flush();
        return kExitOk;
    }
    return WriteFileAtomically(*outPath, text, &error) ? kExitOk : FileError(error, err);
}

int RunImport(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    const auto outPath = TakeOption(args, QStringLiteral("--out"), ok);
    const auto basePath = TakeOption(args, QStringLiteral("--base"), ok);
    if (!ok || !outPath || !OnlyPaths(args, 1))
        return UsageError(kImport, err);
    QString error;
    const auto file = ImportProjectTextFile(args[0], basePath.value_or(QString()), &error);
    if (!file)
        return FileError(error, err);
    const QByteArray bytes(reinterpret_cast<const char*>(file->data()),
                           static_cast<qsizetype>(file->size()));
    return WriteFileAtomically(*outPath, bytes, &error) ? kExitOk : FileError(error, err);
}

int RunDiff(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (!OnlyPaths(args, 2))
        return UsageError(kDiff, err);
    QString error;
    const auto a = ReadWholeRings(args[0], &error);
    if (!a)
        return FileError(error, err);
    const auto b = ReadWholeRings(args[1], &error);
    if (!b)
        return FileError(error, err);
    const auto differences = CompareProjects(BytesOf(*a), BytesOf(*b), Cp1251TextCodec());
    if (json) {
        out << QString::fromStdString(DifferencesDocument(differences).dump()) << Qt::endl;
    } else {
        for (const auto& difference : differences)
            out << QString::fromStdString(DifferenceLine(difference)) << '\n';
        out.flush();
    }
    return differences.empty() ? kExitOk : kExitCheckFailed;
}

} // namespace
