#pragma once

// lib
#include "model/Structures.h"

// Template consistency check: true when some phase template makes two directions green
// together whose conflict flag is set (in either order). All 32 templates and all 32
// directions take part, whatever the number of directions.
[[nodiscard]] bool TemplatesConflict(const ProjectBlock& block);

// The text every caller shows on a mismatch.
inline constexpr const char* kTemplatesConflictText =
    "Ошибка проекта: матрица конфликтов не соответствует шаблонам фаз";
