#pragma once

// lib
#include "model/ProjectText.h"

// Std
#include <string>
#include <vector>

// Field-by-field comparison of two projects, in the terms of the readable project text.
struct Difference {
    std::string pointer; // JSON pointer into the exported document, e.g. "/rings/0/project/..."
    std::string place; // in words: "кольцо 1, программа 5, фаза 3"
    std::string field; // the field's name: "Тосн"; "кольцо" for a ring only one side holds
    Json a; // the value on each side; null for a ring the side lacks
    Json b;
};

// Compares the complete ring images of two project files. A ring that only one side holds is
// one difference whose other value is null.
[[nodiscard]] std::vector<Difference> CompareProjects(layout::ConstBytes a, layout::ConstBytes b,
                                                      const TextCodec& codec);

// "кольцо 1, программа 5, фаза 3, Тосн: 10 -> 12".
[[nodiscard]] std::string DifferenceLine(const Difference& difference);
// A value as one line shows it: text as it is, numbers in decimal, a whole ring as "есть", a
// missing one as "нет".
[[nodiscard]] std::string ValueText(const Json& value);
// {"differences": [{"path": P, "a": VA, "b": VB}, ...]}
[[nodiscard]] Json DifferencesDocument(const std::vector<Difference>& differences);
