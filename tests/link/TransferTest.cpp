// lib
#include "controller/LoadChecks.h"
#include "controller/ProjectTransfer.h"
#include "link/FakeController.h"
#include "link/RecordingFeedback.h"
#include "model/ProjectChange.h"
#include "model/ProjectStore.h"
#include "params/DirectionRules.h"
#include "params/TemplateCheck.h"
#include "safety/Verifier.h"
#include "support/SafetyProjects.h"
#include "support/TestProjects.h"

// Std
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;
using transfer::FlashProtocol;

namespace {

class TransferTest : public ::testing::Test {
protected:
    // Each test starts from a fresh project, so rings made by one test never reach the next.
    void SetUp() override { store->NewProject(); }

    // What the controller must hold for stored ring r after a load.
    RingImage ExpectedInController(int r) const
    {
        // The stored ring is copied and the copy is stamped, so the store itself is left as it
        // was.
        RingImage ring = store->slot(r);
        StampRingFrame(ring, true);
        return ring;
    }

    // Puts stored ring r, stamped, into the controller's ring `at`.
    void PutIntoController(const RingImage& source, int at)
    {
        // Only a copy is stamped and written, so `source` keeps its unstamped bytes.
        RingImage ring = source;
        StampRingFrame(ring, true);
        controller.storeRing(at, ring);
    }

    // Three rings that differ in their description into the controller's rings 1 to 3; each
    // element becomes the ring as the controller holds it.
    void PutDistinctRingsIntoController(RingImage (&rings)[3])
    {
        for (int r = 0; r < 3; ++r) {
            rings[r] = store->current();
            // The description bytes 'a', 'b' and 'c' are the only difference between the three
            // rings. A read-back that repeats ring 1 in a later slot therefore fails the equality
            // checks.
            rings[r].project[project::kDescription] = static_cast<std::uint8_t>('a' + r);
            PutIntoController(rings[r], r);
            // PutIntoController stamps only its own copy, so the element is stamped again here to
            // match what the controller now holds.
            StampRingFrame(rings[r], true);
        }
    }

    static bool Contains(const std::vector<std::string>& commands, const std::string& command)
    {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // Members are built in the order they are declared. `engine` binds to `controller`, `*store`
    // and `feedback`, so all three must be declared above it.
    std::unique_ptr<ProjectStore> store = std::make_unique<ProjectStore>();
    FakeController controller;
    RecordingFeedback feedback;
    std::unique_ptr<ProjectTransfer> engine =
        std::make_unique<ProjectTransfer>(controller, *store, feedback);
};

// 1024 hex digits of '0' are the payload of a 512-byte packet of zero bytes, the packet an erase
// writes.
const std::string kZeros(1024, '0');

} // namespace

TEST_F(TransferTest, TwoRingUploadWritesBothRingsAndErasesTheOthers)
{
    // Two rings are stored, so rings 3 and 4 of the controller are the ones the load must erase.
    MakeRings(*store, 2, 2);
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);

    // Each ring's project block takes 22 packets, 21 of 512 bytes and one of 128. The +2 is the
    // erase packets of rings 3 and 4.
    EXPECT_EQ(controller.sentStartingWith("proj_flashwr").size(), 2 * 22 + 2);
    // Each ring's programs block takes 209 packets, 208 of 512 bytes and one of 40. The +2 is
    // again the erase packets of rings 3 and 4.
    EXPECT_EQ(controller.sentStartingWith("progs_flashwr").size(), 2 * 209 + 2);
    // Each ring's block starts one block size after the previous ring's. Project: 0x2A80 × 2 =
    // 0x5500 (ring 3) and × 3 = 0x7F80 (ring 4). Programs: 0x1A028 × 2 = 0x34050 and × 3 =
    // 0x4E078.
    for (const char* erase : {"proj_flashwr 5500 512 ", "progs_flashwr 34050 512 ",
                              "proj_flashwr 7F80 512 ", "progs_flashwr 4E078 512 "})
        EXPECT_TRUE(Contains(controller.sent, erase + kZeros)) << erase;
    // 0x2A80 is where ring 2's project block starts. Its first packet is a full one: 512 bytes,
    // sent as 1024 hex digits after the header.
    const auto ring2 = controller.sentStartingWith("proj_flashwr 2A80 ");
    ASSERT_EQ(ring2.size(), 1u);
    EXPECT_EQ(ring2[0].size(), std::string("proj_flashwr 2A80 512 ").size() + 1024);

    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(controller.ring(r) == ExpectedInController(r)) << "ring " << r + 1;
    // Maximum 466: 462 packets and 4 erase packets; the bar ends full.
    EXPECT_EQ(feedback.progress.size(), 1u + 466u + 1u);
    EXPECT_EQ(feedback.progress.back(), 100);
    EXPECT_EQ(feedback.statusLog.back(), QStringLiteral("Всё загружено!"));
    // Four such lines for two written rings means the two erased rings report the same line.
    EXPECT_EQ(feedback.statusLog.count(QStringLiteral("Кольцо загружено!")), 4);
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Стираем кольцо: 4")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Проект успешно загружен!"));
    EXPECT_EQ(feedback.monitorStops, 1);
    // After the load, the running flag is cleared and the status text is empty again.
    EXPECT_FALSE(engine->uploadRunning());
    EXPECT_EQ(feedback.statusText, QString());
}

