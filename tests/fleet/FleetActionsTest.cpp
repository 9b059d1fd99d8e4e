// The fleet's actions against the emulator's controller model in-process: the compare by the
// seals first, the whole read-back only where they differ or when asked for; the journal row of a
// lossy line.

// lib
#include "fleet/FleetActions.h"
#include "controller/TransferPlan.h"
#include "link/FakeController.h"
#include "model/ProjectFile.h"
#include "support/TestProjects.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Std
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

constexpr int kRecordRings = 2;

class FleetActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        controller.Replace({});
        entry.name = "north";
        auto store = std::make_unique<ProjectStore>();
        MakeRings(*store, kRecordRings, 2);
        store->StoreCurrentRing();
        QString error;
        ASSERT_TRUE(SaveProjectFile(*store, record, &error)) << error.toStdString();
        ASSERT_EQ(Run(UploadAction(true, false)).status, FleetStatus::Ok);
        controller.sent.clear();
    }

    FleetOutcome Run(const FleetRunner::Action& action)
    {
        FleetController target{entry, record, controller};
        return action(target);
    }

    // Flash reads of whole packets, which only a read-back sends.
    int WholePacketReads() const
    {
        int reads = 0;
        for (const auto& command : controller.sent)
            reads +=
                command.find("flashrd ") != std::string::npos && command.ends_with(" 512") ? 1 : 0;
        return reads;
    }

    QTemporaryDir dir;
    QString record = dir.filePath(QStringLiteral("record.virm"));
    fleet::InventoryEntry entry;
    FakeController controller;
};

// Ring `ring` of the controller changed by `change`, then sealed again as a load seals it.
void Reload(FakeController& controller, int ring, const std::function<void(RingImage&)>& change)
{
    RingImage image = controller.ring(ring);
    change(image);
    StampRingFrame(image, true);
    controller.storeRing(ring, image);
}

// A changed byte of ring 1's programs block whose seals were left as they were.
void DamageUnderTheSeals(FakeController& controller)
{
    auto& flash = controller.model.flash();
    const char byte = flash.Read(EmulatorFlash::Region::Programs, 300, 1)->at(0);
    flash.Write(EmulatorFlash::Region::Programs, 300, QByteArray(1, static_cast<char>(~byte)));
}

struct CompareCase {
    const char* name;
    std::function<void(FakeController&)> change;
    bool full;
    FleetStatus status;
    QString detail;
    bool readBack; // whole packets were read
};

} // namespace

TEST_F(FleetActionsTest, SealsDecideWhereTheyAgreeAndTheReadBackWhereTheyDoNot)
{
    const QString holds = QStringLiteral("the controller holds the project");
    const std::vector<CompareCase> cases{
        {"the record", [](FakeController&) {}, false, FleetStatus::Ok,
         holds + QStringLiteral(" (by the seals)"), false},
        {"the record, --full", [](FakeController&) {}, true, FleetStatus::Ok,
         holds + QStringLiteral(" (read back)"), true},
        {"a changed phase time",
         [](FakeController& dk) {
             Reload(dk, 1, [](RingImage& ring) {
                 WriteU16(PhaseRecord(ProgramBytes(ring.programs, 1), 0), phase::kBasicTime, 40);
             });
         },
         false, FleetStatus::Differs,
         QStringLiteral("the first: кольцо 2, программа 2, фаза 1, Тосн: 17 -> 40"), true},
        {"an extra ring",
         [](FakeController& dk) { Reload(dk, 2, [&](RingImage& ring) { ring = dk.ring(1); }); },
         false, FleetStatus::Differs, QStringLiteral("the first: кольцо 3, кольцо: нет -> есть"),
         true},
        {"a ring fewer",
         [](FakeController& dk) {
             dk.model.flash().Write(EmulatorFlash::Region::Project, kProjectBlockSize,
                                    QByteArray(512, '\0'));
         },
         false, FleetStatus::Differs, QStringLiteral("the first: кольцо 2, кольцо: есть -> нет"),
         true},
        // A read-back would find no ring and fail as on a dead link; the seals tell why.
        {"no project at all",
         [](FakeController& dk) {
             dk.model.flash().Write(EmulatorFlash::Region::Project, 0, QByteArray(512, '\0'));
         },
         false, FleetStatus::Differs,
         QStringLiteral("the controller holds no project (by the seals)"), false},
        // The limit of the seals: a flash damaged under them passes; the read-back checks them.
        {"damage under intact seals", [](FakeController& dk) { DamageUnderTheSeals(dk); }, false,
         FleetStatus::Ok, holds + QStringLiteral(" (by the seals)"), false},
        {"damage under intact seals, --full", [](FakeController& dk) { DamageUnderTheSeals(dk); },
         true, FleetStatus::Failed, QStringLiteral("Нет данных! Проект не выгружен"), true},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(controller);
        const FleetOutcome outcome = Run(CompareAction(c.full));
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.detail.contains(c.detail))
            << c.name << ": " << outcome.detail.toStdString();
        EXPECT_EQ(WholePacketReads() > 0, c.readBack) << c.name;
        // Else "get ver", then three reads for each ring of the record and the next, the first of
        // which is the probe as well.
        if (!c.readBack) {
            EXPECT_EQ(controller.sent.size(), 1u + 3u * (kRecordRings + 1)) << c.name;
        }
    }
}

