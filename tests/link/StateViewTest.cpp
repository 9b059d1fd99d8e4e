// lib
#include "controller/StateView.h"

// Std
#include <gtest/gtest.h>

using namespace state;

// Each raw answer is parsed into a map and turned into panel texts; WORK selects which panels are
// filled, and LEVEL maps to its own label in every recognised case.
TEST(StateView, PanelsFollowTheKindOfWork)
{
    struct Case {
        const char* answer;
        StatePanels panels;
    };
    // The lowercase row and the row without WORK both expect default-constructed panels, so an
    // unknown LEVEL alone fills nothing.
    const Case cases[] = {
        {"WORK=PROGRAM PROGRAM=5 PROG_FAZA=3 LEVEL=PLAN SINGLE_FAZA=7",
         {"Программа", "5", "3", "3", "", "ПЛАН"}},
        {"WORK=SPEC_PROG SPEC_PROG=FLASH LEVEL=ALARM",
         {"Спец. программа", "", "", "", "ЖМ", "АВАРИЯ"}},
        {"WORK=SPEC_PROG SPEC_PROG=OFF LEVEL=TUMBLER",
         {"Спец. программа", "", "", "", "ОС", "ТУМБЛЕР"}},
        {"WORK=SPEC_PROG SPEC_PROG=KK LEVEL=VPU", {"Спец. программа", "", "", "", "KK", "ВПУ"}},
        {"WORK=SINGLE_FAZA SINGLE_FAZA=4 PROGRAM=9 LEVEL=SERVICE",
         {"Отдельная фаза", "", "4", "", "", "СЕРВИС"}},
        {"WORK=IDLE PROGRAM=5 LEVEL=TVP", {"", "", "", "", "", "ТВП"}},
        {"WORK=program LEVEL=plan", {}}, // keys and values are compared exactly
        {"LEVEL=SOMETHING", {}},
    };
    for (const auto& c : cases) {
        AnswerMap map;
        ParseAnswerMap(c.answer, map);
        // The raw answer is streamed into the failure message to identify the failing case.
        EXPECT_EQ(PanelsFromAnswer(map), c.panels) << c.answer;
    }
}

TEST(StateView, OutputColumns)
{
    EXPECT_EQ(OutputColumnLines("0", 8), std::nullopt);
    EXPECT_EQ(OutputColumnLines("00", 8), (std::vector<std::string>{"1. ----", "2. ----"}));
    EXPECT_EQ(OutputColumnLines("10", 8), (std::vector<std::string>{"1. ВКЛ", "2. ----"}));
    EXPECT_EQ(OutputColumnLines("1x\r", 8),
              (std::vector<std::string>{"1. ВКЛ", "2. ----", "3. ----"}));
    EXPECT_EQ(OutputColumnLines("", 8), std::vector<std::string>{});
    EXPECT_EQ(OutputColumnLines(std::string(16, '1'), 8)->size(), 8u);
    EXPECT_EQ(OutputColumnLines(std::string(80, '1'), 72)->back(), "72. ВКЛ");
}