TEST_F(TransferTest, FourRingUploadIsReadBackByteForByte)
{
    MakeRings(*store, 4, 3);
    // Directions beyond the first two open in no phase: the safety warning is answered Yes.
    feedback.answerYes = true;
    store->SelectRing(2, true);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    // 0x68078 = 3 × 0x1A028 + 0x1A000 is the last programs packet of ring 4. Its 40 bytes are sent
    // as 80 hex digits.
    const auto last = controller.sentStartingWith("progs_flashwr 68078 ");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].size(), std::string("progs_flashwr 68078 40 ").size() + 80);

    std::vector<RingImage> expected;
    for (int r = 0; r < 4; ++r)
        expected.push_back(ExpectedInController(r));
    // The store is emptied before the read-back, so every matching ring must have come from the
    // controller.
    store->NewProject();
    // Progress from the upload is cleared, so the checks below see only the download's values.
    feedback.progress.clear();
    ASSERT_EQ(engine->DownloadProject(), 4);
    EXPECT_EQ(store->ringCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(store->slot(r) == expected[r]) << "ring " << r + 1;
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 4"));
    EXPECT_EQ(feedback.progress.back(), 100);
    // The bar moves evenly to the end: never backwards, and it stands at 99 before the final 100.
    EXPECT_TRUE(std::is_sorted(feedback.progress.begin() + 1, feedback.progress.end()));
    EXPECT_EQ(feedback.progress[feedback.progress.size() - 2], 99);
}

TEST_F(TransferTest, OlderControllerLoadsRingOneAloneWhenTheUserAgrees)
{
    MakeRings(*store, 2, 2);
    // The controller is swapped for one that only speaks the older single-ring flash commands.
    controller.Replace({ControllerModel::Protocol::Older, 1, 0});
    feedback.answerYes = true;
    // The older controller triggers a question, answered Yes, and the load goes on with ring 1
    // alone.
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);

    EXPECT_EQ(feedback.questions,
              QStringList{QStringLiteral(
                  "Версия меньше 1.1.0 !: Не поддерживаются кольца. Грузим 1 кольцо?")});
    EXPECT_EQ(engine->flashProtocol(), FlashProtocol::Older);
    const auto writes = controller.sentStartingWith("pflashwr ");
    ASSERT_EQ(writes.size(), 1u + 231u); // the probe and one ring
    // Ring 1's project block starts at 0x1000 under the older commands. Writes 1 to 22 are its 22
    // project packets, the last of 128 bytes at 0x3A00, since 0x3A00 − 0x1000 + 128 = 10880 bytes.
    EXPECT_EQ(writes[1].rfind("pflashwr 1000 512 ", 0), 0u);
    EXPECT_EQ(writes[22].rfind("pflashwr 3A00 128 ", 0), 0u);
    // The programs block follows from write 23 at 0x33000. Its final 40-byte packet at 0x4D000
    // ends at 0x33000 + 0x1A028.
    EXPECT_EQ(writes[23].rfind("pflashwr 33000 512 ", 0), 0u);
    EXPECT_EQ(writes.back().rfind("pflashwr 4D000 40 ", 0), 0u);
    EXPECT_TRUE(controller.ring(0) == ExpectedInController(0));
    EXPECT_EQ(feedback.statusLog.back(), QStringLiteral("Всё загружено!"));
}

TEST_F(TransferTest, TheOlderFlashCommandsEraseNothingAndTheLoadFails)
{
    // Four rings to process, but only the single-ring flash commands: the erase of ring 2 must
    // not write anywhere, least of all over the ring just loaded.
    controller.Replace({ControllerModel::Protocol::Older, 4, 0});
    // No question is answered Yes here, yet the erase of ring 2 is reached and fails the load.
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);

    EXPECT_EQ(engine->flashProtocol(), FlashProtocol::Older);
    EXPECT_TRUE(controller.ring(0) == ExpectedInController(0));
    ASSERT_FALSE(controller.sent.empty());
    // rfind with position 0 tests for a prefix. The last command sent is still ring 1's final
    // programs packet.
    EXPECT_EQ(controller.sent.back().rfind("pflashwr 4D000 40 ", 0), 0u)
        << "nothing is sent after ring 1";
    // The last three status lines are the erase of ring 2, its failure and the overall error.
    const QStringList tail = feedback.statusLog.mid(feedback.statusLog.size() - 3);
    EXPECT_EQ(tail,
              (QStringList{QStringLiteral("Стираем кольцо: 2"),
                           QStringLiteral("Кольцо НЕ загружено!"), QStringLiteral("ОШИБКА!")}));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Сбой загрузки проекта!"));
}

TEST_F(TransferTest, OlderControllerAnswerNoLoadsNothing)
{
    // `answerYes` keeps its default, so the load is not agreed to. Nothing is flashed and no
    // notice is shown.
    controller.Replace({ControllerModel::Protocol::RingAware, 1, 0});
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_TRUE(controller.sentStartingWith("proj_flashwr").empty());
    EXPECT_TRUE(feedback.notices.empty());
    EXPECT_FALSE(engine->uploadRunning());
}

