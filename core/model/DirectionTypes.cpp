/*
 * Maps a direction type code to its list text; code 7 or any higher code gives an empty string.
 */
#include "model/DirectionTypes.h"

// Std
#include <array>

std::string DirectionTypeText(std::uint8_t type)
{
    static const std::array<const char*, 7> kTexts = {
        "транспорт", "пешеход", "поворот", "реверс", "трам-лево", "трам-право", "трам-прямо"};
    return type < kTexts.size() ? kTexts[type] : "";
}
