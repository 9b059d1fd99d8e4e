#pragma once

// Std
#include <vector>

class EditorWindow;

// The windows besides the main window, as the main window sees them: it opens one from a menu
// entry or a tool-bar button and hides or closes the others, without knowing their classes.
class WindowList {
public:
    enum class Window {
        Settings,
        Directions,
        Safety,
        SafetyCheck,
        Templates,
        DayPlans,
        WeekPlans,
        YearPlan,
        Controller,
        About,
        Console,
    };

    virtual ~WindowList() = default;

    [[nodiscard]] virtual EditorWindow* window(Window which) const = 0;
    // The windows that a tool-bar button of the main window hides when it opens another one.
    [[nodiscard]] virtual std::vector<EditorWindow*> editors() const = 0;
};