TEST_F(TransferTest, ThePacketLogNamesTheAttemptThatGotThrough)
{
    int attempts = 0;
    controller.drop = [&](const std::string& command) {
        // The first project packet is dropped on attempts 1 and 2, so attempt 3 is the first to
        // get through.
        return command.rfind("proj_flashwr 0000 ", 0) == 0 && ++attempts < 3;
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_EQ(attempts, 3);
    ASSERT_GE(feedback.packetLog.size(), 4);
    // Each packet logs its number and then the attempt that succeeded: 3 for packet 1 and 1 for
    // packet 2.
    EXPECT_EQ(feedback.packetLog.mid(0, 4),
              (QStringList{QStringLiteral("Пакет №=1"), QStringLiteral("Попытка № 3 - OK"),
                           QStringLiteral("Пакет №=2"), QStringLiteral("Попытка № 1 - OK")}));
}

// A lost or late answer to "get ver" is no controller below 1.1.0: the command gets the probe's
// attempts, so rings 3 and 4 of the controller's older project are erased and read back as
// erased, and the read-back takes every ring.
TEST_F(TransferTest, ALostAnswerToGetVerIsAskedAgain)
{
    RingImage older[3];
    PutDistinctRingsIntoController(older);
    MakeRings(*store, 2, 2);
    const std::vector<RingImage> loaded{ExpectedInController(0), ExpectedInController(1)};
    int lost = 0;
    controller.drop = [&](const std::string& command) {
        // The first three "get ver" commands are dropped and the fourth is answered, so the
        // version is known without any question.
        return command == transfer::kGetVersion && ++lost <= 3;
    };
    // Read-back is on, so the erase of rings 3 and 4 is checked, not just acknowledged.
    engine->setVerifyLoad(true);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_EQ(controller.count(transfer::kGetVersion), 4);
    EXPECT_TRUE(feedback.questions.empty());
    for (const char* line : {"Стираем кольцо: 3", "Кольцо 3 в ДК стёрто.", "Стираем кольцо: 4",
                             "Кольцо 4 в ДК стёрто."})
        EXPECT_TRUE(feedback.statusLog.contains(QString::fromUtf8(line))) << line;
    // A zero first project byte is what the erased ring now holds, in place of description byte
    // 'c'.
    EXPECT_EQ(controller.ring(2).project[0], 0) << "the older ring 3 is gone";

    // Resetting the counter makes the download lose three "get ver" answers again. It must still
    // read exactly the two loaded rings.
    lost = 0;
    store->NewProject();
    ASSERT_EQ(engine->DownloadProject(), 2);
    EXPECT_TRUE(store->slot(0) == loaded[0]);
    EXPECT_TRUE(store->slot(1) == loaded[1]);
}

// Silence after every attempt says nothing of the rings: nothing is loaded and nothing is asked.
TEST_F(TransferTest, AControllerThatNeverAnswersGetVerIsNotLoaded)
{
    MakeRings(*store, 2, 2);
    // Every "get ver" is dropped, so the probe spends all of its kProbeAttempts attempts.
    controller.drop = [](const std::string& command) { return command == transfer::kGetVersion; };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_EQ(controller.count(transfer::kGetVersion), transfer::kProbeAttempts);
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_TRUE(controller.sentStartingWith("proj_flashwr").empty());
    ASSERT_EQ(feedback.notices.size(), 1u);
    // The single notice names the command that went unanswered.
    EXPECT_TRUE(feedback.notices[0].text.contains(QStringLiteral("\"get ver\"")))
        << feedback.notices[0].text.toStdString();

    // The download gets no answer either: it reads nothing and reports that the controller is
    // silent.
    EXPECT_EQ(engine->DownloadProject(), 0);
    EXPECT_EQ(feedback.statusLog.back(), QStringLiteral("ДК не отвечает!"));
    EXPECT_TRUE(controller.sentStartingWith("proj_flashrd 0000").empty());
}

// The controller acknowledges the erase of ring 3 without carrying it out: the read-back finds
// the older ring still there, and the load does not count.
TEST_F(TransferTest, ALoadWhoseEraseDidNotHappenFails)
{
    RingImage older[3];
    PutDistinctRingsIntoController(older);
    MakeRings(*store, 2, 2);
    // The erase of ring 3 is answered with success but never written, so the older ring 3 stays in
    // flash.
    controller.instead = [](const std::string& command) -> std::optional<QByteArray> {
        if (command.rfind("proj_flashwr 5500 512 ", 0) == 0)
            return QByteArrayLiteral("SUCCESS:");
        return std::nullopt;
    };
    // Without read-back, the fake success would pass. With it, ring 3 is found not erased.
    engine->setVerifyLoad(true);
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо 3 в ДК не стёрто!")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Сбой загрузки проекта!"));
}

// A load that is not read back says so before it starts.
TEST_F(TransferTest, ALoadWithoutTheReadBackWarns)
{
    // The same project is loaded twice. Only the run without read-back may carry the warning.
    for (const bool verify : {false, true}) {
        // The log is cleared so each run is judged on its own lines.
        feedback.statusLog.clear();
        engine->setVerifyLoad(verify);
        ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
        EXPECT_EQ(feedback.statusLog.join(QLatin1Char('\n'))
                      .contains(QStringLiteral("загрузка не проверяется чтением из ДК")),
                  !verify);
    }
}

