// lib
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "qt/ByteView.h"
#include "support/SpecialFiles.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// Std
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        store = std::make_unique<ProjectStore>();
        store->NewProject();
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<ProjectStore> store;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProjectFileTest, SavesByteIdenticalFilesAndClearsTheModifiedFlag)
{
    store->setModified(true);
    QString error;
    ASSERT_TRUE(SaveProjectFile(*store, path("a.virm"), &error)) << error.toStdString();
    EXPECT_FALSE(store->modified());
    EXPECT_EQ(QString::fromStdString(store->fileName()), path("a.virm"));
    ASSERT_TRUE(SaveProjectFile(*store, path("b.virm"), &error));
    const auto first = read(path("a.virm"));
    // A new project saves as exactly one ring image, and a second save of the same store gives the
    // same bytes.
    EXPECT_EQ(first.size(), static_cast<qsizetype>(kRingImageSize));
    EXPECT_EQ(first, read(path("b.virm")));
}

TEST_F(ProjectFileTest, WritesSpareDirectionsOfTheCurrentRingBlankAndOtherRingsAsTheyAre)
{
    store->setRingCount(2);
    // Ring 2 keeps old data beyond its count; it is not the current ring.
    store->slot(1).project[project::kDirectionCount] = 1;
    // Ring 2 keeps a value in its second direction record even though its count says one
    // direction.
    DirectionRecord(store->slot(1).project, 1)[direction::kRed1] = 9;
    // Ring 1 drops its second direction.
    store->current().project[project::kDirectionCount] = 1;
    store->StoreCurrentRing();
    QString error;
    ASSERT_TRUE(SaveProjectFile(*store, path("p.virm"), &error));

    const auto file = read(path("p.virm"));
    const auto bytes = BytesOf(file);
    // Offset of the second direction record inside a ring; adding kRingImageSize moves it into
    // ring 2.
    const auto record2 = project::kDirections + direction::kRecordSize;
    EXPECT_EQ(bytes[record2 + direction::kRed1], 0) << "ring 1, direction 2 blank";
    EXPECT_EQ(bytes[kRingImageSize + record2 + direction::kRed1], 9) << "ring 2 as it is";
    // The blanking is applied to the store as well, both to the working copy and to ring 1's slot.
    EXPECT_EQ(DirectionRecord(store->current().project, 1)[direction::kRed1], 0);
    EXPECT_EQ(DirectionRecord(store->slot(0).project, 1)[direction::kRed1], 0);
}

TEST_F(ProjectFileTest, AFailedSaveKeepsThePreviousFileAndTheStore)
{
    const QByteArray previous("previous project");
    write(path("keep.virm"), previous);
    store->setModified(true);
    // Marks a change a successful save would make, so a store left unchanged is detectable.
    store->current().project[project::kDirectionCount] = 1; // a save would blank direction 2
    const auto before = store->current();

    // A file size limit makes the write fail part-way even for root.
    QString error;
    bool ok = false;
    {
        // Scoped so the size limit is lifted before the file is read back.
        FileSizeLimit limit(4096);
        ok = SaveProjectFile(*store, path("keep.virm"), &error);
    }

    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(path("keep.virm")));
    // The system's reason, not the file layer's "Unknown error".
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << error.toStdString();
    // Together with the checks below, the old file, the modified flag, the empty file name and the
    // unblanked working copy must all survive the failed save.
    EXPECT_EQ(read(path("keep.virm")), previous);
    EXPECT_TRUE(store->modified());
    EXPECT_TRUE(store->fileName().empty());
    EXPECT_EQ(store->current(), before);
}

TEST_F(ProjectFileTest, AFileThatCannotBeOpenedChangesNothing)
{
    store->setFileName("old.virm");
    const auto before = store->current();
    QString error;
    // A missing file yields no ring count and leaves the store's name and contents alone.
    EXPECT_FALSE(OpenProjectFile(*store, path("missing.virm"), &error).has_value());
    EXPECT_TRUE(error.contains(path("missing.virm")));
    EXPECT_EQ(store->fileName(), "old.virm");
    EXPECT_EQ(store->current(), before);

    EXPECT_FALSE(SaveProjectFile(*store, path("no/such/dir/x.virm"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.virm")));
}

// A file without a whole ring, or one that is no regular file, replaces nothing: not the
// project, not its file name.
TEST_F(ProjectFileTest, AFileWithoutAWholeRingOrNoRegularFileIsRefusedAndChangesNothing)
{
    // A named pipe gives a path that exists but is no regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const struct {
        const char* name;
        qsizetype size; // -1: no file is written
        QString reason;
    } cases[] = {
        {"empty.virm", 0, QStringLiteral("не содержит ни одного целого кольца")},
        {"one.virm", 1, QStringLiteral("не содержит ни одного целого кольца")},
        {"almost.virm", static_cast<qsizetype>(kRingImageSize) - 1,
         QStringLiteral("не содержит ни одного целого кольца")},
        {"pipe", -1, QStringLiteral("это не обычный файл")},
    };
    store->setFileName("old.virm");
    store->current().project[project::kDescription] = 'K';
    const auto before = store->current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A size of -1 marks the pipe case, where nothing is written because the pipe already
        // exists.
        if (c.size >= 0)
            write(path(c.name), QByteArray(c.size, 'x'));
        QString error;
        // Sizes of 0, 1 and one byte short of a ring image all fail for lack of a whole ring; the
        // pipe fails as not a regular file.
        EXPECT_FALSE(OpenProjectFile(*store, path(c.name), &error).has_value());
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(error.contains(path(c.name)));
        EXPECT_EQ(store->fileName(), "old.virm");
        EXPECT_EQ(store->current(), before);
    }
}

TEST_F(ProjectFileTest, ReopensWhatWasSaved)
{
    store->setRingCount(3);
    store->slot(2).project[project::kDescription] = 'Z';
    QString error;
    ASSERT_TRUE(SaveProjectFile(*store, path("r.virm"), &error));
    auto other = std::make_unique<ProjectStore>();
    other->NewProject();
    // Opening returns the ring count it read, here 3, and the third ring's description byte comes
    // back as 'Z'.
    EXPECT_EQ(OpenProjectFile(*other, path("r.virm"), &error), std::optional<int>(3));
    EXPECT_EQ(other->ringCount(), 3);
    EXPECT_EQ(other->slot(2).project[project::kDescription], 'Z');
}
