// "Сравнить с ДК" against the emulator: the project read back into a store of its own and
// compared field by field, the project in the window untouched.

// lib
#include "controller/DifferencesWindow.h"
#include "controller/Unit10.h"
#include "frontends/UdpFrontEnd.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "support/AppFixture.h"

// Qt
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace layout;

namespace {

// Runs the application's transport over UDP against an emulated controller in the same process,
// then opens the controller window. Upload loads the window's project into the emulator, and the
// tests then press "ButtonCompare".
class CompareWithControllerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        transport->StartUdp();
        udp = std::make_unique<UdpFrontEnd>(model, faults, transport->receivePort());
        QString error;
        // Port 0 lets the system pick a free port. The transport's destination is set only after
        // Bind, because localPort is known only from then on.
        ASSERT_TRUE(udp->Bind(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        transport->setActiveLinkUdp(true);
        ASSERT_TRUE(
            transport->SetUdpDestination(QStringLiteral("127.000.000.001"), udp->localPort()));
        form()->OpenWindow();
    }

    TForm10* form() { return windows->controller(); }

    // Loads the project into the emulator as the user would.
    void Upload()
    {
        click(form(), "Button3");
        ASSERT_FALSE(dialogs.shown.empty());
        ASSERT_EQ(dialogs.shown.back().text, QStringLiteral("Проект успешно загружен!"));
        // Clearing the list here means each test counts only the dialogs of its own comparison.
        dialogs.shown.clear();
    }

    QStringList Row(int row)
    {
        // Collects the text of every column of one row of the differences table.
        auto* table = find<QTableWidget>(form()->differencesWindow(), "TableDifferences");
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(row, c)->text();
        return cells;
    }

    // These are declared before udp, so they are destroyed after it. udp is built from them in
    // SetUp.
    ControllerModel model{ControllerModel::Settings{}};
    FaultInjector faults;
    std::unique_ptr<UdpFrontEnd> udp;
};

} // namespace

TEST_F(CompareWithControllerTest, EqualProjectsAreSaidToBeEqual)
{
    store->setRingCount(2);
    Upload();
    // The project is marked modified after the upload. This checks that a comparison leaves the
    // flag, the ring count of 2 and the project contents exactly as they were.
    store->setModified(true);
    const RingImage before = store->current();

    click(form(), "ButtonCompare");

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Сравнить с ДК"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Проект в ДК совпадает с проектом."));
    EXPECT_FALSE(form()->differencesWindow()->isVisible());
    EXPECT_TRUE(store->current() == before);
    EXPECT_TRUE(store->modified());
    EXPECT_EQ(store->ringCount(), 2);
    // After the comparison the button shows its own caption again, not the cancel caption.
    EXPECT_EQ(find<QPushButton>(form(), "ButtonCompare")->text(), QStringLiteral("Сравнить с ДК"));
}

TEST_F(CompareWithControllerTest, ChangedProjectShowsEachDifferingField)
{
    // Both edits come after the upload, so the emulator keeps the old values. The basic time of
    // the second phase of program 1 becomes 25, and the type of direction 1 becomes 2.
    Upload();
    auto program = store->selectedProgramBytes();
    WriteU16(PhaseRecord(program, 1), phase::kBasicTime, 25);
    store->current().project[project::kDirections + direction::kType] = 2;
    const RingImage before = store->current();

    click(form(), "ButtonCompare");

    EXPECT_TRUE(dialogs.shown.empty());
    auto* window = form()->differencesWindow();
    ASSERT_TRUE(window->isVisible());
    // Both blocks changed, so both stored CRC-32 values differ too.
    EXPECT_EQ(find<QTableWidget>(window, "TableDifferences")->rowCount(), 4);
    // The columns are place, field, value in the window's project and value in the controller. Row
    // 2 shows the 25 set here against the 10 read back.
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("кольцо 1, направление 1"), QStringLiteral("тип"),
                                   QStringLiteral("поворот"), QStringLiteral("транспорт")}));
    EXPECT_EQ(Row(1)[1], QStringLiteral("контрольная сумма проекта"));
    EXPECT_EQ(Row(2),
              (QStringList{QStringLiteral("кольцо 1, программа 1, фаза 2"), QStringLiteral("Тосн"),
                           QStringLiteral("25"), QStringLiteral("10")}));
    EXPECT_EQ(Row(3)[1], QStringLiteral("контрольная сумма программ"));
    // The summary label ends with the number of rows found.
    EXPECT_TRUE(find<QLabel>(window, "LabelSummary")->text().endsWith(QStringLiteral("4")));
    EXPECT_TRUE(store->current() == before);
}

TEST_F(CompareWithControllerTest, AControllerWithoutProjectReadsNothingAndComparesNothing)
{
    // Without Upload the emulator has no project, so the read-back fails and the comparison never
    // starts.
    click(form(), "ButtonCompare");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Проект не выгружен"));
    EXPECT_FALSE(form()->differencesWindow()->isVisible());
}

TEST_F(CompareWithControllerTest, ASecondPressCancelsLikeTheReadBack)
{
    Upload();
    auto* compare = find<QPushButton>(form(), "ButtonCompare");
    QStringList captions;
    bool othersEnabled = true;
    // The first pending event of the comparison's first command presses the button again.
    QTimer::singleShot(0, form(), [&] {
        // This records the caption and whether either transfer button is enabled at the moment of
        // the second press.
        captions << compare->text();
        othersEnabled = find<QPushButton>(form(), "Button2")->isEnabled()
                        || find<QPushButton>(form(), "Button3")->isEnabled();
        compare->click();
    });

    compare->click();

    EXPECT_EQ(captions, QStringList{QStringLiteral("ОТМЕНА!!!")});
    EXPECT_FALSE(othersEnabled);
    // Cancelled before a ring was read: nothing to compare and nothing to say.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(form()->differencesWindow()->isVisible());
    EXPECT_TRUE(find<QPlainTextEdit>(form(), "MemoStatus")
                    ->toPlainText()
                    .contains(QStringLiteral("Операция прервана!")));
    // Once cancelled, the button is enabled again with its own caption.
    EXPECT_EQ(compare->text(), QStringLiteral("Сравнить с ДК"));
    EXPECT_TRUE(compare->isEnabled());
}
