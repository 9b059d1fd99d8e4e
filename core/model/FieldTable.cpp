/*
 * Builds, once, the tree of nodes that describes the ring image. A field has a kind and a width. A
 * record holds children at offsets from its own start. An array repeats one element node at a
 * stride. Small builders compose the project block from its sub-records and append the programs
 * block after it at kProjectBlockSize. RingTable keeps the tree in a function-local static. Extent
 * measures how many bytes a node spans from its own start.
 */
#include "model/FieldTable.h"

// lib
#include "model/DirectionTypes.h"
#include "model/PhaseTypes.h"

// Std
#include <algorithm>

namespace fields {
namespace {

using namespace layout;
using Shape = Node::Shape;

// Builds a leaf. The width is in bytes, and names, read for Kind::Named, gives the text of each
// stored value from 0 upward.
Node Field(const char* key, const char* label, std::size_t offset, Kind kind, std::size_t width = 1,
           std::vector<std::string> names = {})
{
    Node node;
    node.shape = Shape::Field;
    node.key = key;
    node.label = label;
    node.offset = offset;
    node.kind = kind;
    node.width = width;
    node.names = std::move(names);
    return node;
}

Node Number(const char* key, const char* label, std::size_t offset, std::size_t width = 1)
{
    return Field(key, label, offset, Kind::Number, width);
}

// Bytes with no meaning of their own all get the label "резерв" and are carried as hex text over
// width bytes, so every byte still belongs to some field.
Node Spare(const char* key, std::size_t offset, std::size_t width)
{
    return Field(key, "резерв", offset, Kind::Hex, width);
}

Node Record(const char* key, const char* label, std::size_t offset, std::vector<Node> children)
{
    Node node;
    node.shape = Shape::Record;
    node.key = key;
    node.label = label;
    node.offset = offset;
    node.children = std::move(children);
    return node;
}

// Element i begins at offset + i * stride. The walk adds the element's own offset on top of that,
// so the offset is zeroed: a nonzero one would shift every element. The array names each element
// by its index, not a key.
Node Array(const char* key, const char* itemWord, std::size_t offset, int count, std::size_t stride,
           Node element)
{
    Node node;
    node.shape = Shape::Array;
    node.key = key;
    node.label = itemWord;
    node.offset = offset;
    node.count = count;
    node.stride = stride;
    element.key.clear();
    element.offset = 0;
    node.element.push_back(std::move(element));
    return node;
}

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return {names.begin(), names.end()};
}

// A stored colour of 0 reads as K, 1 as Ж and 2 as З; any other value is shown as a number.
std::vector<std::string> ColourNames()
{
    // The letter of the red lamp is the Latin capital K, as the directions window shows it.
    return Names({"K", "Ж", "З"});
}

// The names come from DirectionTypeText for codes 0 to kCount − 1, so the field and the directions
// list show the same seven texts.
std::vector<std::string> DirectionTypeNames()
{
    std::vector<std::string> names;
    for (int type = 0; type < direction_type::kCount; ++type)
        names.push_back(DirectionTypeText(static_cast<std::uint8_t>(type)));
    return names;
}

// An output of a direction: group, colour and control-off flag, three bytes from `offset`.
Node Output(const char* key, const char* label, std::size_t offset)
{
    return Record(key, label, offset,
                  {Number("group", "группа", direction::kGroup),
                   Field("colour", "цвет", direction::kColour, Kind::Named, 1, ColourNames()),
                   Number("control_off", "Выкл. контроль", direction::kControlOff)});
}

// Key and label are empty because this record is only ever the element of the directions array,
// which names it by its word and index ("направление 3").
Node DirectionRecordNode()
{
    using namespace direction;
    return Record("", "", 0,
                  {Field("type", "тип", kType, Kind::Named, 1, DirectionTypeNames()),
                   Output("red_1", "красный выход 1", kRed1),
                   Output("red_2", "красный выход 2", kRed2),
                   Output("yellow_1", "желтый выход 1", kYellow1),
                   Output("yellow_2", "желтый выход 2", kYellow2),
                   Output("green_1", "зеленый выход 1", kGreen1),
                   Output("green_2", "зеленый выход 2", kGreen2)});
}

// The first output of a lower tram signal uses the full three-byte output layout. The second has
// its group, colour and control-off flag at separate offsets of its own. The further outputs carry
// only group and colour, one element per kFurtherOutputStride. Each byte listed in kSpareBytes
// becomes a one-byte hex field.
Node TramLowerSignalNode()
{
    using namespace tramlow;
    const auto colour = [] {
        return Field("colour", "цвет", direction::kColour, Kind::Named, 1, ColourNames());
    };
    // output_2 sits at 0, so its children's kOutput2 offsets count from the start of the tram
    // signal record itself.
    return Record(
        "", "", 0,
        {Output("output_1", "выход 1", kOutput1),
         Record("output_2", "выход 2", 0,
                {Number("group", "группа", kOutput2Group),
                 Field("colour", "цвет", kOutput2Colour, Kind::Named, 1, ColourNames()),
                 Number("control_off", "Выкл. контроль", kOutput2ControlOff)}),
         Array("further_outputs", "дополнительный выход", kFurtherOutputs, kFurtherOutputCount,
               kFurtherOutputStride,
               Record("", "", 0, {Number("group", "группа", direction::kGroup), colour()})),
         Spare("spare_5", kSpareBytes[0], 1), Spare("spare_8", kSpareBytes[1], 1),
         Spare("spare_11", kSpareBytes[2], 1), Spare("spare_17", kSpareBytes[3], 1)});
}

// A day plan holds the slot count and kMaxSlots slots. Each slot has a program shown counted from
// 1, and a mode named by value: 0 "программа", 1 "ЖМ", 2 "ОС", 3 "КК". Last comes a four-byte
// start time in seconds after midnight.
Node DayPlanNode()
{
    using namespace dayplan;
    return Record("", "", 0,
                  {Number("slot_count", "количество интервалов", kSlotCount),
                   Array("slots", "интервал", kSlots, kMaxSlots, kSlotSize,
                         Record("", "", 0,
                                {Field("program", "программа", kProgram, Kind::FromOne),
                                 Field("mode", "режим", kMode, Kind::Named, 1,
                                       Names({"программа", "ЖМ", "ОС", "КК"})),
                                 Field("start", "время начала", kStart, Kind::TimeOfDay, 4)}))});
}

// There is one byte per day, Sunday at offset 0 through Saturday at 6. Each byte is an index the
// user sees counted from 1, so a stored 0 reads as 1.
Node WeekPlanNode()
{
    const char* keys[kDaysPerWeek] = {"sunday",   "monday", "tuesday", "wednesday",
                                      "thursday", "friday", "saturday"};
    const char* labels[kDaysPerWeek] = {"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};
    std::vector<Node> days;
    for (int day = 0; day < kDaysPerWeek; ++day)
        days.push_back(Field(keys[day], labels[day], static_cast<std::size_t>(day), Kind::FromOne));
    return Record("", "", 0, std::move(days));
}

// A square byte matrix. Row i, the "from" direction, starts at offset + i * kMaxDirections, and
// column j is one byte further per step. So cell (i, j) lies at offset + i * kMaxDirections + j.
Node DirectionMatrix(const char* key, const char* label, std::size_t offset)
{
    return Array(key, "из направления", offset, kMaxDirections, kMaxDirections,
                 Array("", "в направление", 0, kMaxDirections, 1, Number("", label, 0)));
}

// Both request bytes read 0 as "НЕТ" and 1 as "ЗАПРОС". The phase type takes its names from
// kPhaseTypeTexts, and Тосн and Тмин are two bytes each.
Node PhaseNode()
{
    using namespace phase;
    const auto requestNames = [] { return Names({"НЕТ", "ЗАПРОС"}); };
    return Record(
        "", "", 0,
        {Field("type", "тип фазы", kType, Kind::Named, 1,
               {kPhaseTypeTexts.begin(), kPhaseTypeTexts.end()}),
         Number("basic_time", "Тосн", kBasicTime, 2), Number("min_time", "Тмин", kMinTime, 2),
         Field("template", "шаблон", kTemplate, Kind::FromOne),
         Array("extras", "направление", kExtras, kMaxDirections, kExtraSize,
               Record("", "", 0,
                      {Number("green_extra_1", "Зеленый доп. 1", kGreenExtra1),
                       Number("green_extra_2", "Зеленый доп. 2", kGreenExtra2),
                       Number("red_extra", "Красный доп.", kRedExtra)})),
         Field("request_1", "запрос от ТВП 1", kRequest1, Kind::Named, 1, requestNames()),
         Field("request_2", "запрос от ТВП 2", kRequest2, Kind::Named, 1, requestNames())});
}

// A program is its phase count followed by kMaxPhases phase records back to back,
// phase::kRecordSize apart. It serves as the selected-program copy inside the project block. With
// empty key and label, it is also the element of the programs array.
Node ProgramNode(const char* key, const char* label, std::size_t offset)
{
    return Record(
        key, label, offset,
        {Number("phase_count", "количество фаз", program::kPhaseCount),
         Array("phases", "фаза", program::kPhases, kMaxPhases, phase::kRecordSize, PhaseNode())});
}

Node IntergreenNode()
{
    using namespace project;
    // The safety-parameter constants count from the start of the project block, while this record
    // sits at kSafetyParams. Each child is therefore rebased by subtracting kSafetyParams;
    // otherwise the walk would add kSafetyParams twice.
    const auto at = [](std::size_t offset) { return offset - kSafetyParams; };
    return Record(
        "intergreen", "параметры безопасности", kSafetyParams,
        {Number("min_red", "мин. длительность красного, с", at(kMinRed)),
         Number("yellow", "длительность желтого, с", at(kYellow)),
         Number("red_yellow", "длительность красно-желтого, с", at(kRedYellow)),
         Number("green_flashing", "длительность зеленого мигающего, с", at(kGreenFlashing)),
         Number("min_green", "мин. длительность зеленого, с", at(kMinGreen)),
         Number("max_phase", "макс. длительность фазы, с", at(kMaxPhase), 2),
         Field("intermediate_fill", "заполнение пром. тактов", at(kIntermediateFill), Kind::Named,
               1, Names({"Красный", "Зеленый"})),
         Number("restart_interval", "интервал перезапуска ДК, с", at(kRestartInterval)),
         Number("restart_attempts", "кол-во попыток перезапуска", at(kRestartAttempts)),
         Number("failure_clearing", "время очистки аварий, минут", at(kFailureClearing)),
         Number("tram_green_takt_off", "отключить зеленый пром. такт трамвайного светофора",
                at(kTramGreenTakt)),
         Number("all_red_duration", "длительность режима КК", at(kAllRedDuration)),
         Number("min_phase_vpu", "мин. время фазы для ВПУ, с", at(kMinPhaseVpu))});
}

// The project block sits at offset 0 of the ring image under kProjectKey. It ends with its CRC
// under kProjectCrcKey, one of the keys import computes when they are left out. The year plan is
// one byte per week, kYearPlanSize of them.
Node ProjectBlockNode()
{
    using namespace project;
    return Record(
        kProjectKey, "", 0,
        {Number("block_length", "длина блока", kBlockLength, 2),
         Number("extension_blocks", "количество блоков расширения", kExtensionBlocks),
         Number("direction_count", "количество направлений", kDirectionCount),
         Array("directions", "направление", kDirections, kMaxDirections, direction::kRecordSize,
               DirectionRecordNode()),
         Array("tram_lower_signals", "нижний сигнал трамвайного светофора", kTramLowerSignals,
               kMaxTramSignals, tramlow::kRecordSize, TramLowerSignalNode()),
         Spare("byte_684", kByte684, 1),
         Array("templates", "шаблон", kTemplates, kMaxTemplates, kMaxDirections,
               Array("", "направление", 0, kMaxDirections, 1, Number("", "зеленый в шаблоне", 0))),
         Array("day_plans", "суточный план", kDayPlans, kDayPlanCount, kDayPlanSize, DayPlanNode()),
         Array("week_plans", "недельный план", kWeekPlans, kWeekPlanCount, kWeekPlanSize,
               WeekPlanNode()),
         Array("year_plan", "неделя", kYearPlan, static_cast<int>(kYearPlanSize), 1,
               Field("", "недельный план", 0, Kind::FromOne)),
         ProgramNode("selected_program", "копия выбранной программы", kSelectedProgram),
         DirectionMatrix("conflict_times", "время конфликта, с", kConflictTimes),
         DirectionMatrix("conflict_flags", "конфликт", kConflictFlags),
         IntergreenNode(),
         Field("description", "описание проекта", kDescription, Kind::Text, kDescriptionSize),
         Number("layout_marker", "маркер разметки", kLayoutMarker, 2),
         Number("ring_count", "количество колец", kRingCount),
         Number("sync", "синхронизация кольца", kSyncFlag),
         Number("sync_shift", "сдвиг синхронизации, с", kSyncShift, 2),
         Spare("reserved_10488", kReserved1, kReserved1Size),
         Number("journal_power_on", "журнал: Включение питания", kJournalPowerOn),
         Number("journal_power_off", "журнал: Выключение питания", kJournalPowerOff),
         Number("journal_inputs", "журнал: Изменение ВХОДОВ", kJournalInputs),
         Field("gps_offset", "смещение времени GPS, ч", kGpsOffset, Kind::Signed),
         Number("journal_phases", "журнал: Изменение ФАЗ", kJournalPhases),
         Number("journal_accidents", "журнал: Аварии", kJournalAccidents),
         Spare("reserved_10872", kReserved2, kReserved2Size),
         Number(kProjectCrcKey, "контрольная сумма проекта", kCrc, 4)});
}

// The top record sits at 0. The programs array, the programs block length and its CRC are
// therefore placed at kProjectBlockSize plus their offsets within the programs block.
Node BuildRingTable()
{
    return Record("", "", 0,
                  {ProjectBlockNode(),
                   Array("programs", "программа", kProjectBlockSize, kMaxPrograms,
                         programs::kProgramSize, ProgramNode("", "", 0)),
                   Number("programs_block_length", "длина блока программ",
                          kProjectBlockSize + programs::kBlockLength, 4),
                   Number(kProgramsCrcKey, "контрольная сумма программ",
                          kProjectBlockSize + programs::kCrc, 4)});
}

} // namespace

// A record's extent is the furthest end among its children, not the sum of their widths. So a gap
// before or between children counts, but nothing after the last child does.
std::size_t Extent(const Node& node)
{
    switch (node.shape) {
    case Shape::Field:
        return node.width;
    case Shape::Record: {
        std::size_t end = 0;
        for (const auto& child : node.children)
            end = std::max(end, child.offset + Extent(child));
        return end;
    }
    case Shape::Array:
        // The last element's start plus one element's extent. For example, count 3, stride 10 and
        // an element extent of 4 give 10 * 2 + 4 = 24 bytes.
        return node.stride * static_cast<std::size_t>(node.count - 1)
               + Extent(node.element.front());
    }
    // Reached only if shape holds a value outside the three enumerators.
    return 0;
}

const Node& RingTable()
{
    // The language initialises a local static once, on the first call, even when several threads
    // call at the same time. Later calls share the same tree.
    static const Node table = BuildRingTable();
    return table;
}

} // namespace fields
