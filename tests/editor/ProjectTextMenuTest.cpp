// "Файл" → "Экспорт в JSON..." and "Импорт из JSON...", answered through the dialogs seam.

// lib
#include "model/ProjectFile.h"
#include "model/ProjectTextFile.h"
#include "support/AppFixture.h"

// Qt
#include <QAction>
#include <QFile>

using namespace layout;

namespace {

class ProjectTextMenuTest : public AppFixture {
protected:
    void Trigger(const char* name)
    {
        // Looks the action up by its Qt object name, so each name passed in must match an action
        // of the main window exactly.
        windows->main()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    void Write(const QString& path, const QByteArray& text)
    {
        // WriteOnly truncates any file already at the path, so the importer reads exactly the
        // given bytes.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

} // namespace

TEST_F(ProjectTextMenuTest, ExportWritesWhatASaveWouldWriteAndLeavesTheProjectAlone)
{
    // One field is changed and the flag set before exporting, so the checks at the end can show
    // that export leaves both the image and the unsaved flag as they were.
    store->current().project[project::kDirectionCount] = 4;
    store->setModified(true);
    const RingImage before = store->current();
    // Queued as the answer the dialogs seam gives to the save dialog.
    dialogs.savePaths.push_back(tempPath("site.json"));

    Trigger("NExportText");

    // A successful export shows no message box.
    EXPECT_TRUE(dialogs.shown.empty());
    // Reading the text back must give the same bytes a save of the store would write.
    const auto rebuilt = ImportProjectTextFile(tempPath("site.json"), {}, nullptr);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(*rebuilt == ProjectBytesAsSaved(*store));
    EXPECT_EQ((*rebuilt)[project::kDirectionCount], 4);
    // Only what differs from a new project: the one changed field, its block's CRC computed.
    QFile text(tempPath("site.json"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Every field equal to the new project's default is left out, so direction_count is the only
    // key in the ring.
    EXPECT_EQ(text.readAll(), QByteArrayLiteral("{\n"
                                                "  \"format\": \"configvirm-project\",\n"
                                                "  \"version\": 1,\n"
                                                "  \"rings\": [\n"
                                                "    {\n"
                                                "      \"project\": {\n"
                                                "        \"direction_count\": 4\n"
                                                "      }\n"
                                                "    }\n"
                                                "  ]\n"
                                                "}\n"));
    EXPECT_TRUE(store->current() == before);
    EXPECT_TRUE(store->modified());
}

TEST_F(ProjectTextMenuTest, ImportReplacesTheProjectAndMarksItUnsaved)
{
    // A name set beforehand lets the test see the import clear it.
    store->setFileName("old.virm");
    // The second ring is an empty object, yet it still counts: the store ends up with two rings.
    Write(tempPath("in.json"), R"({"format": "configvirm-project", "version": 1, "rings": [
        {"project": {"direction_count": 3, "description": "Мира"}}, {}]})");
    dialogs.openPaths.push_back(tempPath("in.json"));

    Trigger("NImportText");

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(store->ringCount(), 2);
    EXPECT_EQ(store->current().project[project::kDirectionCount], 3);
    EXPECT_EQ(store->current().project[project::kDescription], 0xCC); // "М" in Windows-1251
    EXPECT_TRUE(store->modified());
    // The imported project has no file name, so a later save has to ask for one.
    EXPECT_TRUE(store->fileName().empty());
}

TEST_F(ProjectTextMenuTest, ImportNamesAKeptCrcThatDoesNotMatchItsBlock)
{
    // The kept crc 1234 is 0x000004D2 in hex, the number the warning quotes; ring index 1 in the
    // JSON path is "кольцо 2" in the one-based message.
    Write(tempPath("stale.json"), R"({"format": "configvirm-project", "version": 1, "rings": [
        {}, {"project": {"crc": 1234}}]})");
    dialogs.openPaths.push_back(tempPath("stale.json"));

    Trigger("NImportText");

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(dialogs.shown[0].text.contains(
        QStringLiteral("кольцо 2, блок проекта (/rings/1/project/crc): записано 0x000004D2")))
        << dialogs.shown[0].text.toStdString();
    // A stale CRC only warns: the box is a Warning, not Critical, and the rings are still
    // imported.
    EXPECT_EQ(store->ringCount(), 2); // imported all the same
}

TEST_F(ProjectTextMenuTest, BadImportShowsTheFieldAndChangesNothing)
{
    // -1 lies outside 0..255, so the import fails and the message names the field's JSON path.
    Write(tempPath("bad.json"), R"({"format": "configvirm-project", "version": 1, "rings": [
        {"project": {"direction_count": -1}}]})");
    dialogs.openPaths.push_back(tempPath("bad.json"));
    const RingImage before = store->current();

    Trigger("NImportText");

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.shown[0].text.contains(
        QStringLiteral("/rings/0/project/direction_count: значение вне диапазона 0..255")));
    EXPECT_TRUE(store->current() == before);
    // A failed import neither replaces the project nor marks it unsaved.
    EXPECT_FALSE(store->modified());
}