TEST_F(TransferTest, APacketThatFailsEveryAttemptFailsItsRingAndTheLoad)
{
    MakeRings(*store, 2, 2);
    controller.drop = [](const std::string& command) {
        // Every attempt at ring 2's first programs packet (0x1A028) is dropped.
        return command.rfind("progs_flashwr 1A028 ", 0) == 0;
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    // Five sends of that packet means the attempts ran out. The next packet, at 0x1A228, is never
    // sent.
    EXPECT_EQ(controller.sentStartingWith("progs_flashwr 1A028 ").size(), 5u);
    EXPECT_TRUE(controller.sentStartingWith("progs_flashwr 1A228 ").empty());
    EXPECT_TRUE(
        controller.sentStartingWith("proj_flashwr 5500 ").empty()); // no erase after a failed ring
    // The last four status lines: ring 2's project went through, its programs did not, so the ring
    // and the load fail.
    const QStringList tail = feedback.statusLog.mid(feedback.statusLog.size() - 4);
    EXPECT_EQ(tail,
              (QStringList{QStringLiteral("Проект успешно загружен!"),
                           QStringLiteral("Программы НЕ загружены!"),
                           QStringLiteral("Кольцо НЕ загружено!"), QStringLiteral("ОШИБКА!")}));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Сбой загрузки проекта!"));
}

TEST_F(TransferTest, ACancelDuringTheLoadFailsIt)
{
    MakeRings(*store, 2, 2);
    // The hook runs in the middle of the load, when ring 2's first project packet is sent, and
    // imitates the user pressing again.
    controller.onSend = [&](const std::string& command) {
        if (command.rfind("proj_flashwr 2A80 ", 0) == 0) {
            // A press during a running load is ignored as a new load but cancels the running one.
            EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Ignored);
            // Pressed again while the cancelled load still waits: nothing starts.
            EXPECT_TRUE(engine->ending());
            EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Ignored);
            EXPECT_EQ(engine->DownloadProject(), std::nullopt);
        }
    };
    // The outer load sees the cancel after that packet and fails.
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Операция прервана!")));
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо НЕ загружено!")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Сбой загрузки проекта!"));
    EXPECT_EQ(controller.sentStartingWith("proj_flashwr 2A80 ").size(), 1u);
    // Ring 2's second project packet (0x2C80 = 0x2A80 + 0x200) is never sent, and ring 1's first
    // packet went out once.
    EXPECT_TRUE(controller.sentStartingWith("proj_flashwr 2C80 ").empty());
    EXPECT_EQ(controller.sentStartingWith("proj_flashwr 0000 ").size(), 1u);
    // The link was opened once only: the presses made inside the load opened nothing.
    EXPECT_EQ(controller.opens, 1);
    // Once the failed load returns, the ending flag is cleared for the next press.
    EXPECT_FALSE(engine->ending());
}

TEST_F(TransferTest, ASilentControllerIsReportedByBothTransfers)
{
    // The ring-aware probe goes unanswered; the older one is not understood.
    controller.drop = [](const std::string& command) {
        // Only the ring-aware probe is dropped. The older probe is sent but gets no answer the
        // engine accepts.
        return command == transfer::kProbeRingAware;
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    // Both probes use seven attempts each before the version counts as unknown.
    EXPECT_EQ(controller.sentStartingWith(transfer::kProbeRingAware).size(), 7u);
    EXPECT_EQ(controller.sentStartingWith(transfer::kProbeOlder).size(), 7u);
    EXPECT_EQ(feedback.statusLog, (QStringList{QStringLiteral("Не определена версия ДК!!!"),
                                               QStringLiteral("ДК не отвечает!")}));
    ASSERT_EQ(feedback.notices.size(), 1u);
    EXPECT_EQ(feedback.notices[0].caption, QStringLiteral("Ошибка!"));

    feedback.notices.clear();
    // The download after the failed upload finds the same silence and ends with a status line, not
    // a notice.
    EXPECT_EQ(engine->DownloadProject(), 0);
    EXPECT_EQ(feedback.statusLog.back(), QStringLiteral("ДК не отвечает!"));
    EXPECT_TRUE(feedback.notices.empty());
}

TEST_F(TransferTest, ALinkThatDoesNotOpenEndsBothTransfersQuietly)
{
    // When the link cannot open, both transfers end at once: nothing is sent and no notice is
    // shown.
    controller.linkOpens = false;
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_EQ(engine->DownloadProject(), 0);
    EXPECT_TRUE(controller.sent.empty());
    EXPECT_TRUE(feedback.notices.empty());
    EXPECT_FALSE(engine->uploadRunning() || engine->downloadRunning());
}

TEST_F(TransferTest, ARefusedLoadLeavesTheControllerUntouched)
{
    // The lambdas spoil the project in one of two ways. The ASSERTs prove each spoil is detected
    // before the upload is tried.
    const auto breakTramDirection = [](ProjectStore& s) {
        auto record = DirectionRecord(s.current().project, 0);
        record[direction::kType] = 4; // "трам-лево": its first output is the red one
        record[direction::kRed1 + direction::kGroup] = 0;
        ASSERT_TRUE(TramDirectionsInvalid(s));
    };
    const auto breakTemplates = [](ProjectStore& s) {
        MakeTemplatesConflict(s.current().project);
        ASSERT_TRUE(TemplatesConflict(s.current().project));
    };
    // Each case picks which checks to break and which refusal text must open the notice.
    struct Case {
        bool tram;
        bool templates;
        const char* text;
    };
    // The tram check runs first.
    for (const Case c :
         {Case{true, false, kTramDirectionsErrorText}, Case{false, true, kTemplatesConflictText},
          Case{true, true, kTramDirectionsErrorText}}) {
        store->NewProject();
        feedback.notices.clear();
        // Two running-state changes per refused press are expected below, so the counter restarts
        // each round.
        feedback.runningChanges = 0;
        if (c.tram)
            breakTramDirection(*store);
        if (c.templates)
            breakTemplates(*store);
        EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Refused);
        EXPECT_TRUE(controller.sent.empty());
        // A refused load never opens the link.
        EXPECT_EQ(controller.opens, 0);
        ASSERT_EQ(feedback.notices.size(), 1u);
        EXPECT_EQ(feedback.notices[0].kind, TransferNotice::Refused);
        EXPECT_EQ(feedback.notices[0].caption, QStringLiteral("Отменено!"));
        EXPECT_TRUE(feedback.notices[0].text.startsWith(QString::fromUtf8(c.text)));
        EXPECT_FALSE(engine->uploadRunning());
        EXPECT_EQ(feedback.runningChanges, 2);
    }
}

