/*
 * Turns a Finding into Russian text for people and into a kind name for scripts, and sorts each
 * kind into error or warning. FindingText builds one line from three parts: the severity word from
 * SeverityOf, a place prefix from the finding's ring, program, phase and second, and a description
 * chosen by kind. FindingListText joins such lines under a cap. Only the 0-based place fields pass
 * through Number. Seconds, output groups, counts and raw bytes are printed as they are stored.
 */
#include "safety/Finding.h"

// lib
#include "params/DirectionRules.h"

namespace {

// Shifts a 0-based index to the 1-based number shown to people, so direction 0 prints as "1".
std::string Number(int zeroBased)
{
    return std::to_string(zeroBased + 1);
}

// Appends the seconds unit. Values are printed as given and are never converted.
std::string Seconds(int seconds)
{
    return std::to_string(seconds) + " с";
}

// "кольцо 1, программа 2, фаза 3, секунда 40: " as far as the finding has a place.
std::string Place(const Finding& f)
{
    // The ring always appears. Program and phase appear only when they are not -1, so a finding
    // with ring 0, program -1, phase 2 and second 40 reads "кольцо 1, фаза 3, секунда 40: ".
    std::string text = "кольцо " + Number(f.ring);
    if (f.program >= 0)
        text += ", программа " + Number(f.program);
    if (f.phase >= 0)
        text += ", фаза " + Number(f.phase);
    // The phase-time kinds set second to the phase start, which the phase number already names, so
    // they leave the second out. Seconds are cycle positions and are not shifted by one.
    if (f.second >= 0 && f.kind != FindingKind::BasicUnderMinimum
        && f.kind != FindingKind::PhaseOverMaximum)
        text += ", секунда " + std::to_string(f.second);
    return text + ": ";
}

std::string Pair(const Finding& f)
{
    return Number(f.firstDirection) + " и " + Number(f.secondDirection);
}

std::string OutputName(const Finding& f)
{
    // The group is printed without Number: the output checks only accept groups counted from 1.
    return "выход группа " + std::to_string(f.group) + ", "
           + OutputColourName(static_cast<std::uint8_t>(f.colour));
}

std::string SettingName(const Finding& f)
{
    // Only MinimumOff uses this. Any colour other than kColourGreen reads as the minimal red
    // setting.
    return f.colour == layout::kColourGreen ? "зеленого" : "красного";
}

} // namespace

