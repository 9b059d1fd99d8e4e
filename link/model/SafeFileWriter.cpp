#include "model/SafeFileWriter.h"

// Qt
#include <QFileInfo>
#include <QSaveFile>

// Std
#include <optional>

namespace {

// As the system allows: a longer chain of links is a loop, and opening it reports one.
constexpr int kMaxLinkDepth = 40;

// The descriptor number of a path that names one of the process's open descriptors
// ("/proc/self/fd/1", "/dev/fd/1"; /dev/stdout is a link to the first).
std::optional<int> OpenDescriptor(const QString& absolutePath)
{
    for (const auto prefix : {QLatin1String("/proc/self/fd/"), QLatin1String("/dev/fd/")}) {
        if (!absolutePath.startsWith(prefix))
            continue;
        bool ok = false;
        const int fd = absolutePath.mid(prefix.size()).toInt(&ok);
        if (ok && fd >= 0)
            return fd;
    }
    return std::nullopt;
}

// Where a write must land: the end of the chain of symbolic links, which need not exist yet,
// or the descriptor the chain passes through.
struct WriteTarget {
    QString path;
    std::optional<int> descriptor;
};

WriteTarget ResolveTarget(const QString& path)
{
    WriteTarget target{QFileInfo(path).absoluteFilePath(), std::nullopt};
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        target.descriptor = OpenDescriptor(target.path);
        const QFileInfo info(target.path);
        if (target.descriptor || !info.isSymLink())
            break;
        target.path = info.symLinkTarget();
    }
    return target;
}

bool WriteAll(QFileDevice& file, QByteArrayView content, QString* reason)
{
    // Unbuffered, each write reaches the system at once and a refusal carries its reason; a
    // partial write is followed by another that either goes on or reports why it cannot.
    for (qsizetype done = 0; done < content.size();) {
        const qint64 written = file.write(content.data() + done, content.size() - done);
        if (written <= 0) {
            *reason = file.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteInPlace(const WriteTarget& target, QByteArrayView content, QString* reason)
{
    QFile file(target.path);
    const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    const bool opened = target.descriptor
                            ? file.open(*target.descriptor, mode, QFileDevice::DontCloseHandle)
                            : file.open(mode);
    if (!opened) {
        *reason = file.errorString();
        return false;
    }
    return WriteAll(file, content, reason);
}

bool ReplaceAtomically(const QString& path, QByteArrayView content, QString* reason)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                         && WriteAll(file, content, reason) && file.commit();
    if (!written && reason->isEmpty())
        *reason = file.errorString();
    // An uncommitted file is discarded with its temporary file when it goes out of scope.
    return written;
}

} // namespace

bool WriteFileSafely(const QString& path, QByteArrayView content, QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    reason->clear();
    const WriteTarget target = ResolveTarget(path);
    const QFileInfo info(target.path);
    if (target.descriptor || (info.exists() && !info.isFile() && !info.isDir()))
        return WriteInPlace(target, content, reason);
    return ReplaceAtomically(target.path, content, reason);
}