// A planted fault refuses the load when it is an error, listing every finding; warnings are
// listed in a question, and only Yes loads. The checks that refuse on their own come first.
TEST_F(TransferTest, TheSafetyVerificationRefusesErrorsAndAsksAboutWarnings)
{
    // Every planted fault is tried twice, with the warning question answered No and then Yes.
    for (const auto& fault : safetyprojects::PlantedFaults()) {
        SCOPED_TRACE(fault.name);
        for (const bool yes : {false, true}) {
            safetyprojects::MakeSoundCrossing(*store);
            fault.plant(*store);
            // Projects that an earlier check already refuses are skipped, so only the safety
            // verification decides here.
            if (LoadRefusalText(*store))
                continue;
            // Feedback and sent commands are reset so each round starts from nothing.
            feedback = {};
            feedback.answerYes = yes;
            controller.sent.clear();
            const auto result = engine->UploadProject();
            // Warnings arrive as a question and errors as a notice, so the findings are searched
            // in whichever was shown.
            const QString shown = !feedback.questions.isEmpty()
                                      ? feedback.questions.join(QLatin1Char('\n'))
                                      : feedback.notices.front().text;
            for (const auto& finding : fault.findings)
                EXPECT_TRUE(shown.contains(QString::fromStdString(FindingText(finding))))
                    << shown.toStdString();
            // Any error refuses at once without asking. Warnings alone leave the choice to the
            // answer.
            if (HasErrors(fault.findings)) {
                EXPECT_EQ(result, ProjectTransfer::UploadResult::Refused);
                EXPECT_TRUE(feedback.questions.isEmpty());
                ASSERT_EQ(feedback.notices.size(), 1u);
                EXPECT_EQ(feedback.notices[0].kind, TransferNotice::Refused);
                EXPECT_TRUE(shown.startsWith(
                    QStringLiteral("Проверка безопасности нашла ошибки, проект не загружен:")));
            } else {
                EXPECT_EQ(result, yes ? ProjectTransfer::UploadResult::Loaded
                                      : ProjectTransfer::UploadResult::Refused);
                ASSERT_EQ(feedback.questions.size(), 1);
                EXPECT_TRUE(shown.startsWith(QStringLiteral(
                    "Проверка безопасности: Проверка безопасности нашла предупреждения:")));
            }
            // Commands are sent if and only if the load was not refused.
            EXPECT_EQ(controller.sent.empty(), result == ProjectTransfer::UploadResult::Refused);
        }
    }
}

TEST_F(TransferTest, ALoadChecksEveryRingItSends)
{
    // Each spoil breaks only ring 2, or ring 2 together with ring 1, so a check of the current
    // ring alone would miss it.
    const std::function<void(ProjectStore&)> spoils[] = {
        [](ProjectStore& s) { MakeTemplatesConflict(s.slot(1).project); },
        [](ProjectStore& s) {
            // Ring 2 drives the output that ring 1's first direction drives.
            s.slot(1).project[project::kDirectionCount] = 1;
            // DirectionRecord yields a view into the project bytes, as the write through a
            // temporary further down relies on. The copies this loop makes still write into both
            // rings.
            for (auto record :
                 {DirectionRecord(s.current().project, 0), DirectionRecord(s.slot(1).project, 0)}) {
                record[direction::kType] = 0;
                // Both records now drive output 7 in red, so the two rings control the same
                // output.
                record[direction::kRed1] = 7;
                record[direction::kRed1 + direction::kColour] = kColourRed;
            }
        },
    };
    const char* const texts[] = {"(кольцо 2)", "кольца 1 и 2 управляют одним выходом"};
    for (std::size_t i = 0; i < std::size(spoils); ++i) {
        store->NewProject();
        // Two rings are needed for ring 2 to be sent and checked.
        store->setRingCount(2);
        feedback.notices.clear();
        spoils[i](*store);
        EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Refused) << texts[i];
        EXPECT_TRUE(controller.sent.empty());
        ASSERT_EQ(feedback.notices.size(), 1u);
        EXPECT_TRUE(feedback.notices[0].text.contains(QString::fromUtf8(texts[i])))
            << feedback.notices[0].text.toStdString();
    }
}

TEST_F(TransferTest, EveryPressBlanksTheSpareDirections)
{
    store->current().project[project::kDirectionCount] = 2;
    // Only two directions are in use, so record 5 is spare; it is given a stale type.
    DirectionRecord(store->current().project, 5)[direction::kType] = 3;
    // The link fails, yet the press itself must already have blanked the spare records.
    controller.linkOpens = false;
    engine->UploadProject();
    std::array<std::uint8_t, direction::kRecordSize> blank{};
    // The expected blank record is built by the same writer the engine is checked against.
    WriteBlankDirectionRecord(blank);
    const auto record = DirectionRecord(store->current().project, 5);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), blank.begin()));
}