TEST_F(FleetActionsTest, ASilentControllerIsProbedOnce)
{
    controller.drop = [](const std::string&) { return true; };
    const FleetOutcome outcome = Run(CompareAction(false));
    EXPECT_EQ(outcome.status, FleetStatus::Failed);
    EXPECT_EQ(outcome.detail, QStringLiteral("ДК не отвечает!"));
    // The first seal read and "get ver" sent together first, then the probe's attempts of both
    // command sets.
    EXPECT_EQ(controller.sent.size(), 2u + 2u * std::size_t(transfer::kProbeAttempts))
        << "the read-back does not probe the silence again";
}

TEST_F(FleetActionsTest, AnOlderControllerHasItsOneRingComparedBySeals)
{
    controller.Replace({ControllerModel::Protocol::RingAware, 1, 0});
    auto store = std::make_unique<ProjectStore>();
    MakeRings(*store, 1, 2);
    store->StoreCurrentRing();
    QString error;
    ASSERT_TRUE(SaveProjectFile(*store, record, &error)) << error.toStdString();
    ASSERT_EQ(Run(UploadAction(true, false)).status, FleetStatus::Ok);
    controller.sent.clear();

    const FleetOutcome outcome = Run(CompareAction(false));
    EXPECT_EQ(outcome.status, FleetStatus::Ok) << outcome.detail.toStdString();
    EXPECT_TRUE(outcome.detail.endsWith(QStringLiteral("(by the seals)")));
    EXPECT_EQ(WholePacketReads(), 0);
}

TEST_F(FleetActionsTest, AJournalWithARecordMaybeSkippedIsNoSuccess)
{
    controller.model.SetJournal({"1 first", "2 second", "3 third"});
    const QString folder = dir.filePath(QStringLiteral("journals"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("north.txt"));
    struct Case {
        const char* name;
        int dropAnswerOf; // the "event get" (from 1) whose answer is lost once; 0: none
        FleetStatus status;
        QString detail;
        QByteArray written;
    };
    const Case cases[] = {
        {"a sound line", 0, FleetStatus::Ok, QStringLiteral("3 record(s) in ") + file,
         "1 first\r\n2 second\r\n3 third\r\n"},
        {"the answer of the second lost", 2, FleetStatus::Failed,
         QStringLiteral("2 record(s) in %1; 1 record(s) may be missing").arg(file),
         "1 first\r\n3 third\r\n"},
    };
    for (const auto& c : cases) {
        int requests = 0;
        controller.drop = [&](const std::string& command) {
            return command == "event get" && ++requests == c.dropAnswerOf;
        };
        const FleetOutcome outcome = Run(JournalAction(folder));
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.detail.startsWith(c.detail))
            << c.name << ": " << outcome.detail.toStdString();
        QFile journal(file);
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(journal.readAll(), c.written) << c.name;
    }
}
