#pragma once

// A controller with an empty journal and a frozen clock, and a new project to edit and load into
// it: the fixture of the tests that watch the emulator run a project.

// lib
#include "controller/AnswerText.h"
#include "machine/ControllerModel.h"
#include "model/ProjectStore.h"
#include "plans/TimeSlots.h"
#include "qt/Cp1251.h"
#include "tests/support/TestProjects.h"

// Std
#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class RunningController : public ::testing::Test {
protected:
    static inline const QDate kDay{2024, 3, 1};

    RunningController()
    {
        model.clock().SetSpeed(0);
        store->NewProject();
    }

    RingImage& ring() { return store->current(); }
    ProjectBlock& block() { return store->current().project; }

    static QByteArray PacketCommand(const char* command, qsizetype address,
                                    layout::ConstBytes bytes)
    {
        const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return QByteArray(command) + ' ' + QByteArray::number(address, 16).toUpper() + ' '
               + QByteArray::number(data.size()) + ' ' + data.toHex().toUpper();
    }

    // Writes the first `packets` packets of the stamped image into ring r (0-based) as a load
    // does, project block first; all of them by default.
    void Load(RingImage image, int r = 0, int packets = 1000)
    {
        using namespace layout;
        StampRingFrame(image, true);
        const auto send = [&](const char* command, qsizetype base, layout::ConstBytes bytes) {
            for (std::size_t at = 0; at < bytes.size() && packets > 0; at += 512, --packets) {
                const auto count = std::min<std::size_t>(512, bytes.size() - at);
                ASSERT_EQ(model.Execute(PacketCommand(command, base + qsizetype(at),
                                                      bytes.subspan(at, count))),
                          "SUCCESS:");
            }
        };
        send("proj_flashwr", qsizetype(kProjectBlockSize) * r, image.project);
        send("progs_flashwr", qsizetype(kProgramsBlockSize) * r, image.programs);
    }

    void SetClock(int h, int m, int s, int day = 0)
    {
        model.clock().Set(QDateTime(kDay.addDays(day), QTime(h, m, s)));
    }

    AnswerMap Answer(const QByteArray& command)
    {
        const QByteArray answer = model.Execute(command);
        EXPECT_TRUE(answer.startsWith("SUCCESS:")) << answer.toStdString();
        AnswerMap map;
        ParseAnswerMap(answer.mid(8).toStdString(), map);
        return map;
    }
    AnswerMap State(int r = 1) { return Answer("get state " + QByteArray::number(r)); }
    std::string Channel(const char* key) { return Answer("get lines").value(key); }

    // Every record of the journal, oldest first, in UTF-8.
    std::vector<std::string> Journal()
    {
        const int used = model.Execute("event used").mid(8).toInt();
        std::vector<std::string> records;
        for (int position = 1; position <= used; ++position)
            records.push_back(
                FromCp1251(model.Execute("event get " + QByteArray::number(position)).mid(8))
                    .toStdString());
        return records;
    }

    // Day plan 1 (which every day of the new project runs) gets these slots.
    void SetSlots(std::initializer_list<TimeSlot> inUse) { WriteDayPlanSlots(block(), 0, inUse); }

    std::unique_ptr<ProjectStore> store = std::make_unique<ProjectStore>();
    ControllerModel model{{ControllerModel::Protocol::RingAware, 4, 0}};
};