namespace {

// Ring r of the bytes a save for the controller would write.
RingImage RingOfSavedBytes(const std::vector<std::uint8_t>& bytes, int r)
{
    // The saved bytes hold one kRingImageSize image per ring, the project block followed by the
    // programs block.
    RingImage ring;
    // For ring r, the image starts at kRingImageSize × r.
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(kRingImageSize * r);
    std::copy_n(at, kProjectBlockSize, ring.project.begin());
    std::copy_n(at + kProjectBlockSize, kProgramsBlockSize, ring.programs.begin());
    return ring;
}

} // namespace

TEST_F(TransferTest, TheLiveProjectChangesOnlyThroughTheEditRecorder)
{
    MakeRings(*store, 2, 2);
    // An edit of the current ring not yet stored, and a spare record holding old data.
    store->current().project[project::kDescription] = 'e';
    DirectionRecord(store->current().project, 5)[direction::kType] = 3;
    const ProjectState before = CaptureProjectState(*store);
    const auto saved = ProjectBytesAsSaved(*store, true);
    // A recorder that keeps every change away from the live project.
    QStringList edits;
    // The recorder records each change's name and never runs the change, so the live project
    // cannot move.
    engine->setEditRecorder(
        [&](const QString& name, const std::function<void()>&) { edits.push_back(name); });
    controller.onSend = [&](const std::string& command) {
        if (command.rfind("proj_flashwr 2A80 ", 0) == 0) {
            // The press during ring 2 cancels the load, so the first upload fails.
            EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Ignored);
        }
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    // The press, the stored ring before the load and the cancel press.
    EXPECT_EQ(edits.size(), 3);
    // The store is untouched after the failed load, even though three changes were recorded.
    EXPECT_TRUE(CaptureProjectState(*store) == before);
    // Ring 1 was written before the cancel and matches the saved bytes.
    EXPECT_TRUE(controller.ring(0) == RingOfSavedBytes(saved, 0));

    controller.onSend = nullptr;
    // With the hook removed, the second press loads both rings as saved, and the store still
    // equals its state before.
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_TRUE(CaptureProjectState(*store) == before);
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(controller.ring(r) == RingOfSavedBytes(saved, r)) << "ring " << r + 1;
}

TEST_F(TransferTest, ALoadSendsAndChecksTheProjectAsItWasWhenTheLoadBegan)
{
    MakeRings(*store, 2, 2);
    engine->setVerifyLoad(true);
    // The saved bytes are taken before the load. They are what both rings must hold afterwards.
    const auto saved = ProjectBytesAsSaved(*store, true);
    // Ring 1 edited and stored while ring 2 is written: the ring already loaded stays as sent.
    controller.onSend = [&](const std::string& command) {
        // While ring 2 is written, ring 1 is edited and stored. The read-back of ring 1 must still
        // compare against the bytes that were sent.
        if (command.rfind("proj_flashwr 2A80 ", 0) == 0) {
            store->current().project[project::kDescription] = 'e';
            store->StoreCurrentRing();
        }
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо 1 в ДК совпадает с проектом.")));
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(controller.ring(r) == RingOfSavedBytes(saved, r)) << "ring " << r + 1;
}

TEST_F(TransferTest, AReadAnswerMayCarryOneExtraCharacterOnly)
{
    struct Case {
        int extra; // characters beyond the 1024 hex digits of a full packet
        bool accepted;
    };
    // A full 512-byte packet answers with 1024 hex digits. One extra trailing character is
    // tolerated; one short or two extra is rejected.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{-1, false}, Case{2, false}}) {
        // Only the first project read is tampered with: it is chopped by one or padded with
        // carriage returns.
        controller.tamper = [&](const std::string& command, QByteArray& answer) {
            if (command.rfind("proj_flashrd 0000 512", 0) != 0)
                return;
            if (c.extra < 0)
                answer.chop(-c.extra);
            else
                answer.append(QByteArray(c.extra, '\r'));
        };
        controller.sent.clear();
        engine->DownloadProject();
        const auto reads = controller.sentStartingWith("proj_flashrd 0000 512");
        // A rejected answer is retried until all seven attempts are spent.
        EXPECT_EQ(reads.size(), c.accepted ? 1u : 7u) << "extra " << c.extra;
        // The next packet is read only after this one was accepted (an erased controller answers
        // it with the same bytes, so it is asked twice).
        EXPECT_EQ(controller.sentStartingWith("proj_flashrd 0200 ").empty(), !c.accepted)
            << c.extra;
    }
}

