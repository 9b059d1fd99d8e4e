#pragma once

// lib
#include "plans/PlanEdits.h"
#include "plans/TimeSlots.h"
#include "tests/params/ParamsWindowFixture.h"

// Qt
#include <QComboBox>
#include <QStatusBar>

// The configurator's windows with helpers that write plans into the current ring.
class PlansWindowFixture : public ParamsWindowFixture {
protected:
    static constexpr std::uint32_t Hours(int h, int m = 0, int s = 0)
    {
        return static_cast<std::uint32_t>(h * 3600 + m * 60 + s);
    }

    // Day plan d of `block` gets these slots: (program index, mode, start) each.
    static void WriteSlots(ProjectBlock& block, int d, std::initializer_list<TimeSlot> planSlots)
    {
        DayPlanRecord(block, d)[layout::dayplan::kSlotCount] =
            static_cast<std::uint8_t>(planSlots.size());
        int k = 0;
        for (const auto& slot : planSlots) {
            SetSlotProgram(block, d, k, slot.program);
            SetSlotMode(block, d, k, slot.mode);
            SetSlotStart(block, d, k++, slot.start);
        }
    }

    static TimeSlot Slot(int program, int mode, std::uint32_t start)
    {
        return {0, static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(mode), start};
    }

    // Chooses an item of a drop-down list as the user does.
    static void Choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    QString status(QWidget* window)
    {
        return find<QStatusBar>(window, "StatusBar1")->currentMessage();
    }
};
