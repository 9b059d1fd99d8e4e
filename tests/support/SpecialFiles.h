#pragma once

// Qt
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

// Std
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Files that are not regular files, and writes that fail, for the tests of how the programs save.

// A device node that behaves as /dev/full (every write fails with "No space left on device"),
// made inside a test folder so that a program that wrongly replaced it destroys only the copy.
// Empty when the system does not let this process make device nodes.
inline QString MakeFullDevice(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? path : QString{};
}

inline bool IsCharacterDevice(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

inline bool IsFifo(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A FIFO with its reading end open, so that a writer neither blocks on opening it nor gets
// "broken pipe"; what was written is collected by Drain.
class FifoReader {
public:
    explicit FifoReader(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) == 0)
            m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    }
    ~FifoReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }

    // Reads while writing goes on: until writerDone() holds and nothing more is waiting, or
    // a few seconds have passed.
    template <typename WriterDone>
    QByteArray Drain(WriterDone writerDone)
    {
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        char buffer[65536];
        while (clock.elapsed() < 20000) {
            const bool done = writerDone();
            const auto n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                data.append(buffer, n);
                continue;
            }
            if (done)
                break;
            QThread::msleep(5);
        }
        return data;
    }

private:
    int m_fd = -1;
};

// Limits the size of files this process writes, so that a write fails part-way even for root
// ("File too large"); the previous limit returns at the end of the scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // The same limit for a child process, set between fork and exec.
    static void ApplyInChild(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited{};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }

private:
    rlimit m_saved{};
};