std::string FindingDescription(const Finding& f)
{
    // Each kind reads only the fields its checks fill: actual and required mostly in seconds,
    // owners as ready-made text.
    switch (f.kind) {
    case FindingKind::ConflictingGreens:
        return "конфликтные направления " + Pair(f) + " открыты одновременно " + Seconds(f.actual);
    case FindingKind::ShortIntergreen:
        // firstDirection is the one whose green ends first. With actual 2 and required 4 the text
        // says the direction opens 2 s after the other and needs at least 4 s.
        return "направление " + Number(f.secondDirection) + " открывается через "
               + Seconds(f.actual) + " после направления " + Number(f.firstDirection)
               + ", нужно не меньше " + Seconds(f.required);
    case FindingKind::SharedOutput:
        return "кольца " + Number(f.ring) + " и " + Number(f.otherRing)
               + " управляют одним выходом: группа " + std::to_string(f.group) + ", "
               + OutputColourName(static_cast<std::uint8_t>(f.colour)) + " (" + f.owners + ")";
    case FindingKind::OutputTwice:
        return OutputName(f) + " назначен дважды (" + f.owners + ")";
    case FindingKind::ConflictingOutputs:
        return "выходы показывают конфликтные направления " + Pair(f) + " открытыми одновременно "
               + Seconds(f.actual);
    case FindingKind::DualIndication:
        return "у направления " + Number(f.firstDirection) + " горят зеленый и "
               + OutputColourName(static_cast<std::uint8_t>(f.colour)) + " одновременно "
               + Seconds(f.actual);
    case FindingKind::GroupBeyondHardware:
        // Here required holds the controller's group count, not seconds, so it is printed without
        // the unit.
        return OutputName(f) + " (" + f.owners + ") за пределами " + std::to_string(f.required)
               + " групп блоков ДК";
    case FindingKind::GreenDuringYellow:
        return "направление " + Number(f.secondDirection)
               + " открывается, пока конфликтное направление " + Number(f.firstDirection)
               + " горит желтым, " + Seconds(f.actual);
    case FindingKind::LongTransitionStep:
        return "шаг пром. такта направления " + Number(f.firstDirection) + " длится "
               + Seconds(f.actual) + ", а ДК хранит шаг не больше " + Seconds(f.required);
    case FindingKind::BasicUnderMinimum:
        return "основное время " + Seconds(f.actual) + " меньше минимального "
               + Seconds(f.required);
    case FindingKind::ShortGreen:
        return "зеленый направления " + Number(f.firstDirection) + " горит " + Seconds(f.actual)
               + ", минимальная длительность " + Seconds(f.required);
    case FindingKind::ShortRed:
        return "красный направления " + Number(f.firstDirection) + " горит " + Seconds(f.actual)
               + ", минимальная длительность " + Seconds(f.required);
    case FindingKind::PhaseOverMaximum:
        return "основное время " + Seconds(f.actual) + " больше максимальной длительности фазы "
               + Seconds(f.required);
    case FindingKind::OneSidedFlag:
        return "конфликт " + Number(f.firstDirection) + " → " + Number(f.secondDirection)
               + " отмечен, а " + Number(f.secondDirection) + " → " + Number(f.firstDirection)
               + " нет";
    case FindingKind::TimeWithoutFlag:
        return "время конфликта " + Number(f.firstDirection) + " → " + Number(f.secondDirection)
               + " (" + Seconds(f.actual) + ") задано без отметки конфликта";
    case FindingKind::TemplateByte:
        // actual holds the offending state byte itself, not a duration.
        return "шаблон " + Number(f.templateIndex) + ", направление " + Number(f.firstDirection)
               + ": состояние " + std::to_string(f.actual) + " вместо 0 или 1";
    case FindingKind::DirectionNeverOpen:
        return "направление " + Number(f.firstDirection) + " не открывается ни в одной фазе";
    case FindingKind::ProgramWithoutPhases:
        return "программа запускается суточным планом, но не содержит фаз";
    case FindingKind::NoRedOutput:
        return "направление " + Number(f.firstDirection)
               + " не имеет выхода красного: отказ красного не будет виден";
    case FindingKind::ShortYellow:
        return "желтый направления " + Number(f.firstDirection) + " горит " + Seconds(f.actual)
               + ", нужно не меньше " + Seconds(f.required);
    case FindingKind::GreenWithoutYellow:
        return "зеленый направления " + Number(f.firstDirection) + " сменяется без желтого";
    case FindingKind::MinimumOff:
        return "минимальная длительность " + SettingName(f) + " 0 с: ее проверка отключена";
    case FindingKind::ShortSlot:
        return "слот " + Number(f.slot) + " суточного плана " + Number(f.dayPlan) + " длится "
               + Seconds(f.actual) + ", переход в его начале длится " + Seconds(f.required)
               + ": следующий слот прервет желтый";
    case FindingKind::LatentError:
        // The whole list of programs comes from owners. This kind has no fields of its own.
        return "ошибки в программах, которые не запускает ни один план: " + f.owners;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Exactly the nine kinds listed are errors. The default makes every other kind a warning.
Severity SeverityOf(FindingKind kind)
{
    switch (kind) {
    case FindingKind::ConflictingGreens:
    case FindingKind::ShortIntergreen:
    case FindingKind::SharedOutput:
    case FindingKind::OutputTwice:
    case FindingKind::ConflictingOutputs:
    case FindingKind::DualIndication:
    case FindingKind::GroupBeyondHardware:
    case FindingKind::GreenDuringYellow:
    case FindingKind::LongTransitionStep:
        return Severity::Error;
    default:
        return Severity::Warning;
    }
}

// One fixed snake_case name per enumerator, meant to stay stable for scripts that match on it.
const char* FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::ConflictingGreens:
        return "conflicting_greens";
    case FindingKind::ShortIntergreen:
        return "short_intergreen";
    case FindingKind::SharedOutput:
        return "shared_output";
    case FindingKind::OutputTwice:
        return "output_twice";
    case FindingKind::ConflictingOutputs:
        return "conflicting_outputs";
    case FindingKind::DualIndication:
        return "dual_indication";
    case FindingKind::GroupBeyondHardware:
        return "group_beyond_hardware";
    case FindingKind::GreenDuringYellow:
        return "green_during_yellow";
    case FindingKind::LongTransitionStep:
        return "long_transition_step";
    case FindingKind::BasicUnderMinimum:
        return "basic_under_minimum";
    case FindingKind::ShortGreen:
        return "short_green";
    case FindingKind::ShortRed:
        return "short_red";
    case FindingKind::PhaseOverMaximum:
        return "phase_over_maximum";
    case FindingKind::OneSidedFlag:
        return "one_sided_flag";
    case FindingKind::TimeWithoutFlag:
        return "time_without_flag";
    case FindingKind::TemplateByte:
        return "template_byte";
    case FindingKind::DirectionNeverOpen:
        return "direction_never_open";
    case FindingKind::ProgramWithoutPhases:
        return "program_without_phases";
    case FindingKind::NoRedOutput:
        return "no_red_output";
    case FindingKind::ShortYellow:
        return "short_yellow";
    case FindingKind::GreenWithoutYellow:
        return "green_without_yellow";
    case FindingKind::MinimumOff:
        return "minimum_off";
    case FindingKind::ShortSlot:
        return "short_slot";
    case FindingKind::LatentError:
        return "latent_error";
    }
    return "";
}

std::string FindingText(const Finding& finding)
{
    // Severity is not stored in the finding. It follows from the kind through SeverityOf.
    const char* severity = finding.severity() == Severity::Error ? "Ошибка" : "Предупреждение";
    return std::string(severity) + ": " + Place(finding) + FindingDescription(finding);
}

std::string FindingListText(const std::vector<Finding>& findings, std::size_t lines)
{
    std::string text;
    for (std::size_t k = 0; k < findings.size() && k < lines; ++k)
        text += FindingText(findings[k]) + "\n";
    if (findings.size() > lines)
        text += "… и еще " + std::to_string(findings.size() - lines) + "\n";
    return text;
}
