// lib
#include "model/SafeFileWriter.h"
#include "support/SpecialFiles.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Std
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

// Each test gets its own QTemporaryDir, so every entry count in the tests starts from an empty
// folder plus what that test made itself.
class SafeFileWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Returns an empty array when the file cannot be opened, so a missing holder compares unequal
    // to the content instead of stopping the test.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray{};
    }
    // ASSERT_TRUE here returns only from this helper; the calling test carries on and fails later
    // on the content checks.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Names in the test folder: a temporary file left behind would show here.
    QStringList entries() const
    {
        // AllEntries together with System lists links, dangling links, pipes and device nodes as
        // well, so none of them escapes the counts.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    // Gives the text std::strerror gives for the code, which the failure test compares against the
    // writer's reason word for word.
    static QString SystemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

    // 5000 'p' bytes plus "end" makes 5003 bytes, well above the 1024-byte FileSizeLimit in the
    // failure test, so that write must hit the limit.
    const QByteArray content = QByteArray(5000, 'p') + "end";
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SafeFileWriterTest, RegularFilesAreReplacedWholeAndLinksStayLinks)
{
    write(path("old.virm"), "previous");
    write(path("target.virm"), "previous");
    // link.virm points at an existing file, while dangling.virm points at future.virm, which does
    // not exist yet.
    QFile::link(path("target.virm"), path("link.virm"));
    QFile::link(path("future.virm"), path("dangling.virm"));
    struct Case {
        const char* written; // the path given
        const char* holder; // where the content must end up
    };
    for (const Case c : {Case{"new.virm", "new.virm"}, Case{"old.virm", "old.virm"},
                         Case{"link.virm", "target.virm"}, Case{"dangling.virm", "future.virm"}}) {
        SCOPED_TRACE(c.written);
        QString reason;
        ASSERT_TRUE(WriteFileSafely(path(c.written), content, &reason)) << reason.toStdString();
        EXPECT_EQ(read(path(c.holder)), content);
        // A link must still be a link after the write, and a plain name must not have become one;
        // written differs from holder only for the two links.
        EXPECT_EQ(QFileInfo(path(c.written)).isSymLink(), std::string_view(c.written) != c.holder);
    }
    // Six names: old, target, link, dangling, new, and future.virm made through the dangling link;
    // a temporary file left behind would make it seven.
    EXPECT_EQ(entries().size(), 6) << entries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SafeFileWriterTest, AFifoIsWrittenInPlace)
{
    FifoReader fifo(path("pipe"));
    ASSERT_TRUE(fifo.isOpen());
    QString reason;
    ASSERT_TRUE(WriteFileSafely(path("pipe"), content, &reason)) << reason.toStdString();
    EXPECT_EQ(fifo.Drain([] { return true; }), content);
    // The name must still be a FIFO after the write, not a regular file put in its place.
    EXPECT_TRUE(IsFifo(path("pipe")));
}

TEST_F(SafeFileWriterTest, FailuresGiveTheSystemsReasonAndLeaveNoPartialFile)
{
    write(path("keep.virm"), "previous");
    const QString fullDevice = MakeFullDevice(path("full"));
    struct Case {
        const char* name;
        QString target;
        int code; // the system's error; 0 when any reason will do
        bool sizeLimit;
        std::function<void()> check;
    };
    // Writing to the folder itself must fail, but the test accepts any reason the writer gives.
    const Case cases[] = {
        {"missing folder", path("no/such/dir/x.virm"), ENOENT, false, [] {}},
        {"a folder", m_dir.path(), 0, false, [] {}},
        {"file size limit", path("keep.virm"), EFBIG, true,
         [&] { EXPECT_EQ(read(path("keep.virm")), "previous"); }},
        {"full device", fullDevice, ENOSPC, false,
         [&] { EXPECT_TRUE(IsCharacterDevice(fullDevice)) << "the device was replaced"; }},
    };
    // Counted after keep.virm and the device are made, so every failing case must leave exactly
    // this many entries.
    const int before = entries().size();
    for (const auto& c : cases) {
        // An empty target means MakeFullDevice could not create the node, so that case is skipped
        // and reported instead of failing.
        if (c.target.isEmpty()) {
            std::printf("skipped \"%s\": this process may not make device nodes\n", c.name);
            continue;
        }
        SCOPED_TRACE(c.name);
        QString reason;
        bool written = false;
        {
            // The limit lives only inside these braces, so it is gone before the checks read
            // keep.virm.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(1024);
            written = WriteFileSafely(c.target, content, &reason);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(reason.isEmpty());
        // A code of 0 accepts any non-empty reason.
        if (c.code) {
            EXPECT_EQ(reason, SystemReason(c.code));
        }
        c.check();
        EXPECT_EQ(entries().size(), before) << entries().join(QLatin1Char(' ')).toStdString();
    }
}