TEST_F(TransferTest, AReadAnswerThatIsNotAllHexDigitsIsAFailedAttempt)
{
    // Ring 2 of three answers every packet of its own with a flaw; it must be skipped, not come
    // out as a copy of ring 1 with valid checksums.
    RingImage rings[3];
    PutDistinctRingsIntoController(rings);
    const auto ofRingTwo = [](const std::string& command) {
        // The address is the second word of the command, parsed as hex. For example, "proj_flashrd
        // 2A80 512" gives 0x2A80, the first project address of ring 2.
        const QList<QByteArray> words = QByteArray::fromStdString(command).split(' ');
        const auto address = words.value(1).toULongLong(nullptr, 16);
        // A command belongs to ring 2 when its address lies within the second block of its region.
        return (words[0] == "proj_flashrd" && address >= kProjectBlockSize
                && address < 2 * kProjectBlockSize)
               || (words[0] == "progs_flashrd" && address >= kProgramsBlockSize
                   && address < 2 * kProgramsBlockSize);
    };
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> flaw;
    };
    // Each flaw leaves the answer at full length but not all hex digits: letters outside the hex
    // range, a space, or a zero byte.
    const Case cases[] = {
        {"no hex digit at all", [](QByteArray& a) { a.fill('Z'); }},
        {"one bad pair inside", [](QByteArray& a) { a[40] = 'G'; }},
        {"a bad last digit", [](QByteArray& a) { a[a.size() - 1] = ' '; }},
        {"a zero byte", [](QByteArray& a) { a[2] = '\0'; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.tamper = [&](const std::string& command, QByteArray& answer) {
            if (ofRingTwo(command))
                c.flaw(answer);
        };
        controller.sent.clear();
        // Ring 2 fails every attempt and is skipped. Ring 3 takes slot 2, so two rings are stored.
        ASSERT_EQ(engine->DownloadProject(), 2);
        EXPECT_TRUE(store->slot(0) == rings[0]);
        EXPECT_TRUE(store->slot(1) == rings[2]);
        // Seven reads of ring 2's first project packet: the attempts ran out there, and the ring
        // was dropped at once.
        EXPECT_EQ(controller.sentStartingWith("proj_flashrd 2A80 512").size(), 7u);
    }

    // Lower-case digits are hexadecimal all the same.
    controller.tamper = [](const std::string&, QByteArray& answer) { answer = answer.toLower(); };
    ASSERT_EQ(engine->DownloadProject(), 3);
    EXPECT_TRUE(store->slot(1) == rings[1]);
}

TEST_F(TransferTest, NoByteOfOneRingIsLeftInTheBufferOfTheNext)
{
    // Two identical rings are written, so ring 2 would match even if the buffer still held ring
    // 1's bytes. Only the check of the buffer itself catches that.
    PutIntoController(store->current(), 0);
    PutIntoController(store->current(), 1);
    bool checked = false;
    controller.onSend = [&](const std::string& command) {
        // `checked` limits the check to the first read of ring 2's first project packet.
        if (command.rfind("proj_flashrd 2A80 ", 0) != 0 || checked)
            return;
        checked = true;
        const RingImage* buffer = engine->receiveBuffer();
        ASSERT_NE(buffer, nullptr);
        // The receive buffer must be all zero before ring 2 is read.
        EXPECT_TRUE(*buffer == RingImage{}) << "ring 2 starts on ring 1's bytes";
    };
    engine->DownloadProject();
    EXPECT_TRUE(checked);
}

TEST_F(TransferTest, ReadBackStoresRingsInOrderAndMakesRingOneCurrent)
{
    RingImage rings[3];
    PutDistinctRingsIntoController(rings);
    // The store starts with three rings and ring 3 selected. The read-back must reset both.
    store->setRingCount(3);
    store->SelectRing(2, true);
    // The store is marked unmodified, so the modified flag after the read-back can only come from
    // the download.
    store->setModified(false);
    ASSERT_EQ(engine->DownloadProject(), 3);
    EXPECT_EQ(store->currentRing(), 0);
    EXPECT_TRUE(store->current() == rings[0]);
    EXPECT_TRUE(store->slot(2) == rings[2]); // not a copy of ring 1
    EXPECT_EQ(store->ringCount(), 3);
    // Rings read from the controller count as unsaved changes.
    EXPECT_TRUE(store->modified()) << "the rings read are not saved anywhere yet";
    // Ring 4 was never written: it holds no project, which ends the read-back without the
    // alarm of a checksum that does not match.
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо 4 в ДК не содержит проекта.")));
    EXPECT_FALSE(
        feedback.statusLog.join(QLatin1Char('\n')).contains(QStringLiteral("Контрольная сумма")));
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Итого - выгружено 3")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 3"));
}

// One answer spoilt on the way (a late copy of another packet's answer taken for this one) fails
// ring 1's seals on the first pass: the ring is read again and the read-back stands. A ring that
// fails twice is not taken.
TEST_F(TransferTest, ARingThatFailsItsSealsOnceIsReadAgain)
{
    RingImage rings[3];
    PutDistinctRingsIntoController(rings);
    int spoiltPasses = 1;
    // Only the answer to ring 1's second project packet (0x0200) is spoilt, and only while passes
    // remain.
    controller.tamper = [&](const std::string& command, QByteArray& answer) {
        // The first hex digit becomes '1' if it was '0' and '0' otherwise. The answer stays valid
        // hex but its content changes.
        if (command.rfind("proj_flashrd 0200 ", 0) == 0 && spoiltPasses-- > 0)
            answer[0] = answer[0] == '0' ? '1' : '0';
    };
    ASSERT_EQ(engine->DownloadProject(), 3);
    EXPECT_TRUE(store->slot(0) == rings[0]);
    EXPECT_TRUE(store->slot(2) == rings[2]);
    EXPECT_TRUE(feedback.statusLog.contains(
        QStringLiteral("Кольцо 1 прочитано с ошибкой, читаем ещё раз.")));

    // With two spoilt passes, ring 1 fails on the retry as well. The read-back stops with nothing
    // taken.
    spoiltPasses = 2;
    EXPECT_EQ(engine->DownloadProject(), 0) << "ring 1 reads unsound twice";
    EXPECT_TRUE(
        feedback.statusLog.contains(QStringLiteral("Контрольная сумма в проекте не совпадает!")));
}

