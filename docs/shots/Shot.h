#pragma once

// Std
#include <functional>
#include <vector>

class AppWindows;
class QWidget;

// One picture of the documentation: prepares the windows and returns the widget to capture.
// Each shot's file registers it, so adding a picture touches no other file.
struct Shot {
    const char* fileName; // inside docs/screenshots
    std::function<QWidget*(AppWindows&)> prepare;
};

[[nodiscard]] std::vector<Shot>& RegisteredShots();

struct ShotRegistration {
    explicit ShotRegistration(Shot shot) { RegisteredShots().push_back(std::move(shot)); }
};