TEST_F(TransferTest, ARingThatFailsToReadIsSkippedAndTheNextTakesItsSlot)
{
    RingImage rings[3];
    for (int r = 0; r < 3; ++r) {
        rings[r] = store->current();
        // Programs byte 77 tells the three rings apart.
        rings[r].programs[77] = static_cast<std::uint8_t>(r + 1);
        PutIntoController(rings[r], r);
        StampRingFrame(rings[r], true);
    }
    // Every read of ring 2's first project packet is dropped, so ring 2 cannot be read at all.
    controller.drop = [](const std::string& command) {
        return command.rfind("proj_flashrd 2A80 ", 0) == 0;
    };
    ASSERT_EQ(engine->DownloadProject(), 2);
    EXPECT_TRUE(store->slot(0) == rings[0]);
    EXPECT_TRUE(store->slot(1) == rings[2]);
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 2"));
}

// Ring 1 says its project has three rings; ring 2 cannot be read. Two rings are no project of
// three: nothing is stored.
TEST_F(TransferTest, AReadBackOfFewerRingsThanRingOneNamesFails)
{
    // The ring count is set before the rings are copied into the controller, so each ring names a
    // project of three.
    store->current().project[project::kRingCount] = 3;
    RingImage rings[3];
    PutDistinctRingsIntoController(rings);
    // A fresh project with its own description is stored, so any change made by the failed
    // read-back would show.
    store->NewProject();
    store->current().project[project::kDescription] = 'Z';
    const RingImage before = store->current();
    const RingImage secondBefore = store->slot(1);
    // Ring 2 cannot be read, leaving two of the three rings ring 1 names.
    controller.drop = [](const std::string& command) {
        return command.rfind("proj_flashrd 2A80 ", 0) == 0;
    };
    EXPECT_EQ(engine->DownloadProject(), 0);
    EXPECT_EQ(
        feedback.lastNotice(),
        QStringLiteral("Прочитано колец: 2 из 3, указанных в проекте ДК. Проект не выгружен"));
    // The notice counts as a failure, and the store keeps its single, unmodified ring.
    EXPECT_EQ(feedback.notices.back().kind, TransferNotice::Failure);
    EXPECT_TRUE(store->current() == before);
    EXPECT_TRUE(store->slot(1) == secondBefore) << "no ring read is stored";
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_FALSE(store->modified());

    // Read whole, the three rings are the project.
    controller.drop = {};
    EXPECT_EQ(engine->DownloadProject(), 3);
}

TEST_F(TransferTest, ACancelWhileRingThreeIsReadKeepsTwoRings)
{
    for (int r = 0; r < 4; ++r)
        PutIntoController(store->current(), r);
    controller.onSend = [&](const std::string& command) {
        // 0x5700 = 0x5500 + 0x200 is ring 3's second project packet. A press while it is read
        // cancels the download and is itself ignored.
        if (command.rfind("proj_flashrd 5700 ", 0) == 0) {
            EXPECT_EQ(engine->DownloadProject(), std::nullopt);
        }
    };
    // Rings 1 and 2 are complete and kept. Ring 3 ends before its programs are read at 0x34050.
    ASSERT_EQ(engine->DownloadProject(), 2);
    EXPECT_EQ(store->ringCount(), 2);
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 2"));
    EXPECT_TRUE(controller.sentStartingWith("progs_flashrd 34050 ").empty());
}

TEST_F(TransferTest, ACorruptRingStoresNothingOfIt)
{
    PutIntoController(store->current(), 0);
    // One programs byte of ring 1 is inverted directly in the emulated flash, so the answers are
    // well formed but the checksum fails.
    auto& flash = controller.model.flash();
    flash.Write(EmulatorFlash::Region::Programs, 300,
                QByteArray(1, static_cast<char>(
                                  ~flash.Read(EmulatorFlash::Region::Programs, 300, 1)->at(0))));
    store->current().project[project::kDescription] = 'Z';
    const RingImage before = store->current();
    // The corrupt ring is the only one. Nothing is stored, and the store keeps its edited,
    // unmodified state.
    EXPECT_EQ(engine->DownloadProject(), 0);
    EXPECT_TRUE(feedback.statusLog.contains(
        QStringLiteral("Контрольная сумма в программах не совпадает!")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Проект не выгружен"));
    EXPECT_EQ(feedback.notices.back().caption, QStringLiteral("Нет данных!"));
    EXPECT_TRUE(store->current() == before);
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_FALSE(store->modified()) << "nothing was stored";
}

TEST_F(TransferTest, AnOlderControllerIsReadAsOneRing)
{
    // The older protocol reads a single ring at addresses starting from 0x1000.
    controller.Replace({ControllerModel::Protocol::Older, 1, 0});
    PutIntoController(store->current(), 0);
    EXPECT_EQ(engine->DownloadProject(), 1);
    // Each packet is read once: the first project packet at 0x1000 and the final 40-byte programs
    // packet at 0x4D000.
    EXPECT_EQ(controller.sentStartingWith("flashrd 1000 512").size(), 1u);
    EXPECT_EQ(controller.sentStartingWith("flashrd 4D000 40").size(), 1u);
    // Reading an older controller asks nothing.
    EXPECT_TRUE(feedback.questions.empty());
    // One ring fills the bar at two steps a packet.
    EXPECT_EQ(feedback.progress.back(), 100);
}
